// A `gif` object reached the two ways a client reaches it: through Igif's
// function table and by name through IDispatch.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/identifiers.h"
#include "automation/igif.h"
#include "platform/automation/dispatch.h"

namespace orvane::automation::testing {

using namespace platform;

struct CallResult {
  HRESULT hr = status::kOk;          // the dispatch status
  HRESULT scode = status::kOk;       // the member's own status when hr is DISP_E_EXCEPTION
  std::string description;    // from the exception information
  std::string source;
  Variant value;
};

class GifObject {
 public:
  GifObject() {
    EXPECT_EQ(CreateGifObject(IID_Igif, reinterpret_cast<void**>(gif_.out())), status::kOk);
  }
  Igif* operator->() const { return gif_.get(); }
  Igif* get() const { return gif_.get(); }

  // Name(args...) as a script calls it: method or property read.
  CallResult Call(const char16_t* name, std::vector<Variant> args = {}) {
    return Invoke(name, std::move(args), nullptr);
  }
  // Name(args...) = value.
  CallResult Put(const char16_t* name, Variant value, std::vector<Variant> args = {}) {
    return Invoke(name, std::move(args), &value);
  }

 private:
  CallResult Invoke(const char16_t* name, std::vector<Variant> args, Variant* put_value) {
    CallResult r;
    std::u16string n(name);
    LPOLESTR names[] = {n.data()};
    DISPID id = 0;
    r.hr = gif_->GetIDsOfNames(kNullGuid, names, 1, 0, &id);
    if (status::Failed(r.hr)) return r;
    std::vector<VARIANT> raw;
    if (put_value) raw.push_back(*put_value->get());
    for (auto it = args.rbegin(); it != args.rend(); ++it) raw.push_back(*it->get());
    DISPID named = kDispIdPropertyPut;
    DISPPARAMS params{raw.data(), put_value ? &named : nullptr, static_cast<UINT>(raw.size()),
                      put_value ? 1u : 0u};
    EXCEPINFO excep{};
    UINT arg_err = 0;
    const WORD flags = put_value ? kDispatchPropertyPut : kDispatchMethod | kDispatchPropertyGet;
    r.hr = gif_->Invoke(id, kNullGuid, 0, flags, &params, r.value.get(), &excep, &arg_err);
    if (r.hr == status::kException) {
      r.scode = excep.scode;
      r.description = BstrToUtf8(excep.bstrDescription);
      r.source = BstrToUtf8(excep.bstrSource);
    }
    ClearExcepInfo(&excep);
    return r;
  }

  ComPtr<Igif> gif_;
};

// The thread's error description after a failed member call.
inline std::string LastErrorDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != status::kOk) return "<none>";
  BString d;
  info->GetDescription(d.out());
  info->Release();
  return d.Utf8();
}

inline std::string Text(const Variant& v) {
  Variant s;
  if (status::Failed(VariantChangeType(s.get(), v.get(), 0, VT_BSTR))) return "<not text>";
  return BstrToUtf8(s.get()->bstrVal);
}

}  // namespace orvane::automation::testing
