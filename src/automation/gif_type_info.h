// Type information for clients that browse the object: the class `gif`, its
// interface Igif with every member of the table (name, DISPID, kind, argument
// names and types, result), the six enumerations and the colour type, all
// held by one type library.
#pragma once

#include "platform/automation/dispatch.h"

namespace orvane::automation {

// The interface's type information (one shared, immutable instance).
platform::HRESULT GetIgifTypeInfo(platform::ITypeInfo** info);
// The class's type information; its implemented type 0 is Igif.
platform::HRESULT GetGifClassTypeInfo(platform::ITypeInfo** info);
// The type library holding both and the six enumerations: its name,
// identifier, version and help string.
platform::HRESULT GetGifTypeLib(platform::ITypeLib** lib);

}  // namespace orvane::automation
