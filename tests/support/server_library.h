// The built server library (libOrvaneLib64.so, or libOrvaneLib.so in the
// 32-bit build) loaded as a client loads it, with its four exports. Tests
// link the component's code statically, so registering through this copy is
// what makes the registry name the library file rather than the test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/automation/class_objects.h"
#include "platform/automation/dispatch.h"
#include "platform/dynamic_library.h"

namespace orvane::testing {

inline std::string ServerLibraryPath() {
  return std::string(ORVANE_BINARY_DIR) + (ORVANE_64BIT ? "/libOrvaneLib64.so" : "/libOrvaneLib.so");
}

struct ServerLibrary {
  ServerLibrary() : library(ServerLibraryPath()) {
    get_class_object = reinterpret_cast<platform::DllGetClassObjectFn>(library.Symbol(platform::kDllGetClassObject));
    can_unload_now = reinterpret_cast<platform::DllCanUnloadNowFn>(library.Symbol(platform::kDllCanUnloadNow));
    register_server = reinterpret_cast<platform::DllRegisterServerFn>(library.Symbol(platform::kDllRegisterServer));
    unregister_server =
        reinterpret_cast<platform::DllUnregisterServerFn>(library.Symbol(platform::kDllUnregisterServer));
  }
  bool complete() const { return library && get_class_object && can_unload_now && register_server && unregister_server; }

  platform::DynamicLibrary library;
  platform::DllGetClassObjectFn get_class_object = nullptr;
  platform::DllCanUnloadNowFn can_unload_now = nullptr;
  platform::DllRegisterServerFn register_server = nullptr;
  platform::DllUnregisterServerFn unregister_server = nullptr;
};

// The object's Version, asked by name through its dispatch interface as a
// late-binding client asks; empty when the call fails.
inline std::u16string VersionOf(platform::IDispatch* object) {
  using namespace platform;
  std::u16string name = u"Version";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  EXPECT_EQ(object->GetIDsOfNames(kNullGuid, names, 1, 0, &id), status::kOk);
  DISPPARAMS none{};
  Variant result;
  EXPECT_EQ(object->Invoke(id, kNullGuid, 0, kDispatchPropertyGet, &none, result.get(), nullptr, nullptr), status::kOk);
  return result.vt() == VT_BSTR ? std::u16string(BstrView(result.get()->bstrVal)) : u"";
}

}  // namespace orvane::testing
