// IDispatch for Igif, driven by the member table: what a late-binding script
// reaches when it calls a member by name.
#pragma once

#include "automation/igif.h"

namespace orvane::automation {

platform::HRESULT DispatchGetIDsOfNames(platform::LPOLESTR* names, platform::UINT count,
                                        platform::DISPID* ids);

// Resolves the DISPID and invocation kind to one row, checks and coerces the
// arguments, and calls the member on `self`. A member that fails comes back
// as DISP_E_EXCEPTION with its status and error description in `excep`.
platform::HRESULT DispatchInvoke(Igif* self, platform::DISPID id, platform::WORD flags,
                                 platform::DISPPARAMS* params, platform::VARIANT* result,
                                 platform::EXCEPINFO* excep, platform::UINT* arg_err);

}  // namespace orvane::automation
