// Creation of objects by class: the factory interface an in-process server
// hands out, the four exports such a server library has, and creation by
// class identifier or programmatic identifier through the registry.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"
#include "platform/automation/unknown.h"

#if !defined(_WIN32)
namespace orvane::platform {

using BOOL = std::int32_t;

inline constexpr IID IID_IClassFactory = MakeGuid("{00000001-0000-0000-C000-000000000046}");

struct IClassFactory : IUnknown {
  // A new object answering for riid; `outer` must be null (no aggregation).
  virtual HRESULT ORVANE_STDMETHODCALLTYPE CreateInstance(IUnknown* outer, const IID& riid, void** ppv) = 0;
  // Keeps the server library loaded while locked, whether objects exist or not.
  virtual HRESULT ORVANE_STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

}  // namespace orvane::platform
#endif

namespace orvane::platform {

// The exports of an in-process server library, looked up by these names.
extern "C" {
using DllGetClassObjectFn = HRESULT (*)(const CLSID* clsid, const IID* iid, void** ppv);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
}
inline constexpr const char kDllGetClassObject[] = "DllGetClassObject";
inline constexpr const char kDllCanUnloadNow[] = "DllCanUnloadNow";
inline constexpr const char kDllRegisterServer[] = "DllRegisterServer";
inline constexpr const char kDllUnregisterServer[] = "DllUnregisterServer";

// The class identifier a programmatic identifier ("OrvaneLib64.gif") is
// registered under; CO_E_CLASSSTRING when the name is not registered.
HRESULT CLSIDFromProgID(std::u16string_view progid, CLSID* clsid);
// A class named either way: "{clsid}" text or a programmatic identifier.
HRESULT CLSIDFromName(std::u16string_view name, CLSID* clsid);

// The factory of a registered class: the library registered for it is loaded
// (once per process) and asked through its DllGetClassObject.
// REGDB_E_CLASSNOTREG when the class has no registered library,
// CO_E_DLLNOTFOUND when the file is missing, CO_E_ERRORINDLL when it cannot
// be loaded or lacks the export.
HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** ppv);
// A new object of a registered class, through its factory.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** ppv);
// Unloads each library loaded by the two calls above whose DllCanUnloadNow
// answers S_OK; returns how many were unloaded.
int FreeUnusedServerLibraries();

}  // namespace orvane::platform
