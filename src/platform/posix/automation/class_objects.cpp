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

ServerTable& Servers() {
  static ServerTable table;
  return table;
}

std::optional<std::string> RegisteredValue(const std::string& key) {
  return ReadRegistry().Value(key);
}

}  // namespace

HRESULT CLSIDFromProgID(std::u16string_view progid, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = GUID_NULL;
  const std::string name = Utf16ToUtf8(progid);
  if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  try {
    const auto text = RegisteredValue(name + "\\Clsid");
    if (!text) return CO_E_CLASSSTRING;
    const auto parsed = ParseGuid(*text);
    if (!parsed) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
  } catch (const ERegistryError&) {
    return REGDB_E_READREGDB;
  }
}

HRESULT CLSIDFromName(std::u16string_view name, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  if (!name.empty() && name.front() == u'{') {
    const auto parsed = ParseGuid(Utf16ToUtf8(name));
    if (!parsed) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
  }
  return CLSIDFromProgID(name, clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::string path;
  try {
    const auto registered = RegisteredValue("CLSID\\" + FormatGuid(clsid) + "\\InprocServer32");
    if (!registered || registered->empty()) return REGDB_E_CLASSNOTREG;
    path = *registered;
  } catch (const ERegistryError&) {
    return REGDB_E_READREGDB;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  ServerTable& table = Servers();
  std::lock_guard guard(table.lock);
  auto it = table.servers.find(path);
  if (it == table.servers.end()) {
    if (!FileExists(path)) return CO_E_DLLNOTFOUND;
    LoadedServer server;
    server.library = DynamicLibrary(path);
    if (!server.library) return CO_E_ERRORINDLL;
    server.get_class_object = reinterpret_cast<DllGetClassObjectFn>(server.library.Symbol(kDllGetClassObject));
    server.can_unload_now = reinterpret_cast<DllCanUnloadNowFn>(server.library.Symbol(kDllCanUnloadNow));
    if (!server.get_class_object) return CO_E_ERRORINDLL;
    it = table.servers.emplace(path, std::move(server)).first;
  }
  return it->second.get_class_object(&clsid, &iid, ppv);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<IClassFactory> factory;
  const HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.out()));
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, iid, ppv);
}

int CoFreeUnusedLibraries() {
  ServerTable& table = Servers();
  std::lock_guard guard(table.lock);
  // A library without the unload question is never asked, so never unloaded.
  return static_cast<int>(std::erase_if(table.servers, [](const auto& entry) {
    return entry.second.can_unload_now && entry.second.can_unload_now() == S_OK;
  }));
}

}  // namespace orvane::platform
