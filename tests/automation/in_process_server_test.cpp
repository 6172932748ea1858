// The library as an in-process server: its exports, the class factory, the
// unload question, registration entries and the type library.
#include "automation/server_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "automation/gif_type_info.h"
#include "automation/identifiers.h"
#include "automation/igif.h"
#include "automation/server_registration.h"
#include "platform/automation/class_objects.h"
#include "platform/automation/dispatch.h"
#include "platform/registry.h"
#include "support/registry_sandbox.h"
#include "support/server_library.h"

namespace {

using namespace orvane::platform;
using namespace orvane::automation;
using orvane::testing::RegistrySandbox;
using orvane::testing::VersionOf;

// Asks the exported entry point for the gif class factory and records a test failure without
// aborting when the status is not kOk, so callers carry on with whatever pointer was written.
ComPtr<IClassFactory> Factory() {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(DllGetClassObject(&CLSID_gif, &IID_IClassFactory, reinterpret_cast<void**>(factory.out())), status::kOk);
  return factory;
}

// Only CLSID_gif is served, only through IClassFactory or IUnknown, and each refusal must also
// clear the caller's out pointer.
TEST(InProcessServer, GetClassObjectServesOnlyTheGifClass) {
  // Seeded with a non-null sentinel so that the null check afterwards proves the call cleared it
  // on failure rather than leaving it untouched.
  void* out = reinterpret_cast<void*>(1);
  const CLSID other = MakeGuid("{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(DllGetClassObject(&other, &IID_IClassFactory, &out), status::kClassNotAvailable);
  EXPECT_EQ(out, nullptr);
  // The other build's class is another class too.
  const CLSID other_build = ORVANE_64BIT ? MakeGuid("{127EE299-9776-46F3-B7D3-4B83965C42E3}")
                                         : MakeGuid("{F63EFD6D-D51E-4B7C-B444-1B12EF3E7AD4}");
  // Re-seeded before each call because the previous refusal already set it to nullptr.
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(DllGetClassObject(&other_build, &IID_IClassFactory, &out), status::kClassNotAvailable);
  EXPECT_EQ(out, nullptr);

  out = reinterpret_cast<void*>(1);
  // The class object answers only factory interfaces, so IDispatch gives kNoInterface, a different
  // status from the unknown-class case above.
  EXPECT_EQ(DllGetClassObject(&CLSID_gif, &IID_IDispatch, &out), status::kNoInterface);
  EXPECT_EQ(out, nullptr);
  // A null out pointer is its own status, kPointer, distinct from the refusals above.
  EXPECT_EQ(DllGetClassObject(&CLSID_gif, &IID_IClassFactory, nullptr), status::kPointer);

  ComPtr<IUnknown> unknown;
  EXPECT_EQ(DllGetClassObject(&CLSID_gif, &IID_IUnknown, reinterpret_cast<void**>(unknown.out())), status::kOk);
  // Two separate requests yield the same pointer, so one factory instance is handed out each time;
  // the temporary from Factory() is released at the end of this full expression.
  EXPECT_EQ(unknown.get(), static_cast<IUnknown*>(Factory().get()));  // one factory
}

TEST(InProcessServer, FactoryMakesWorkingObjectsAndRefusesAggregation) {
  auto factory = Factory();
  ComPtr<IDispatch> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(object.out())), status::kOk);
  // VersionOf goes through dispatch, so matching kVersionText shows the new object answers calls,
  // not just that creation returned kOk.
  EXPECT_EQ(VersionOf(object.get()), kVersionText);
  ComPtr<Igif> gif;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_Igif, reinterpret_cast<void**>(gif.out())), status::kOk);

  void* out = reinterpret_cast<void*>(1);
  // Any non-null outer unknown counts as an aggregation request and is refused, even though
  // `object` is a valid IUnknown.
  EXPECT_EQ(factory->CreateInstance(object.get(), IID_IUnknown, &out), status::kNoAggregation);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(1);
  // The created object has no IClassFactory, and the factory passes that refusal back as
  // kNoInterface.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), status::kNoInterface);
  EXPECT_EQ(out, nullptr);
}

// DllCanUnloadNow gives kOk only while both the live-object count and the lock count are zero, and
// kFalse otherwise.
TEST(InProcessServer, CanUnloadOnlyWithoutObjectsAndLocks) {
  // Assumes earlier tests in this process released every object and lock, since the counts are
  // shared process-wide.
  ASSERT_EQ(DllCanUnloadNow(), status::kOk);
  auto factory = Factory();
  EXPECT_EQ(DllCanUnloadNow(), status::kOk);  // holding the factory is not a lock
  {
    ComPtr<IDispatch> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(object.out())), status::kOk);
    // The live object alone blocks unloading; leaving the scope releases it and the count drops
    // back.
    EXPECT_EQ(DllCanUnloadNow(), status::kFalse);
  }
  EXPECT_EQ(DllCanUnloadNow(), status::kOk);

  EXPECT_EQ(factory->LockServer(1), status::kOk);
  EXPECT_EQ(factory->LockServer(1), status::kOk);
  // Locks are counted, not a flag: after two locks one unlock leaves a count of 1, so unloading is
  // still refused until the second unlock.
  EXPECT_EQ(DllCanUnloadNow(), status::kFalse);
  EXPECT_EQ(factory->LockServer(0), status::kOk);
  EXPECT_EQ(DllCanUnloadNow(), status::kFalse);
  EXPECT_EQ(factory->LockServer(0), status::kOk);
  EXPECT_EQ(DllCanUnloadNow(), status::kOk);
  // An unlock nobody locked for would let the library go under another client.
  EXPECT_EQ(factory->LockServer(0), status::kFail);
  // The refused unlock leaves the count at zero instead of driving it below zero.
  EXPECT_EQ(DllCanUnloadNow(), status::kOk);
}

// 4 threads × 200 rounds give 800 interleaved create, lock, release and unlock sequences; any lost
// increment or decrement leaves a count off zero and the final check sees kFalse.
TEST(InProcessServer, CountsStayExactWithObjectsMadeOnManyThreads) {
  auto factory = Factory();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        IDispatch* object = nullptr;
        // Failed creations are skipped so no null object is released; the counts must return to
        // zero either way.
        if (status::Succeeded(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)))) {
          // The lock is taken while the object is alive and dropped after its release, so both
          // counters move on every round.
          factory->LockServer(1);
          object->Release();
          factory->LockServer(0);
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(DllCanUnloadNow(), status::kOk);
}

// Every entry this build writes, with the library at `path`.
std::map<std::string, std::string> ExpectedEntries(const std::string& path) {
  // Keys use the "key path|value name" form that AllValues produces, with an empty name for a
  // default value, e.g. "CLSID\\{…}\\InprocServer32|ThreadingModel".
  const std::string clsid = "CLSID\\" + FormatGuid(CLSID_gif);
  // ProgID and the type library's platform subkey differ between the 64- and 32-bit builds, which
  // keeps the two builds' entries apart.
  const std::string progid = ORVANE_64BIT ? "OrvaneLib64.gif" : "OrvaneLib.gif";
  const std::string libid = FormatGuid(LIBID_OrvaneLib);
  const std::string iface = "Interface\\" + FormatGuid(IID_Igif);
  // Type library entries sit under version 3.0, so another version of the same library id is a
  // separate sibling key.
  const std::string typelib = "TypeLib\\" + libid + "\\3.0";
  // HELPDIR is the library's folder: "/opt/orvane/libOrvaneLib64.so" gives "/opt/orvane".
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return {
      {clsid + "|", "gif Object"},
      {clsid + "\\InprocServer32|", path},
      {clsid + "\\InprocServer32|ThreadingModel", "Both"},
      {clsid + "\\ProgID|", progid},
      {clsid + "\\Version|", "3.0"},
      {clsid + "\\TypeLib|", libid},
      {progid + "|", "gif Object"},
      {progid + "\\Clsid|", FormatGuid(CLSID_gif)},
      {typelib + "|", "Orvane Library"},
      {typelib + "\\0\\" + (ORVANE_64BIT ? "win64" : "win32") + "|", path},
      {typelib + "\\FLAGS|", "0"},
      {typelib + "\\HELPDIR|", folder},
      {iface + "|", "Igif"},
      {iface + "\\ProxyStubClsid|", "{00020424-0000-0000-C000-000000000046}"},
      {iface + "\\ProxyStubClsid32|", "{00020424-0000-0000-C000-000000000046}"},
      {iface + "\\TypeLib|", libid},
      {iface + "\\TypeLib|Version", "3.0"},
  };
}

// Flattens a tree into the same "key|name" map so one equality compares every value; keys that
// hold no values add nothing here.
std::map<std::string, std::string> AllValues(const RegistryTree& tree) {
  std::map<std::string, std::string> out;
  for (const std::string& key : tree.Keys())
    for (const auto& [name, value] : tree.Values(key)) out[key + "|" + name] = value;
  return out;
}

TEST(InProcessServer, RegistrationWritesExactlyTheServerEntries) {
  RegistryTree tree;
  // Writes into an empty in-memory tree, so the result must equal the expected set with nothing
  // extra; the path only has to be a string, not an existing file.
  AddServerEntries(tree, "/opt/orvane/libOrvaneLib64.so");
  EXPECT_EQ(AllValues(tree), ExpectedEntries("/opt/orvane/libOrvaneLib64.so"));
}

TEST(InProcessServer, RegisterAndUnregisterThroughTheExports) {
  RegistrySandbox sandbox;
  orvane::testing::ServerLibrary server;
  // complete() reports whether every export was resolved; otherwise the loader's error text is
  // shown.
  ASSERT_TRUE(server.complete()) << server.library.error();
  // An unrelated entry placed beforehand must survive both registration and unregistration
  // untouched.
  UpdateRegistry([](RegistryTree& t) { t.SetValue("CLSID\\{SOMEONE-ELSE}", "", "keep"); });
  ASSERT_EQ(server.register_server(), status::kOk);
  const RegistryTree registered = ReadRegistry();
  // Without a value name this reads the key's default value, where the server's path is stored.
  const auto path = registered.Value("CLSID\\" + FormatGuid(CLSID_gif) + "\\InprocServer32");
  ASSERT_TRUE(path);
  // The library registers the file it was loaded from, by its full path.
  EXPECT_EQ(*path, orvane::testing::ServerLibraryPath());
  auto expected = ExpectedEntries(*path);
  expected["CLSID\\{SOMEONE-ELSE}|"] = "keep";
  EXPECT_EQ(AllValues(registered), expected);

  ASSERT_EQ(server.register_server(), status::kOk);  // again: the same entries, nothing doubled
  // Whole-tree equality shows a second registration is idempotent.
  EXPECT_EQ(ReadRegistry(), registered);

  ASSERT_EQ(server.unregister_server(), status::kOk);
  const RegistryTree after = ReadRegistry();
  EXPECT_EQ(AllValues(after), (std::map<std::string, std::string>{{"CLSID\\{SOMEONE-ELSE}|", "keep"}}));
  // AllValues cannot show an empty key, so the library's key itself is checked to be gone.
  EXPECT_FALSE(after.HasKey("TypeLib\\" + FormatGuid(LIBID_OrvaneLib)));
  EXPECT_EQ(server.unregister_server(), status::kOk);  // nothing left to remove is fine
}

TEST(InProcessServer, UnregisteringKeepsTheOtherBuildsEntries) {
  RegistryTree tree;
  // The other build's entries, as it writes them: its own identifiers throughout.
  tree.SetValue("CLSID\\{OTHER}\\InprocServer32", "", "/other/lib.so");
  tree.SetValue("OtherLib.gif\\Clsid", "", "{OTHER}");
  tree.SetValue("TypeLib\\" + FormatGuid(LIBID_OrvaneLib) + "\\2.0", "", "an older version of ours");
  // Copied before adding, so comparing after add and remove checks an exact round trip.
  const RegistryTree before = tree;
  AddServerEntries(tree, "/x/lib.so");
  // Removal deletes only the 3.0 keys this build wrote, not the whole library id key, so the 2.0
  // entry and the other build's keys stay.
  RemoveServerEntries(tree);
  // Every value stays, even our type library's key for its other version.
  EXPECT_EQ(AllValues(tree), AllValues(before));
}

TEST(InProcessServer, RegistrationThatCannotWriteFails) {
  RegistrySandbox sandbox;
  { std::ofstream(sandbox.dir() / "file") << "x"; }
  const std::string impossible = sandbox.dir() / "file/registry.reg";
  ::setenv("ORVANE_REGISTRY", impossible.c_str(), 1);
  // Both exports report the write failure as kFail rather than succeeding silently.
  EXPECT_EQ(DllRegisterServer(), status::kFail);
  EXPECT_EQ(DllUnregisterServer(), status::kFail);
  // A damaged registry is not silently replaced either.
  ::setenv("ORVANE_REGISTRY", sandbox.file().c_str(), 1);
  { std::ofstream(sandbox.file()) << "damaged\n"; }
  // Content that is not a registry the library can read stops registration with kFail.
  EXPECT_EQ(DllRegisterServer(), status::kFail);
}

// Returns a type's docstring and writes its name; index -1 addresses the library itself. Null
// strings become empty, and both strings are freed here.
std::u16string Doc(ITypeLib* lib, int index, std::u16string* name) {
  BSTR n = nullptr, d = nullptr;
  EXPECT_EQ(lib->GetDocumentation(index, &n, &d, nullptr, nullptr), status::kOk);
  *name = n ? std::u16string(BstrView(n)) : u"";
  std::u16string doc = d ? std::u16string(BstrView(d)) : u"";
  SysFreeString(n);
  SysFreeString(d);
  return doc;
}

TEST(InProcessServer, TypeLibraryDescribesItselfAndHoldsEveryType) {
  // Reached from an object, as a browsing client reaches it.
  ComPtr<IDispatch> object;
  ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(object.out())), status::kOk);
  ITypeInfo* info = nullptr;
  // Type info index 0 with locale 0, the single dispatch type info.
  ASSERT_EQ(object->GetTypeInfo(0, 0, &info), status::kOk);
  ITypeLib* lib = nullptr;
  // Seeded with 99 so the check further down proves the index was written.
  UINT index = 99;
  ASSERT_EQ(info->GetContainingTypeLib(&lib, &index), status::kOk);

  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), status::kOk);
  EXPECT_EQ(attr->guid, LIBID_OrvaneLib);
  EXPECT_EQ(attr->wMajorVerNum, 3);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  // The system kind follows the build, the same split as the registry's win64/win32 subkey.
  EXPECT_EQ(attr->syskind, ORVANE_64BIT ? SYS_WIN64 : SYS_WIN32);
  lib->ReleaseTLibAttr(attr);
  std::u16string name;
  EXPECT_EQ(Doc(lib, -1, &name), u"Orvane Library");
  EXPECT_EQ(name, ORVANE_64BIT ? u"OrvaneLib64" : u"OrvaneLib");

  struct Type {
    const char16_t* name;
    GUID guid;
    TYPEKIND kind;
    WORD major;
    const char16_t* help;
  };
  // Rows are in library order, so a row's position is the type's index.
  const Type types[] = {
      {u"TxPenStyle", MakeGuid("{225E314B-4EA6-4780-9BF9-3E9AC7C344B6}"), TKIND_ENUM, 1, u""},
      {u"TxBrushStyle", MakeGuid("{37A37CA9-14BB-42BC-99BF-C242ED12A108}"), TKIND_ENUM, 1, u""},
      {u"TxJustifyType", MakeGuid("{4AAAF945-7455-41E8-9983-87E2E482ADB4}"), TKIND_ENUM, 1, u""},
      {u"TxDisposeMethod", MakeGuid("{46552852-132D-46DD-815D-E2D3237A5B47}"), TKIND_ENUM, 1, u""},
      {u"TxMergePalette", MakeGuid("{A9189AE8-BC85-48FA-B04A-D1A3D1534F98}"), TKIND_ENUM, 1, u""},
      {u"TxDefaultPalette", MakeGuid("{BEFCC588-72A9-49EA-9884-75B16971010A}"), TKIND_ENUM, 1, u""},
      {u"Igif", IID_Igif, TKIND_INTERFACE, 3, u"Dispatch interface for gif Object"},
      {u"gif", CLSID_gif, TKIND_COCLASS, 3, u"gif Object"},
  };
  // Exactly eight types, which makes index 8 below the first past the end.
  ASSERT_EQ(lib->GetTypeInfoCount(), std::size(types));
  // Igif is row 6 of the table, so the index reached from the object must be 6.
  EXPECT_EQ(index, 6u);  // Igif's own position
  for (UINT i = 0; i < std::size(types); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Doc(lib, static_cast<int>(i), &name), types[i].help);
    EXPECT_EQ(name, types[i].name);
    TYPEKIND kind{};
    EXPECT_EQ(lib->GetTypeInfoType(i, &kind), status::kOk);
    EXPECT_EQ(kind, types[i].kind);
    ITypeInfo* by_index = nullptr;
    ITypeInfo* by_guid = nullptr;
    ASSERT_EQ(lib->GetTypeInfo(i, &by_index), status::kOk);
    ASSERT_EQ(lib->GetTypeInfoOfGuid(types[i].guid, &by_guid), status::kOk);
    // Lookup by index and by GUID return the same pointer, so each type has one type info object.
    EXPECT_EQ(by_index, by_guid);
    TYPEATTR* type_attr = nullptr;
    ASSERT_EQ(by_index->GetTypeAttr(&type_attr), status::kOk);
    // The enums are at version 1 and Igif and gif at 3, each with minor version 0.
    EXPECT_EQ(type_attr->wMajorVerNum, types[i].major);
    EXPECT_EQ(type_attr->wMinorVerNum, 0);
    by_index->ReleaseTypeAttr(type_attr);
    UINT at = 99;
    ITypeLib* container = nullptr;
    EXPECT_EQ(by_index->GetContainingTypeLib(&container, &at), status::kOk);
    EXPECT_EQ(container, lib);
    // Each type reports its own position back, closing the index round trip.
    EXPECT_EQ(at, i);
  }
  ITypeInfo* none = nullptr;
  // Index 8, the null GUID and documentation for index 8 each give kElementNotFound.
  EXPECT_EQ(lib->GetTypeInfo(8, &none), status::kElementNotFound);
  EXPECT_EQ(lib->GetTypeInfoOfGuid(kNullGuid, &none), status::kElementNotFound);
  EXPECT_EQ(lib->GetDocumentation(8, nullptr, nullptr, nullptr, nullptr), status::kElementNotFound);
}

// Lists the library's defined dynamic symbols with nm; apart from underscore names and the orvane_
// C interface, only the four entry points may be exported.
TEST(InProcessServer, ExportsOnlyTheServerEntryPointsAndTheCInterface) {
  const std::string listing = ::testing::TempDir() + "/exports.txt";
  const std::string cmd = "nm -D --defined-only '" + orvane::testing::ServerLibraryPath() + "' > '" + listing + "'";
  // Skips rather than fails when nm is missing, checked before the listing is run.
  if (std::system("nm --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "nm not installed";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(listing);
  std::set<std::string> names;
  std::string address, kind, name;
  // Each listing line is read as address, symbol kind and name.
  while (in >> address >> kind >> name)
    if (name.front() != '_') names.insert(name);  // the runtime's and the sanitizers' own
  std::set<std::string> others;
  for (const std::string& n : names)
    if (n.rfind("orvane_", 0) != 0) others.insert(n);
  // Set equality fails on an extra export as well as on a missing entry point.
  EXPECT_EQ(others, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                           "DllUnregisterServer"}));
  // The orvane_ filter would accept having none, so one C interface function is required by name.
  EXPECT_TRUE(names.contains("orvane_gif_create_by_name"));
}

}  // namespace
