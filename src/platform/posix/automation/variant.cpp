// Variant life cycle and the coercions of late-bound calls.
#include "platform/automation/variant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/automation/dispatch.h"

namespace orvane::platform {

// Zeroes the whole union so no stale pointer remains, then marks the variant empty.
void VariantInit(VARIANT* v) {
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return status::kInvalidArg;
  // By-reference variants point at storage they do not own, so only the tag is reset. Arrays are
  // destroyed along with their elements; a locked array makes this fail and leaves v unchanged.
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      if (HRESULT hr = SafeArrayDestroy(v->parray); status::Failed(hr)) return hr;
    } else {
      switch (v->vt) {
        case VT_BSTR: SysFreeString(v->bstrVal); break;
        case VT_UNKNOWN: if (v->punkVal) v->punkVal->Release(); break;
        case VT_DISPATCH: if (v->pdispVal) v->pdispVal->Release(); break;
        default: break;
      }
    }
  }
  VariantInit(v);
  return status::kOk;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return status::kInvalidArg;
  // Copying onto itself returns at once, because clearing dest first would free what src holds.
  if (dest == src) return status::kOk;
  // The copy is built in tmp before dest is cleared, so dest keeps its old value when copying
  // fails. Scalars are already copied bitwise here; only owned kinds need a deep copy or a new
  // reference.
  VARIANT tmp = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      if (HRESULT hr = SafeArrayCopy(src->parray, &tmp.parray); status::Failed(hr)) return hr;
    } else if (src->vt == VT_BSTR && src->bstrVal) {
      tmp.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
      if (!tmp.bstrVal) return status::kOutOfMemory;
    } else if (src->vt == VT_UNKNOWN && src->punkVal) {
      src->punkVal->AddRef();
    } else if (src->vt == VT_DISPATCH && src->pdispVal) {
      src->pdispVal->AddRef();
    }
  }
  VariantClear(dest);
  *dest = tmp;
  return status::kOk;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return status::kInvalidArg;
  // Follows one level of reference and copies the target's value; a variant that is not by
  // reference is copied as it is.
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  const VARTYPE base = static_cast<VARTYPE>(src->vt & ~VT_BYREF);
  if (!src->byref) return status::kInvalidArg;
  // A reference to a variant is followed again, so chains of variant references resolve all the
  // way down.
  if (base == VT_VARIANT) return VariantCopyInd(dest, src->pvarVal);
  VARIANT v;
  VariantInit(&v);
  v.vt = base;
  if (base & VT_ARRAY) {
    // The array pointer is only borrowed here; VariantCopy below makes the owned copy.
    v.parray = *src->pparray;
  } else {
    switch (base) {
      case VT_I1: case VT_UI1: v.bVal = *src->pbVal; break;
      case VT_I2: case VT_UI2: case VT_BOOL: v.iVal = *src->piVal; break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4:
        // Four- and eight-byte kinds are copied as raw bytes, so integers, floats, currency and
        // dates share one path.
        std::memcpy(&v.lVal, src->byref, 4);
        break;
      case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE:
        std::memcpy(&v.llVal, src->byref, 8);
        break;
      case VT_BSTR: v.bstrVal = *src->pbstrVal; break;
      case VT_UNKNOWN: case VT_DISPATCH: v.punkVal = *src->ppunkVal; break;
      // Any other referenced type fails with kBadVarType.
      default: return status::kBadVarType;
    }
  }
  return VariantCopy(dest, &v);  // v borrows; the copy owns
}

namespace {

// A source value reduced to one of a few kinds, so each target type needs
// only one conversion per kind.
struct Scalar {
  // kOther marks sources without a scalar meaning, such as objects, arrays and unlisted types, and
  // every conversion refuses it.
  enum Kind { kEmpty, kNull, kInt, kUInt, kReal, kBool, kText, kOther } kind = kOther;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::u16string_view text;
};

Scalar Reduce(const VARIANT& v) {
  Scalar s;
  switch (v.vt) {
    case VT_EMPTY: s.kind = Scalar::kEmpty; break;
    case VT_NULL: s.kind = Scalar::kNull; break;
    case VT_I1: s.kind = Scalar::kInt; s.i = v.cVal; break;
    case VT_UI1: s.kind = Scalar::kInt; s.i = v.bVal; break;
    case VT_I2: s.kind = Scalar::kInt; s.i = v.iVal; break;
    case VT_UI2: s.kind = Scalar::kInt; s.i = v.uiVal; break;
    case VT_I4: case VT_INT: s.kind = Scalar::kInt; s.i = v.lVal; break;
    // Unsigned 32-bit values fit in int64, so they join kInt; only VT_UI8 needs kUInt.
    case VT_UI4: case VT_UINT: s.kind = Scalar::kInt; s.i = v.ulVal; break;
    case VT_I8: s.kind = Scalar::kInt; s.i = v.llVal; break;
    case VT_UI8: s.kind = Scalar::kUInt; s.u = v.ullVal; break;
    case VT_R4: s.kind = Scalar::kReal; s.d = v.fltVal; break;
    case VT_R8: s.kind = Scalar::kReal; s.d = v.dblVal; break;
    // True is held as -1, so True converted to an integer gives -1.
    case VT_BOOL: s.kind = Scalar::kBool; s.i = v.boolVal ? -1 : 0; break;
    // The view points into the variant's own string, so the Scalar must not outlive that variant.
    case VT_BSTR: s.kind = Scalar::kText; s.text = BstrView(v.bstrVal); break;
    default: break;
  }
  return s;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only ASCII letters are folded, by subtracting 32; every other character must match exactly.
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Reads a text as a number the way script engines do: blanks around it,
// decimal with optional fraction and exponent, or &H hex / &O octal.
bool ParseNumber(std::u16string_view text, Scalar* out) {
  std::string s;
  for (char16_t c : text) {
    // Any character beyond ASCII means the text is not a number.
    if (c > 0x7F) return false;
    s.push_back(static_cast<char>(c));
  }
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  // Blanks and tabs are trimmed at both ends, and text that is all blanks is not a number.
  s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
  // The prefix must be followed by at least one digit.
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    std::uint64_t u = 0;
    auto [p, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), u, base);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // Hex literals of up to 32 bits are signed 32-bit values, as in scripts.
    out->kind = Scalar::kInt;
    // So &HFFFFFFFF gives -1 and &H80000000 gives -2147483648, while &H100000000 stays 4294967296.
    out->i = u <= 0xFFFFFFFFu ? static_cast<std::int32_t>(static_cast<std::uint32_t>(u))
                              : static_cast<std::int64_t>(u);
    return true;
  }
  // from_chars refuses a leading plus, so it is skipped here; a minus is read by from_chars
  // itself. Trailing text, as in '12abc', makes the parse fail.
  std::size_t start = (s[0] == '+') ? 1 : 0;
  double d = 0;
  auto [p, ec] = std::from_chars(s.data() + start, s.data() + s.size(), d);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out->kind = Scalar::kReal;
  out->d = d;
  return true;
}

// The value as a whole number in [lo, hi], rounding halves to even.
HRESULT ToInteger(const Scalar& s, long double lo, long double hi, std::int64_t* i, std::uint64_t* u) {
  switch (s.kind) {
    // Empty converts to 0 for every integer target.
    case Scalar::kEmpty: *i = 0; *u = 0; return status::kOk;
    case Scalar::kBool:
    case Scalar::kInt:
      // Values out of range fail with kOverflow instead of wrapping, so True (-1) converted to
      // VT_UI1 fails.
      if (s.i < lo || s.i > hi) return status::kOverflow;
      *i = s.i;
      *u = static_cast<std::uint64_t>(s.i);
      return status::kOk;
    case Scalar::kUInt:
      // A uint64 is never below lo, so only the upper limit is checked.
      if (static_cast<long double>(s.u) > hi) return status::kOverflow;
      *i = static_cast<std::int64_t>(s.u);
      *u = s.u;
      return status::kOk;
    case Scalar::kReal: {
      if (std::isnan(s.d)) return status::kOverflow;
      // nearbyint follows the current rounding mode, which by default sends halves to even: 2.5
      // gives 2 and 3.5 gives 4.
      const double r = std::nearbyint(s.d);
      if (r < lo || r > hi) return status::kOverflow;
      // Non-negative results go through uint64, so a VT_UI8 value above the int64 maximum survives
      // intact in *u.
      if (r >= 0) {
        *u = static_cast<std::uint64_t>(r);
        *i = static_cast<std::int64_t>(*u);
      } else {
        *i = static_cast<std::int64_t>(r);
        *u = static_cast<std::uint64_t>(*i);
      }
      return status::kOk;
    }
    case Scalar::kText: {
      Scalar n;
      if (!ParseNumber(s.text, &n)) return status::kTypeMismatch;
      // Text is parsed and then converted like the number it spells: '&HFF' to VT_UI1 gives 255,
      // and ' 3.5 ' to VT_I4 gives 4.
      return ToInteger(n, lo, hi, i, u);
    }
    default: return status::kTypeMismatch;
  }
}

HRESULT ToReal(const Scalar& s, double* d) {
  switch (s.kind) {
    case Scalar::kEmpty: *d = 0; return status::kOk;
    case Scalar::kBool: case Scalar::kInt: *d = static_cast<double>(s.i); return status::kOk;
    case Scalar::kUInt: *d = static_cast<double>(s.u); return status::kOk;
    case Scalar::kReal: *d = s.d; return status::kOk;
    case Scalar::kText: {
      Scalar n;
      if (!ParseNumber(s.text, &n)) return status::kTypeMismatch;
      return ToReal(n, d);
    }
    default: return status::kTypeMismatch;
  }
}

HRESULT ToBool(const Scalar& s, bool* b) {
  // 'True' and 'False' in any letter case are accepted. Any other text must parse as a number,
  // with nonzero meaning true.
  if (s.kind == Scalar::kText) {
    if (EqualsNoCase(s.text, u"True")) { *b = true; return status::kOk; }
    if (EqualsNoCase(s.text, u"False")) { *b = false; return status::kOk; }
  }
  double d = 0;
  if (HRESULT hr = ToReal(s, &d); status::Failed(hr)) return hr;
  *b = d != 0;
  return status::kOk;
}

template <class T>
std::string Shortest(T value) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes the shortest text that reads back as the same value, so 0.1 gives '0.1'; if it
  // fails, the result is '0'.
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

HRESULT ToText(const Scalar& s, VARTYPE from, std::u16string* text) {
  std::string a;
  switch (s.kind) {
    case Scalar::kEmpty: break;
    case Scalar::kBool: a = s.i ? "True" : "False"; break;
    case Scalar::kInt: a = std::to_string(s.i); break;
    case Scalar::kUInt: a = std::to_string(s.u); break;
    case Scalar::kReal:
      // A VT_R4 source is printed as a float, so 0.1f gives '0.1' rather than the longer digits of
      // its widened double.
      a = from == VT_R4 ? Shortest(static_cast<float>(s.d)) : Shortest(s.d);
      break;
    // Text passes through unchanged, and Empty gives an empty string.
    case Scalar::kText: *text = std::u16string(s.text); return status::kOk;
    default: return status::kTypeMismatch;
  }
  *text = Utf8ToUtf16(a);
  return status::kOk;
}

struct IntRange {
  long double lo, hi;
};

bool IntegerRange(VARTYPE vt, IntRange* r) {
  switch (vt) {
    case VT_I1: *r = {-128.0L, 127.0L}; return true;
    case VT_UI1: *r = {0.0L, 255.0L}; return true;
    case VT_I2: *r = {-32768.0L, 32767.0L}; return true;
    case VT_UI2: *r = {0.0L, 65535.0L}; return true;
    case VT_I4: case VT_INT: *r = {-2147483648.0L, 2147483647.0L}; return true;
    // VT_INT and VT_UINT take the 32-bit ranges, and VT_ERROR takes the unsigned one.
    case VT_UI4: case VT_UINT: case VT_ERROR: *r = {0.0L, 4294967295.0L}; return true;
    case VT_I8: *r = {-9223372036854775808.0L, 9223372036854775807.0L}; return true;
    case VT_UI8: *r = {0.0L, 18446744073709551615.0L}; return true;
    default: return false;
  }
}

}  // namespace

// The flags argument is ignored. The source is first dereferenced into a private copy, so the
// result never shares storage with src.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t, VARTYPE vt) {
  if (!dest || !src) return status::kInvalidArg;
  VARIANT value;
  VariantInit(&value);
  if (HRESULT hr = VariantCopyInd(&value, src); status::Failed(hr)) return hr;
  // When the dereferenced type already matches, that copy itself becomes the result, including for
  // arrays and objects.
  if (value.vt == vt) {
    VariantClear(dest);
    *dest = value;
    return status::kOk;
  }
  const Scalar s = Reduce(value);
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = status::kOk;
  IntRange range;
  // Null, objects, arrays and unlisted types fail with kTypeMismatch, as do array and by-reference
  // targets.
  if (s.kind == Scalar::kNull || s.kind == Scalar::kOther || (vt & (VT_ARRAY | VT_BYREF))) {
    hr = status::kTypeMismatch;
  } else if (IntegerRange(vt, &range)) {
    std::int64_t i = 0;
    std::uint64_t u = 0;
    hr = ToInteger(s, range.lo, range.hi, &i, &u);
    if (status::Succeeded(hr)) {
      result.vt = vt;
      // The checked value goes into the union member of its width, and signed and unsigned targets
      // of one width share the bits; -1 to VT_I2 stores 0xFFFF.
      if (vt == VT_UI8) result.ullVal = u;
      else if (vt == VT_I8) result.llVal = i;
      else if (vt == VT_I1 || vt == VT_UI1) result.bVal = static_cast<std::uint8_t>(i);
      else if (vt == VT_I2 || vt == VT_UI2) result.uiVal = static_cast<std::uint16_t>(i);
      else result.ulVal = static_cast<std::uint32_t>(i);
    }
  } else if (vt == VT_R4 || vt == VT_R8) {
    double d = 0;
    hr = ToReal(s, &d);
    // VT_R4 refuses finite values beyond the largest float rather than turning them into infinity;
    // infinities and NaN pass through.
    if (status::Succeeded(hr) && vt == VT_R4 && std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38)
      hr = status::kOverflow;
    if (status::Succeeded(hr)) {
      result.vt = vt;
      if (vt == VT_R4) result.fltVal = static_cast<float>(d);
      else result.dblVal = d;
    }
  } else if (vt == VT_BOOL) {
    bool b = false;
    hr = ToBool(s, &b);
    if (status::Succeeded(hr)) {
      result.vt = VT_BOOL;
      result.boolVal = b ? kVariantTrue : kVariantFalse;
    }
  } else if (vt == VT_BSTR) {
    std::u16string text;
    hr = ToText(s, value.vt, &text);
    if (status::Succeeded(hr)) {
      result.vt = VT_BSTR;
      result.bstrVal = SysAllocString(std::u16string_view(text));
      if (!result.bstrVal) hr = status::kOutOfMemory;
    }
  } else if (vt == VT_EMPTY) {
    // Converting to VT_EMPTY succeeds for any reducible source and drops its value.
    result.vt = VT_EMPTY;
  } else {
    hr = status::kBadVarType;
  }
  // The private copy is released on success and failure alike. dest is only touched after success,
  // so a failed conversion leaves it unchanged.
  VariantClear(&value);
  if (status::Failed(hr)) return hr;
  VariantClear(dest);
  *dest = result;
  return status::kOk;
}

}  // namespace orvane::platform
