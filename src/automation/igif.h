// Igif: the dual interface of the `gif` object. Its virtual members follow the
// member table row by row, so the function table has the table's order; every
// member returns a status and hands its value back through its last parameter.
#pragma once

#include "automation/identifiers.h"
#include "automation/interface_types.h"
#include "automation/member_table.h"
#include "platform/automation/dispatch.h"

namespace orvane::automation {

using platform::HRESULT;

struct Igif : platform::IDispatch {
#define ORVANE_IGIF_DECLARE(number, dispid, name, kind, ...) \
  virtual HRESULT ORVANE_STDMETHODCALLTYPE ORVANE_CXX_NAME(kind, name)(ORVANE_CXX_PARAMS(__VA_ARGS__)) = 0;
  ORVANE_GIF_MEMBERS(ORVANE_IGIF_DECLARE)
#undef ORVANE_IGIF_DECLARE

 protected:
  ~Igif() = default;
};

// Creates a new `gif` object and returns the interface asked for (Igif,
// IDispatch, IUnknown, ISupportErrorInfo, IProvideClassInfo).
HRESULT CreateGifObject(const platform::IID& riid, void** ppv);

}  // namespace orvane::automation
