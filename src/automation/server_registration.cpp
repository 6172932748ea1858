/*
 * Writes and removes the registry entries that let clients find the `gif` class: its class key
 * with the library path and threading model, the programmatic identifier pointing back at it, the
 * type library's version key, and the Igif interface key. AddServerEntries builds every key name
 * from the identifiers through FormatGuid and converts the UTF-16 names to UTF-8.
 * RemoveServerEntries deletes the same keys and drops the type library's parent key only when no
 * other version remains under it.
 */
#include "automation/server_registration.h"

#include "automation/identifiers.h"
#include "platform/text_encoding.h"

namespace orvane::automation {

using platform::FormatGuid;
using platform::Utf16ToUtf8;

namespace {

// The marshaller the platform uses for interfaces described by a type library.
constexpr char kAutomationMarshaller[] = "{00020424-0000-0000-C000-000000000046}";

// Major and minor joined with a dot, e.g. 1 and 0 give "1.0"; the same text names the type
// library's version key and the class and interface Version values.
std::string VersionText() { return std::to_string(kTypeLibraryMajor) + "." + std::to_string(kTypeLibraryMinor); }

// The part of the path before its last '/': "/usr/lib/a.so" gives "/usr/lib", "/a.so" gives "/"
// rather than an empty string, and a bare "a.so" gives ".".
std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

void AddServerEntries(platform::RegistryTree& tree, const std::string& library_path) {
  const std::string clsid_key = "CLSID\\" + FormatGuid(CLSID_gif);
  const std::string progid = Utf16ToUtf8(kProgId);
  const std::string description = Utf16ToUtf8(kClassDescription);
  const std::string libid = FormatGuid(LIBID_OrvaneLib);
  const std::string version = VersionText();

  // An empty value name sets the key's default value.
  tree.SetValue(clsid_key, "", description);
  tree.SetValue(clsid_key + "\\InprocServer32", "", library_path);
  tree.SetValue(clsid_key + "\\InprocServer32", "ThreadingModel", kThreadingModel);
  tree.SetValue(clsid_key + "\\ProgID", "", progid);
  tree.SetValue(clsid_key + "\\Version", "", version);
  tree.SetValue(clsid_key + "\\TypeLib", "", libid);

  tree.SetValue(progid, "", description);
  tree.SetValue(progid + "\\Clsid", "", FormatGuid(CLSID_gif));

  // The type library's own registration, and its interface's.
  const std::string typelib_key = "TypeLib\\" + libid + "\\" + version;
  tree.SetValue(typelib_key, "", Utf16ToUtf8(kTypeLibraryHelp));
  // The library file is registered under locale 0 and the platform's name inside the version key.
  tree.SetValue(typelib_key + "\\0\\" + kTypeLibraryPlatform, "", library_path);
  tree.SetValue(typelib_key + "\\FLAGS", "", "0");
  tree.SetValue(typelib_key + "\\HELPDIR", "", Folder(library_path));

  const std::string interface_key = "Interface\\" + FormatGuid(IID_Igif);
  tree.SetValue(interface_key, "", "Igif");
  // Both proxy-stub keys name the type-library marshaller, so Igif calls are marshalled from the
  // type library's description and need no separate proxy library.
  tree.SetValue(interface_key + "\\ProxyStubClsid", "", kAutomationMarshaller);
  tree.SetValue(interface_key + "\\ProxyStubClsid32", "", kAutomationMarshaller);
  tree.SetValue(interface_key + "\\TypeLib", "", libid);
  tree.SetValue(interface_key + "\\TypeLib", "Version", version);
}

void RemoveServerEntries(platform::RegistryTree& tree) {
  tree.DeleteTree("CLSID\\" + FormatGuid(CLSID_gif));
  tree.DeleteTree(Utf16ToUtf8(kProgId));
  tree.DeleteTree("Interface\\" + FormatGuid(IID_Igif));
  const std::string typelib = "TypeLib\\" + FormatGuid(LIBID_OrvaneLib);
  // Only this build's version key is deleted here; other versions stay.
  tree.DeleteTree(typelib + "\\" + VersionText());
  // The library's key goes too once no other version is registered under it.
  if (!tree.HasSubkeys(typelib)) tree.DeleteTree(typelib);
}

}  // namespace orvane::automation
