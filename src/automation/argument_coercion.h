// Turning dispatch arguments (variants) into the C++ types of Igif's members
// and member results back into variants, with the coercions a late-bound
// caller expects.
#pragma once

#include <type_traits>

#include "automation/interface_types.h"
#include "platform/automation/variant.h"

namespace orvane::automation {

// Holds one converted input argument for the length of a call.
template <class T>
class ArgHolder {
 public:
  platform::HRESULT Load(platform::VARIANT* v) {
    using namespace platform;
    if constexpr (std::is_same_v<T, VARIANT>) {
      value_ = *v;  // handed on as the caller gave it, references included
      return status::kOk;
    } else if constexpr (std::is_same_v<T, BSTR>) {
      if (HRESULT hr = VariantChangeType(storage_.get(), v, 0, VT_BSTR); status::Failed(hr)) return hr;
      value_ = storage_.get()->bstrVal;
      return status::kOk;
    } else if constexpr (std::is_same_v<T, OLE_COLOR>) {
      // Colours arrive as unsigned or as signed 32-bit numbers (&HFFFFFF is
      // positive, a full 32-bit literal negative); both carry the same bits.
      HRESULT hr = VariantChangeType(storage_.get(), v, 0, VT_UI4);
      if (hr == status::kOverflow) {
        hr = VariantChangeType(storage_.get(), v, 0, VT_I4);
      }
      if (status::Failed(hr)) return hr;
      value_ = storage_.get()->ulVal;
      return status::kOk;
    } else {
      constexpr VARTYPE vt = std::is_enum_v<T>                      ? VT_I4
                             : std::is_same_v<T, float>            ? VT_R4
                             : std::is_same_v<T, VARIANT_BOOL>     ? VT_BOOL
                             : std::is_same_v<T, std::int64_t>     ? VT_I8
                                                                   : VT_I4;
      if (HRESULT hr = VariantChangeType(storage_.get(), v, 0, vt); status::Failed(hr)) return hr;
      const VARIANT& c = *storage_.get();
      if constexpr (vt == VT_R4) value_ = c.fltVal;
      else if constexpr (vt == VT_BOOL) value_ = c.boolVal;
      else if constexpr (vt == VT_I8) value_ = static_cast<T>(c.llVal);
      else value_ = static_cast<T>(c.lVal);
      return status::kOk;
    }
  }
  T get() const { return value_; }

 private:
  platform::Variant storage_;
  T value_{};
};

// A member's result moved into a variant; strings and arrays change owner.
template <class T>
void StoreResult(T& value, platform::VARIANT* out) {
  using namespace platform;
  VariantInit(out);
  if constexpr (std::is_same_v<T, VARIANT>) {
    *out = value;
    VariantInit(&value);
  } else if constexpr (std::is_same_v<T, BSTR>) {
    out->vt = VT_BSTR;
    out->bstrVal = value;
    value = nullptr;
  } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
    out->vt = VT_BOOL;
    out->boolVal = value;
  } else if constexpr (std::is_same_v<T, float>) {
    out->vt = VT_R4;
    out->fltVal = value;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    out->vt = VT_I8;
    out->llVal = value;
  } else {  // I4, enumerations and colours (whose top byte is always 0)
    out->vt = VT_I4;
    out->lVal = static_cast<std::int32_t>(value);
  }
}

// Frees a result nobody asked for.
template <class T>
void DiscardResult(T& value) {
  if constexpr (std::is_same_v<T, platform::VARIANT>) platform::VariantClear(&value);
  else if constexpr (std::is_same_v<T, platform::BSTR>) platform::SysFreeString(value);
}

}  // namespace orvane::automation
