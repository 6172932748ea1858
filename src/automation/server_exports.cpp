// The in-process server's exports. They check their arguments and turn
// every failure into a status: nothing may escape into the loading client.
#include "automation/server_exports.h"

#if !defined(_WIN32)

#include <exception>
#include <type_traits>

#include "automation/class_factory.h"
#include "automation/identifiers.h"
#include "automation/server_registration.h"
#include "platform/automation/class_objects.h"
#include "platform/dynamic_library.h"

using namespace orvane::platform;

// Each flavour exports the same four signatures the runtime looks up.
static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFn>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), DllCanUnloadNowFn>);

HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** ppv) {
  if (!ppv) return status::kPointer;
  *ppv = nullptr;
  if (!clsid || !iid) return status::kInvalidArg;
  if (*clsid != orvane::automation::CLSID_gif) return status::kClassNotAvailable;
  return orvane::automation::GetGifClassFactory(*iid, ppv);
}

HRESULT DllCanUnloadNow() { return orvane::automation::ServerCanUnload() ? status::kOk : status::kFalse; }

namespace {

template <class Change>
HRESULT ChangeRegistration(Change&& change) {
  try {
    UpdateRegistry(change);
    return status::kOk;
  } catch (...) {
    return status::kFail;
  }
}

}  // namespace

HRESULT DllRegisterServer() {
  try {
    const std::string path = ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.empty()) return status::kFail;
    return ChangeRegistration([&](RegistryTree& tree) { orvane::automation::AddServerEntries(tree, path); });
  } catch (...) {
    return status::kFail;
  }
}

HRESULT DllUnregisterServer() {
  return ChangeRegistration([](RegistryTree& tree) { orvane::automation::RemoveServerEntries(tree); });
}

#endif  // !_WIN32
