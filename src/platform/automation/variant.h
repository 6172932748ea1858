// Variants and safe arrays: the self-describing values that late-bound
// callers pass. A VARIANT is a plain struct as the runtime defines it; the
// caller owns what it holds and frees it with VariantClear.
#pragma once

#include <cstdint>

#include "platform/automation/bstr.h"
#include "platform/automation/hresult.h"
#include "platform/automation/unknown.h"

#if !defined(_WIN32)
namespace orvane::platform {

struct IDispatch;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using USHORT = std::uint16_t;
using OLE_COLOR = std::uint32_t;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_USERDEFINED = 29,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct SAFEARRAYBOUND {
  ULONG cElements = 0;
  LONG lLbound = 0;
};

// Element kinds the array must clean up when destroyed.
enum : USHORT {
  FADF_BSTR = 0x0100,
  FADF_UNKNOWN = 0x0200,
  FADF_DISPATCH = 0x0400,
  FADF_VARIANT = 0x0800,
};

// More dimensions than any caller of ours makes; bounds are kept in the order
// of the dimensions (1 first).
inline constexpr USHORT kMaxSafeArrayDims = 8;

struct SAFEARRAY {
  USHORT cDims = 0;
  USHORT fFeatures = 0;
  ULONG cbElements = 0;
  ULONG cLocks = 0;
  void* pvData = nullptr;
  VARTYPE vt = VT_EMPTY;  // element type, as SafeArrayGetVartype reports it
  SAFEARRAYBOUND rgsabound[kMaxSafeArrayDims]{};
};

struct VARIANT {
  VARTYPE vt;
  std::uint16_t wReserved1, wReserved2, wReserved3;
  union {
    std::int64_t llVal;
    std::uint64_t ullVal;
    LONG lVal;
    std::uint32_t ulVal;
    std::uint8_t bVal;
    std::int8_t cVal;
    std::int16_t iVal;
    std::uint16_t uiVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    std::uint8_t* pbVal;
    std::int16_t* piVal;
    LONG* plVal;
    std::int64_t* pllVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Copies and follows references, so dest holds a value of its own.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// The coercions a late-bound call makes: numbers between each other (with
// DISP_E_OVERFLOW outside the target's range, halves rounded to even), texts
// read as numbers (decimal, &H hex, &O octal) or as True/False, numbers and
// booleans formatted as text. Anything else is DISP_E_TYPEMISMATCH.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt);

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Element access by one index per dimension; copies in and out as VariantCopy does.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, const void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* value);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out);

}  // namespace orvane::platform
#endif

namespace orvane::platform {

inline constexpr VARIANT_BOOL kVariantTrue = -1;
inline constexpr VARIANT_BOOL kVariantFalse = 0;

// Flags of VariantChangeType.
inline constexpr USHORT kVariantNoValueProp = 0x1;
inline constexpr USHORT kVariantAlphaBool = 0x2;

// Owns one VARIANT and clears it on every path.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  Variant(const Variant& o) {
    VariantInit(&v_);
    VariantCopy(&v_, &o.v_);
  }
  Variant& operator=(const Variant& o) {
    if (this != &o) VariantCopy(&v_, &o.v_);
    return *this;
  }
  Variant(Variant&& o) noexcept : v_(o.v_) { VariantInit(&o.v_); }
  Variant& operator=(Variant&& o) noexcept {
    if (this != &o) {
      VariantClear(&v_);
      v_ = o.v_;
      VariantInit(&o.v_);
    }
    return *this;
  }
  ~Variant() { VariantClear(&v_); }

  static Variant I2(std::int16_t x) { return Make(VT_I2, [&](VARIANT& v) { v.iVal = x; }); }
  static Variant I4(LONG x) { return Make(VT_I4, [&](VARIANT& v) { v.lVal = x; }); }
  static Variant I8(std::int64_t x) { return Make(VT_I8, [&](VARIANT& v) { v.llVal = x; }); }
  static Variant R4(float x) { return Make(VT_R4, [&](VARIANT& v) { v.fltVal = x; }); }
  static Variant R8(double x) { return Make(VT_R8, [&](VARIANT& v) { v.dblVal = x; }); }
  static Variant Bool(bool x) {
    return Make(VT_BOOL, [&](VARIANT& v) { v.boolVal = x ? kVariantTrue : kVariantFalse; });
  }
  static Variant Str(std::u16string_view s) {
    return Make(VT_BSTR, [&](VARIANT& v) { v.bstrVal = SysAllocString(s); });
  }
  static Variant Null() { return Make(VT_NULL, [](VARIANT&) {}); }
  // Takes ownership of the array.
  static Variant Array(SAFEARRAY* psa) {
    VARTYPE et = VT_EMPTY;
    SafeArrayGetVartype(psa, &et);
    return Make(static_cast<VARTYPE>(VT_ARRAY | et), [&](VARIANT& v) { v.parray = psa; });
  }
  static Variant Bytes(const std::uint8_t* data, ULONG count);  // bounds 1..count

  VARIANT* get() { return &v_; }
  const VARIANT* get() const { return &v_; }
  VARIANT* out() {  // clears first, as an out-parameter expects
    VariantClear(&v_);
    return &v_;
  }
  VARTYPE vt() const { return v_.vt; }
  VARIANT Detach() {
    VARIANT v = v_;
    VariantInit(&v_);
    return v;
  }

 private:
  template <class F>
  static Variant Make(VARTYPE vt, F&& set) {
    Variant r;
    r.v_.vt = vt;
    set(r.v_);
    return r;
  }
  VARIANT v_;
};

}  // namespace orvane::platform
