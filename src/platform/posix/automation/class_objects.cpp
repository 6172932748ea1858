// Creation by class through the registry, and the process's table of server
// libraries loaded for it.
#include "platform/automation/class_objects.h"

#include <map>
#include <mutex>

#include "platform/automation/bstr.h"
#include "platform/dynamic_library.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace orvane::platform {

namespace {

// One loaded server library with its two entry points. The function pointers are only usable while
// `library` stays loaded in its table entry.
struct LoadedServer {
  DynamicLibrary library;
  DllGetClassObjectFn get_class_object = nullptr;
  DllCanUnloadNowFn can_unload_now = nullptr;
};

// Server libraries by registered path: loaded once, kept until they agree
// to be unloaded.
struct ServerTable {
  std::mutex lock;
  std::map<std::string, LoadedServer> servers;
};

// Function-local static, so the table is built on first use.
ServerTable& Servers() {
  static ServerTable table;
  return table;
}

std::optional<std::string> RegisteredValue(const std::string& key) {
  return ReadRegistry().Value(key);
}

}  // namespace

HRESULT CLSIDFromProgID(std::u16string_view progid, CLSID* clsid) {
  if (!clsid) return status::kPointer;
  *clsid = kNullGuid;
  // The null GUID is stored first, so every failure below leaves *clsid null. A backslash is
  // refused because it would let the name reach a different registry key than '<progid>\Clsid'.
  const std::string name = Utf16ToUtf8(progid);
  if (name.empty() || name.find('\\') != std::string::npos) return status::kClassString;
  try {
    const auto text = RegisteredValue(name + "\\Clsid");
    if (!text) return status::kClassString;
    const auto parsed = ParseGuid(*text);
    if (!parsed) return status::kClassString;
    *clsid = *parsed;
    return status::kOk;
  } catch (const ERegistryError&) {
    return status::kReadRegDb;
  }
}

HRESULT CLSIDFromName(std::u16string_view name, CLSID* clsid) {
  if (!clsid) return status::kPointer;
  // A name starting with '{' is parsed as a GUID string and is never looked up as a ProgID.
  if (!name.empty() && name.front() == u'{') {
    const auto parsed = ParseGuid(Utf16ToUtf8(name));
    if (!parsed) return status::kClassString;
    *clsid = *parsed;
    return status::kOk;
  }
  return CLSIDFromProgID(name, clsid);
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** ppv) {
  if (!ppv) return status::kPointer;
  *ppv = nullptr;
  // The registry is read before the table lock is taken, so a throwing or slow read never holds
  // the lock.
  std::string path;
  try {
    const auto registered = RegisteredValue("CLSID\\" + FormatGuid(clsid) + "\\InprocServer32");
    if (!registered || registered->empty()) return status::kClassNotReg;
    path = *registered;
  } catch (const ERegistryError&) {
    return status::kReadRegDb;
  } catch (const std::bad_alloc&) {
    return status::kOutOfMemory;
  }
  ServerTable& table = Servers();
  std::lock_guard guard(table.lock);
  auto it = table.servers.find(path);
  // A library is loaded only on the first request for its path, and later requests for any class
  // it serves reuse the entry. Failed loads are not stored, so they are tried again on the next
  // call.
  if (it == table.servers.end()) {
    if (!FileExists(path)) return status::kDllNotFound;
    LoadedServer server;
    server.library = DynamicLibrary(path);
    if (!server.library) return status::kErrorInDll;
    server.get_class_object = reinterpret_cast<DllGetClassObjectFn>(server.library.Symbol(kDllGetClassObject));
    server.can_unload_now = reinterpret_cast<DllCanUnloadNowFn>(server.library.Symbol(kDllCanUnloadNow));
    // Only the class-object entry point is required; a missing unload entry point is allowed.
    if (!server.get_class_object) return status::kErrorInDll;
    it = table.servers.emplace(path, std::move(server)).first;
  }
  // The call runs under the table lock, so FreeUnusedServerLibraries cannot unload the library
  // while it is in use.
  return it->second.get_class_object(&clsid, &iid, ppv);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** ppv) {
  if (!ppv) return status::kPointer;
  *ppv = nullptr;
  // The factory is released when `factory` goes out of scope, after CreateInstance has written its
  // result to ppv.
  ComPtr<IClassFactory> factory;
  const HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.out()));
  if (status::Failed(hr)) return hr;
  return factory->CreateInstance(outer, iid, ppv);
}

// Returns how many libraries were unloaded and removed from the table.
int FreeUnusedServerLibraries() {
  ServerTable& table = Servers();
  std::lock_guard guard(table.lock);
  // A library without the unload question is never asked, so never unloaded.
  return static_cast<int>(std::erase_if(table.servers, [](const auto& entry) {
    return entry.second.can_unload_now && entry.second.can_unload_now() == status::kOk;
  }));
}

}  // namespace orvane::platform
