// The built server library (libOrvaneLib64.so, or libOrvaneLib.so in the
// 32-bit build) loaded as a client loads it, with its four exports. Tests
// link the component's code statically, so registering through this copy is
// what makes the registry name the library file rather than the test program.
#pragma once

#include <string>

#include "platform/automation/class_objects.h"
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

}  // namespace orvane::testing
