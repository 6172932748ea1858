#include "automation/gif_dispatch.h"

#include <cstring>

#include "automation/member_info.h"

namespace orvane::automation {

using namespace platform;

namespace {

bool EqualNoCase(std::u16string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = static_cast<char16_t>(b[i]);
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The row a call means. Scripts send METHOD|PROPERTYGET for `obj.Name(args)`,
// so a method is preferred and the read side of a property taken otherwise.
const MemberInfo* Resolve(const DispIdEntry& e, WORD flags) {
  if (flags & (kDispatchPropertyPut | kDispatchPropertyPutRef)) return e.put;
  if ((flags & kDispatchMethod) && e.method) return e.method;
  if (flags & (kDispatchPropertyGet | kDispatchMethod)) return e.get;
  return nullptr;
}

void FillException(HRESULT status, EXCEPINFO* excep) {
  IErrorInfo* info = nullptr;
  const bool have = GetErrorInfo(0, &info) == status::kOk && info;
  if (excep) {
    *excep = EXCEPINFO{};
    excep->scode = status;
    if (have) {
      info->GetSource(&excep->bstrSource);
      info->GetDescription(&excep->bstrDescription);
      info->GetHelpContext(&excep->dwHelpContext);
    }
  }
  if (have) {
    // Leave it in place too, for callers that ask the thread afterwards.
    SetErrorInfo(0, info);
    info->Release();
  }
}

}  // namespace

HRESULT DispatchGetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids || count == 0) return status::kInvalidArg;
  const std::u16string_view member = OleTextView(names[0]);
  ids[0] = FindDispId(member);
  HRESULT hr = ids[0] == kDispIdUnknown ? status::kUnknownName : status::kOk;
  // Further names are argument names: their positions in the member's list.
  const DispIdEntry* e = ids[0] == kDispIdUnknown ? nullptr : FindByDispId(ids[0]);
  const MemberInfo* m = e ? (e->method ? e->method : e->get ? e->get : e->put) : nullptr;
  for (UINT i = 1; i < count; ++i) {
    ids[i] = kDispIdUnknown;
    if (m && names[i]) {
      for (int p = 0; p < m->InputCount(); ++p)
        if (EqualNoCase(OleTextView(names[i]), m->params[static_cast<std::size_t>(p)].name)) ids[i] = p;
    }
    if (ids[i] == kDispIdUnknown) hr = status::kUnknownName;
  }
  return hr;
}

HRESULT DispatchInvoke(Igif* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excep, UINT* arg_err) {
  const DispIdEntry* entry = FindByDispId(id);
  if (!entry) return status::kMemberNotFound;
  const MemberInfo* m = Resolve(*entry, flags);
  if (!m) return status::kMemberNotFound;
  DISPPARAMS no_params{};  // a call without arguments may pass none
  if (!params) params = &no_params;
  if (params->cArgs > 0 && !params->rgvarg) return status::kInvalidArg;

  // The only named argument we know is the value of a property put.
  const bool put = m->kind == MemberKind::Put;
  if (params->cNamedArgs > 1) return status::kNoNamedArgs;
  if (params->cNamedArgs == 1 && (!put || params->rgdispidNamedArgs[0] != kDispIdPropertyPut))
    return status::kNoNamedArgs;
  if (put && params->cNamedArgs == 0 && params->cArgs == 0) return status::kParamNotOptional;

  const int inputs = m->InputCount();
  if (static_cast<int>(params->cArgs) != inputs) return status::kBadParamCount;
  VARIANT* ins[kMaxParams];
  // Arguments arrive last first; a put's named value is rgvarg[0], which is
  // also its place as the last input.
  for (int i = 0; i < inputs; ++i) ins[i] = &params->rgvarg[inputs - 1 - i];

  constexpr unsigned kNoBadArg = ~0u;
  unsigned bad = kNoBadArg;
  SetErrorInfo(0, nullptr);
  const HRESULT hr = m->invoke(self, ins, result, &bad);
  if (status::Failed(hr) && bad != kNoBadArg) {
    // An argument that could not be coerced: the member never ran.
    if (arg_err) *arg_err = static_cast<UINT>(inputs - 1) - bad;
    return hr;
  }
  if (status::Failed(hr)) {
    FillException(hr, excep);
    return status::kException;
  }
  return hr;
}

}  // namespace orvane::automation
