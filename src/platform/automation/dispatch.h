// Late binding: IDispatch with its call frame, the type information a client
// can browse, and the interfaces of class information and rich errors.
#pragma once

#include <cstdint>

#include "platform/automation/bstr.h"
#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"
#include "platform/automation/unknown.h"
#include "platform/automation/variant.h"

#if !defined(_WIN32)
namespace orvane::platform {

using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using MEMBERID = DISPID;
using HREFTYPE = DWORD;

// Arguments in reverse order: rgvarg[0] is the last one. A property put names
// its value DISPID_PROPERTYPUT.
struct DISPPARAMS {
  VARIANTARG* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};

struct EXCEPINFO {
  WORD wCode = 0;
  WORD wReserved = 0;
  BSTR bstrSource = nullptr;
  BSTR bstrDescription = nullptr;
  BSTR bstrHelpFile = nullptr;
  DWORD dwHelpContext = 0;
  void* pvReserved = nullptr;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*) = nullptr;
  SCODE scode = 0;
};

// --- Type information -------------------------------------------------------

enum TYPEKIND { TKIND_ENUM = 0, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH,
                TKIND_COCLASS, TKIND_ALIAS, TKIND_UNION };
enum FUNCKIND { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4,
                  INVOKE_PROPERTYPUTREF = 8 };
enum CALLCONV { CC_CDECL = 1, CC_STDCALL = 4 };
enum VARKIND { VAR_PERINSTANCE = 0, VAR_STATIC, VAR_CONST, VAR_DISPATCH };

enum : WORD { TYPEFLAG_FCANCREATE = 0x2, TYPEFLAG_FDUAL = 0x40, TYPEFLAG_FOLEAUTOMATION = 0x100,
              TYPEFLAG_FDISPATCHABLE = 0x1000 };

struct TYPEDESC {
  // VT_PTR for a pointer (lptdesc is the pointee), VT_USERDEFINED for a named
  // type (hreftype opens it through GetRefTypeInfo), otherwise the VARTYPE.
  union {
    const TYPEDESC* lptdesc;
    HREFTYPE hreftype;
  };
  VARTYPE vt;
};
inline constexpr VARTYPE VT_PTR = 26;

struct PARAMDESC {
  void* pparamdescex = nullptr;
  WORD wParamFlags = 0;  // no flags
};

struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};

struct FUNCDESC {
  MEMBERID memid;
  SCODE* lprgscode;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  std::int16_t cParams;
  std::int16_t cParamsOpt;
  std::int16_t oVft;
  std::int16_t cScodes;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

struct VARDESC {
  MEMBERID memid;
  VARIANT* lpvarValue;
  ELEMDESC elemdescVar;
  WORD wVarFlags;
  VARKIND varkind;
};

struct TYPEATTR {
  GUID guid;
  LCID lcid;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  TYPEDESC tdescAlias;
};

inline constexpr IID IID_ITypeInfo = MakeGuid("{00020401-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeLib = MakeGuid("{00020402-0000-0000-C000-000000000046}");

struct ITypeLib;

// The browsing part of the runtime's type information.
struct ITypeInfo : IUnknown {
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attr) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** desc) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** desc) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* names, UINT maxNames,
                                                    UINT* count) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* ref) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString,
                                                            DWORD* helpContext, BSTR* helpFile) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) = 0;
  virtual void ORVANE_STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) = 0;
  virtual void ORVANE_STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) = 0;
  virtual void ORVANE_STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* desc) = 0;
  // The type library holding this type, and the type's position in it.
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** lib, UINT* index) = 0;

 protected:
  ~ITypeInfo() = default;
};

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32, SYS_MAC, SYS_WIN64 };

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

// A type library: the library's own name, identifier, version and help
// string, and the types it holds.
struct ITypeLib : IUnknown {
  virtual UINT ORVANE_STDMETHODCALLTYPE GetTypeInfoCount() = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** info) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetLibAttr(TLIBATTR** attr) = 0;
  // index -1 documents the library itself.
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(std::int32_t index, BSTR* name, BSTR* docString,
                                                            DWORD* helpContext, BSTR* helpFile) = 0;
  virtual void ORVANE_STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) = 0;

 protected:
  ~ITypeLib() = default;
};

// --- IDispatch --------------------------------------------------------------

inline constexpr IID IID_IDispatch = MakeGuid("{00020400-0000-0000-C000-000000000046}");

struct IDispatch : IUnknown {
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count,
                                                         LCID lcid, DISPID* ids) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE Invoke(DISPID id, const IID& riid, LCID lcid, WORD flags,
                                                  DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                                  UINT* argErr) = 0;

 protected:
  ~IDispatch() = default;
};

// --- Class information and rich errors --------------------------------------

inline constexpr IID IID_IProvideClassInfo = MakeGuid("{B196B283-BAB4-101A-B69C-00AA00341D07}");
inline constexpr IID IID_ISupportErrorInfo = MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
inline constexpr IID IID_IErrorInfo = MakeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");

struct IProvideClassInfo : IUnknown {
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
  // S_OK when the interface publishes error information, S_FALSE otherwise.
  virtual HRESULT ORVANE_STDMETHODCALLTYPE InterfaceSupportsErrorInfo(const IID& riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

struct IErrorInfo : IUnknown {
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT ORVANE_STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

// The calling thread's error information: SetErrorInfo replaces it (null
// clears it); GetErrorInfo hands it over and clears it, S_FALSE when none.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

// The browsing part of ITypeInfo and ITypeLib is all of them here.
using BrowsingTypeInfo = ITypeInfo;
using BrowsingTypeLib = ITypeLib;

}  // namespace orvane::platform
#endif

namespace orvane::platform {

// Names the runtime gives as macros in the Windows headers, as our constants.
inline constexpr DISPID kDispIdUnknown = -1;
inline constexpr DISPID kDispIdPropertyPut = -3;
inline constexpr MEMBERID kMemberIdNil = -1;

enum : WORD {
  kDispatchMethod = 0x1,
  kDispatchPropertyGet = 0x2,
  kDispatchPropertyPut = 0x4,
  kDispatchPropertyPutRef = 0x8,
};

enum : WORD {
  kParamFlagNone = 0,
  kParamFlagIn = 0x1,
  kParamFlagOut = 0x2,
  kParamFlagRetVal = 0x8,
};

// Frees the strings an EXCEPINFO holds and zeroes it.
void ClearExcepInfo(EXCEPINFO* info);

// Creates an error-information object with the given contents (texts may be
// null), reference count 1.
HRESULT CreateErrorInfo(const IID& iid, const OLECHAR* source, const OLECHAR* description,
                        const OLECHAR* helpFile, DWORD helpContext, IErrorInfo** out);

}  // namespace orvane::platform
