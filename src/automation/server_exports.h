/* The four exports of the library as an in-process server. Clients normally
 * find them by name after loading the library (the runtime's
 * CoGetClassObject, the orvane-regsvr tool); they are declared here for
 * clients that link the library. */
#ifndef ORVANE_AUTOMATION_SERVER_EXPORTS_H
#define ORVANE_AUTOMATION_SERVER_EXPORTS_H

#include "automation/export.h"
#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"

// On Windows the platform's own headers declare these four with its own
// types; the Windows flavour defines them against those declarations.
#if !defined(_WIN32)
extern "C" {

/* The factory of `gif` as the interface asked for; CLASS_E_CLASSNOTAVAILABLE
 * and a null result for any other class. */
ORVANE_API orvane::platform::HRESULT DllGetClassObject(const orvane::platform::CLSID* clsid,
                                                       const orvane::platform::IID* iid, void** ppv);
/* S_OK when no object exists and no factory is locked, S_FALSE otherwise. */
ORVANE_API orvane::platform::HRESULT DllCanUnloadNow();
/* Write or remove this build's registry entries; S_OK or E_FAIL. */
ORVANE_API orvane::platform::HRESULT DllRegisterServer();
ORVANE_API orvane::platform::HRESULT DllUnregisterServer();
}
#endif

#endif
