// Safe arrays: a header with bounds and a lock count over one block of
// elements, in the order of the first dimension fastest.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"

namespace orvane::platform {

namespace {

// Bytes per element for the supported element types. The value 0 marks an unsupported type, which
// SafeArrayCreate refuses.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_INT: case VT_UINT: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

// These flags mark the element types that own resources. Clearing, putting, getting and copying
// choose how to treat elements from these flags, not from vt.
USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
  }
}

// Number of elements, or nothing when it does not fit in memory's measure.
bool ElementCount(const SAFEARRAY* psa, std::size_t* count) {
  // Multiplies the counts of all dimensions, so a zero count anywhere gives zero elements. The
  // check before each product refuses totals that would overflow size_t.
  std::size_t n = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const std::size_t c = psa->rgsabound[d].cElements;
    if (c != 0 && n > std::numeric_limits<std::size_t>::max() / c) return false;
    n *= c;
  }
  *count = n;
  return true;
}

void ClearElements(SAFEARRAY* psa) {
  std::size_t n = 0;
  // There is nothing to release when the block is absent, as for a zero-element array, or when the
  // count cannot be formed.
  if (!psa->pvData || !ElementCount(psa, &n)) return;
  if (psa->fFeatures & FADF_BSTR) {
    auto* p = static_cast<BSTR*>(psa->pvData);
    // Each slot is nulled as it is released, so clearing again releases nothing twice.
    for (std::size_t i = 0; i < n; ++i) SysFreeString(std::exchange(p[i], nullptr));
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* p = static_cast<IUnknown**>(psa->pvData);
    for (std::size_t i = 0; i < n; ++i)
      if (IUnknown* u = std::exchange(p[i], nullptr)) u->Release();
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* p = static_cast<VARIANT*>(psa->pvData);
    for (std::size_t i = 0; i < n; ++i) VariantClear(&p[i]);
  }
}

// Offset of an element, or nothing for an index outside the bounds.
bool ElementOffset(const SAFEARRAY* psa, const LONG* indices, std::size_t* offset) {
  // The first dimension runs fastest, so each relative index is multiplied by the product of the
  // counts before it. For bounds {3 from 1} and {4 from 0} with indices (2, 1), the result is (2 -
  // 1) * 1 + 1 * 3 = 4 elements, then multiplied by cbElements.
  std::size_t pos = 0, stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const auto& b = psa->rgsabound[d];
    // The difference is taken in 64 bits, so lower bounds near the LONG limits cannot overflow it.
    const std::int64_t rel = std::int64_t{indices[d]} - b.lLbound;
    if (rel < 0 || rel >= static_cast<std::int64_t>(b.cElements)) return false;
    pos += static_cast<std::size_t>(rel) * stride;
    stride *= b.cElements;
  }
  *offset = pos * psa->cbElements;
  return true;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds) {
  const ULONG size = ElementSize(vt);
  // All bounds are copied into a header allocated at sizeof(SAFEARRAY), so cDims is capped at
  // kMaxSafeArrayDims.
  if (size == 0 || cDims == 0 || cDims > kMaxSafeArrayDims || !bounds) return nullptr;
  // calloc leaves cLocks at 0 and pvData null.
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!psa) return nullptr;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FeaturesOf(vt);
  psa->cbElements = size;
  psa->vt = vt;
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[d] = bounds[d];
  std::size_t n = 0;
  // Both the element count and count times element size must fit in size_t.
  if (!ElementCount(psa, &n) || n > std::numeric_limits<std::size_t>::max() / size) {
    std::free(psa);
    return nullptr;
  }
  // An array with zero elements keeps pvData null.
  if (n > 0) {
    psa->pvData = std::calloc(n, size);  // zeroed: null strings, empty variants
    if (!psa->pvData) {
      std::free(psa);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  const SAFEARRAYBOUND b{count, lowerBound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return status::kOk;
  // A locked array is left intact and the call fails, so data handed out by SafeArrayAccessData
  // stays valid.
  if (psa->cLocks > 0) return status::kArrayIsLocked;
  // Owned strings, interfaces and variants are released before their block is freed.
  ClearElements(psa);
  std::free(psa->pvData);
  std::free(psa);
  return status::kOk;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt) {
  if (!psa || !vt) return status::kInvalidArg;
  *vt = psa->vt;
  return status::kOk;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
  if (!psa || !bound) return status::kInvalidArg;
  if (dim < 1 || dim > psa->cDims) return status::kBadIndex;
  *bound = psa->rgsabound[dim - 1].lLbound;
  return status::kOk;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
  if (!psa || !bound) return status::kInvalidArg;
  if (dim < 1 || dim > psa->cDims) return status::kBadIndex;
  const auto& b = psa->rgsabound[dim - 1];
  *bound = static_cast<LONG>(std::int64_t{b.lLbound} + b.cElements - 1);
  return status::kOk;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return status::kInvalidArg;
  // Locks nest: each Lock or AccessData needs its own Unlock or UnaccessData before
  // SafeArrayDestroy will succeed.
  ++psa->cLocks;
  return status::kOk;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return status::kInvalidArg;
  // Unlocking an array that is not locked fails instead of wrapping the count.
  if (psa->cLocks == 0) return status::kUnexpected;
  --psa->cLocks;
  return status::kOk;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data) {
  if (!psa || !data) return status::kInvalidArg;
  ++psa->cLocks;
  *data = psa->pvData;
  return status::kOk;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, const void* value) {
  if (!psa || !indices || !value) return status::kInvalidArg;
  std::size_t off = 0;
  if (!ElementOffset(psa, indices, &off)) return status::kBadIndex;
  void* slot = static_cast<std::uint8_t*>(psa->pvData) + off;
  if (psa->fFeatures & FADF_BSTR) {
    auto* s = static_cast<BSTR*>(slot);
    // For string arrays, `value` is the BSTR itself rather than a pointer to it, and its length
    // prefix decides how much is copied. The copy is made before the old string is freed, so
    // storing the same string again works.
    BSTR src = const_cast<BSTR>(static_cast<const OLECHAR*>(value));
    BSTR copy = SysAllocStringLen(src, SysStringLen(src));
    if (!copy) return status::kOutOfMemory;
    SysFreeString(*s);
    *s = copy;
  } else if (psa->fFeatures & FADF_VARIANT) {
    // VariantCopy releases the old element and stores a deep copy of the new one.
    return VariantCopy(static_cast<VARIANT*>(slot), static_cast<const VARIANT*>(value));
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* u = static_cast<IUnknown**>(slot);
    auto* src = const_cast<IUnknown*>(static_cast<const IUnknown*>(value));
    // AddRef comes first, so storing the pointer that is already there does not drop it to zero.
    if (src) src->AddRef();
    if (*u) (*u)->Release();
    *u = src;
  } else {
    // Plain types are copied as cbElements raw bytes from `value`.
    std::memcpy(slot, value, psa->cbElements);
  }
  return status::kOk;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* value) {
  if (!psa || !indices || !value) return status::kInvalidArg;
  std::size_t off = 0;
  if (!ElementOffset(psa, indices, &off)) return status::kBadIndex;
  void* slot = static_cast<std::uint8_t*>(psa->pvData) + off;
  if (psa->fFeatures & FADF_BSTR) {
    // Here `value` points to a BSTR variable that receives a new copy, which the caller owns.
    BSTR s = *static_cast<BSTR*>(slot);
    *static_cast<BSTR*>(value) = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* out = static_cast<VARIANT*>(value);
    // The out variant is initialised first, so VariantCopy never clears whatever the caller's
    // memory held.
    VariantInit(out);
    return VariantCopy(out, static_cast<const VARIANT*>(slot));
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* u = *static_cast<IUnknown**>(slot);
    if (u) u->AddRef();
    *static_cast<IUnknown**>(value) = u;
  } else {
    std::memcpy(value, slot, psa->cbElements);
  }
  return status::kOk;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out) {
  if (!out) return status::kInvalidArg;
  *out = nullptr;
  if (!psa) return status::kOk;
  // The copy gets the same type, dimensions and bounds, and its zeroed block then receives each
  // element one by one.
  SAFEARRAY* copy = SafeArrayCreate(psa->vt, psa->cDims, psa->rgsabound);
  if (!copy) return status::kOutOfMemory;
  std::size_t n = 0;
  ElementCount(psa, &n);
  if (psa->fFeatures & FADF_BSTR) {
    auto* from = static_cast<BSTR*>(psa->pvData);
    auto* to = static_cast<BSTR*>(copy->pvData);
    for (std::size_t i = 0; i < n; ++i)
      to[i] = from[i] ? SysAllocStringLen(from[i], SysStringLen(from[i])) : nullptr;
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* from = static_cast<VARIANT*>(psa->pvData);
    auto* to = static_cast<VARIANT*>(copy->pvData);
    for (std::size_t i = 0; i < n; ++i) VariantCopy(&to[i], &from[i]);
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* from = static_cast<IUnknown**>(psa->pvData);
    auto* to = static_cast<IUnknown**>(copy->pvData);
    for (std::size_t i = 0; i < n; ++i)
      if ((to[i] = from[i])) to[i]->AddRef();
  } else if (n > 0) {
    std::memcpy(copy->pvData, psa->pvData, n * psa->cbElements);
  }
  *out = copy;
  return status::kOk;
}

Variant Variant::Bytes(const std::uint8_t* data, ULONG count) {
  // Creates a one-dimensional byte array with lower bound 1. If allocation fails, the result is an
  // empty Variant.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 1, count);
  if (!psa) return Variant();
  if (count > 0) std::memcpy(psa->pvData, data, count);
  return Array(psa);
}

}  // namespace orvane::platform
