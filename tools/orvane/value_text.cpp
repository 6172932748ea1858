/*
 * Turns a result VARIANT into the text the client prints, or into raw bytes when it is a byte
 * array. Both functions look through a by-reference array with ArrayOf. Arrays are shown by their
 * element count over all dimensions rather than by their contents. Other values are converted to
 * text by VariantChangeType, with Empty, Null and booleans spelled out.
 */
#include "value_text.h"

#include <cstring>

namespace orvane::cli {

using namespace platform;

namespace {
SAFEARRAY* ArrayOf(const VARIANT& v) {
  if (!(v.vt & VT_ARRAY)) return nullptr;
  return (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
}

std::size_t ElementCount(SAFEARRAY* psa) {
  // An array with no dimensions counts 0 elements, and a 2x3 array counts 6.
  std::size_t n = psa->cDims ? 1 : 0;
  for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
  return n;
}
}  // namespace

bool ByteArrayContents(const VARIANT& v, std::vector<std::uint8_t>* bytes) {
  SAFEARRAY* psa = ArrayOf(v);
  if (!psa || (v.vt & VT_TYPEMASK) != VT_UI1) return false;
  const std::size_t n = ElementCount(psa);
  bytes->resize(n);
  void* data = nullptr;
  SafeArrayAccessData(psa, &data);
  if (n) std::memcpy(bytes->data(), data, n);
  SafeArrayUnaccessData(psa);
  return true;
}

std::string ValueText(const VARIANT& v) {
  if (SAFEARRAY* psa = ArrayOf(v)) {
    const std::size_t n = ElementCount(psa);
    std::string text = std::to_string(n);
    text.insert(text.begin(), '<');
    text.append((v.vt & VT_TYPEMASK) == VT_UI1 ? " bytes>" : " elements>");
    return text;
  }
  switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY: return "";
    case VT_NULL: return "Null";
    case VT_BOOL: {
      const VARIANT_BOOL b = (v.vt & VT_BYREF) ? *v.pboolVal : v.boolVal;
      return b ? "True" : "False";
    }
    default: break;
  }
  Variant text;
  if (status::Failed(VariantChangeType(text.get(), &v, 0, VT_BSTR))) return "<value>";
  return BstrToUtf8(text.get()->bstrVal);
}

}  // namespace orvane::cli
