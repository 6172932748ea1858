// The class factory of `gif`: one per library, set up while the library
// loads, serving any number of objects. Its lock count and the library's
// count of live objects decide whether the library may be unloaded.
#pragma once

#include "platform/automation/class_objects.h"

namespace orvane::automation {

// The factory's interface asked for (IClassFactory or IUnknown), or
// E_NOINTERFACE.
platform::HRESULT GetGifClassFactory(const platform::IID& riid, void** ppv);

// True when no object of the library exists and no factory lock is held.
bool ServerCanUnload();

}  // namespace orvane::automation
