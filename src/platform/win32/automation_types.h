// The automation runtime's names on Windows: the system's own types,
// interfaces and calls, brought into orvane::platform so that code above the
// platform says platform::VARIANT and gets the system's VARIANT here and our
// stand-in elsewhere. Only the headers under platform/automation/ include this.
//
// Names that are macros in these headers (status codes, VARIANT_TRUE,
// DISPATCH_METHOD, REFIID...) are not brought in: our code uses its own
// constants for them (platform/automation/hresult.h, variant.h, dispatch.h).
#pragma once

#ifndef _WIN32
#error "the Windows edge's automation types are for Windows builds only"
#endif

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>
#include <unknwn.h>

namespace orvane::platform {

// Scalars and texts. OLECHAR is wchar_t here: 16 bits, as char16_t, which our
// portable code uses for text (see OleChars and Utf16Chars in bstr.h).
using ::BOOL;
using ::BSTR;
using ::DISPID;
using ::DWORD;
using ::HREFTYPE;
using ::HRESULT;
using ::LCID;
using ::LONG;
using ::LPOLESTR;
using ::MEMBERID;
using ::OLE_COLOR;
using ::OLECHAR;
using ::SCODE;
using ::UINT;
using ::ULONG;
using ::USHORT;
using ::VARIANT_BOOL;
using ::VARTYPE;
using ::WORD;

using ::CLSID;
using ::GUID;
using ::IID;

// Strings, variants and safe arrays.
using ::SysAllocString;
using ::SysAllocStringLen;
using ::SysFreeString;
using ::SysStringByteLen;
using ::SysStringLen;

using ::SAFEARRAY;
using ::SAFEARRAYBOUND;
using ::VARIANT;
using ::VARIANTARG;
using enum ::VARENUM;

using ::SafeArrayAccessData;
using ::SafeArrayCopy;
using ::SafeArrayCreate;
using ::SafeArrayCreateVector;
using ::SafeArrayDestroy;
using ::SafeArrayGetDim;
using ::SafeArrayGetElemsize;
using ::SafeArrayGetElement;
using ::SafeArrayGetLBound;
using ::SafeArrayGetUBound;
using ::SafeArrayGetVartype;
using ::SafeArrayLock;
using ::SafeArrayPutElement;
using ::SafeArrayUnaccessData;
using ::SafeArrayUnlock;
using ::VariantClear;
using ::VariantInit;
// mingw-w64 declares the sources of these without const; they are only read.
inline HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  return ::VariantCopy(dest, const_cast<VARIANT*>(src));
}
inline HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  return ::VariantCopyInd(dest, const_cast<VARIANT*>(src));
}
inline HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
  return ::VariantChangeType(dest, const_cast<VARIANT*>(src), flags, vt);
}

// Late binding and type information.
using ::DISPPARAMS;
using ::ELEMDESC;
using ::EXCEPINFO;
using ::FUNCDESC;
using ::PARAMDESC;
using ::TLIBATTR;
using ::TYPEATTR;
using ::TYPEDESC;
using ::VARDESC;
using enum ::tagCALLCONV;
using enum ::tagFUNCKIND;
using enum ::tagINVOKEKIND;
using enum ::tagSYSKIND;
using enum ::tagTYPEFLAGS;
using enum ::tagTYPEKIND;
using enum ::tagVARKIND;
using ::CALLCONV;
using ::FUNCKIND;
using ::INVOKEKIND;
using ::SYSKIND;
using ::TYPEKIND;
using ::VARKIND;

// Interfaces and their identifiers.
using ::IClassFactory;
using ::IDispatch;
using ::IErrorInfo;
using ::IProvideClassInfo;
using ::ISupportErrorInfo;
using ::ITypeInfo;
using ::ITypeLib;
using ::IUnknown;
using ::IID_IClassFactory;
using ::IID_IDispatch;
using ::IID_IErrorInfo;
using ::IID_IProvideClassInfo;
using ::IID_ISupportErrorInfo;
using ::IID_ITypeInfo;
using ::IID_ITypeLib;
using ::IID_IUnknown;

// The calling thread's error information.
using ::GetErrorInfo;
using ::SetErrorInfo;

// The system's ITypeInfo and ITypeLib also bind, invoke and create through
// type information; our objects are for browsing only, so those calls answer
// E_NOTIMPL here and the objects implement the browsing part alone, as they
// do with the stand-in.
struct BrowsingTypeInfo : ::ITypeInfo {
  HRESULT STDMETHODCALLTYPE GetTypeComp(::ITypeComp** comp) override {
    if (comp) *comp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID, ::INVOKEKIND, BSTR*, BSTR*, WORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID, BSTR* mops) override {
    if (mops) *mops = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID, ::INVOKEKIND, PVOID* address) override {
    if (address) *address = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(::IUnknown*, REFIID, PVOID* object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }

 protected:
  ~BrowsingTypeInfo() = default;
};

struct BrowsingTypeLib : ::ITypeLib {
  HRESULT STDMETHODCALLTYPE GetTypeComp(::ITypeComp** comp) override {
    if (comp) *comp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE IsName(LPOLESTR, ULONG, BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindName(LPOLESTR, ULONG, ::ITypeInfo**, MEMBERID*, USHORT*) override {
    return E_NOTIMPL;
  }

 protected:
  ~BrowsingTypeLib() = default;
};

}  // namespace orvane::platform
