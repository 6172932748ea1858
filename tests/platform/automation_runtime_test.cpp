// The automation runtime stand-in: identifiers, strings, variants and their
// coercions, safe arrays, and per-thread error information.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/automation/dispatch.h"

namespace orvane::platform {
namespace {

// Lowercase digits without braces parse. Refused: empty text, a digit short, a space for a hyphen,
// a non-hex digit, and parentheses.
TEST(Guid, ParsesAndFormatsTheRegistryForm) {
  constexpr GUID g = MakeGuid("{2DDAF09A-7C3C-4AC8-8DF3-03D7138A081C}");
  EXPECT_EQ(g.Data1, 0x2DDAF09Au);
  EXPECT_EQ(g.Data4[7], 0x1C);
  EXPECT_EQ(FormatGuid(g), "{2DDAF09A-7C3C-4AC8-8DF3-03D7138A081C}");
  EXPECT_EQ(ParseGuid("2ddaf09a-7c3c-4ac8-8df3-03d7138a081c"), g);
  for (const char* bad : {"", "{2DDAF09A-7C3C-4AC8-8DF3-03D7138A081}", "{2DDAF09A 7C3C-4AC8-8DF3-03D7138A081C}",
                          "{2DDAF09A-7C3C-4AC8-8DF3-03D7138A081G}", "(2DDAF09A-7C3C-4AC8-8DF3-03D7138A081C)"})
    EXPECT_FALSE(ParseGuid(bad).has_value()) << bad;
}

// Attach takes ownership of the allocated string without copying it.
TEST(Bstr, NullAndEmptyAreDifferentValuesOfLengthZero) {
  BString empty(u"");
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(SysStringLen(empty.get()), 0u);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  const char16_t with_nul[] = {u'a', u'\0', u'b'};
  BString s = BString::Attach(SysAllocStringLen(with_nul, 3));
  EXPECT_EQ(SysStringLen(s.get()), 3u);
  // Byte length counts two bytes per UTF-16 unit, so 3 units give 6.
  EXPECT_EQ(SysStringByteLen(s.get()), 6u);
  EXPECT_EQ(s.get()[3], u'\0');  // terminated after its length
  EXPECT_EQ(s.view(), std::u16string_view(with_nul, 3));
}

TEST(Bstr, Utf8RoundTripKeepsSurrogatePairsAndReplacesBadBytes) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), std::u16string(u"a\u00E9\U0001F600"));
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  // A stray byte becomes U+FFFD and the following text decodes normally; an unpaired surrogate is
  // replaced on output rather than encoded.
  EXPECT_EQ(Utf8ToUtf16("\xFF" "a"), std::u16string(u"\uFFFDa"));
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), std::u16string(u"\uFFFD"));  // overlong NUL is no NUL
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

// What crosses the boundary: BSTRs with embedded NULs, the null BSTR as empty
// text, NUL-terminated names, each kept whole both ways.
TEST(Bstr, TextCrossesTheBoundaryWholeBothWays) {
  // The explicit length 8 keeps the embedded NUL, which a plain char pointer would end at. The
  // result has 5 units: x, NUL, the accented letter, and a surrogate pair.
  BString s = BString::Attach(BstrFromUtf8(std::string("x\0\xC3\xA9\xF0\x9F\x98\x80", 8)));
  ASSERT_FALSE(s.IsNull());
  EXPECT_EQ(s.view(), std::u16string_view(u"x\0\u00E9\U0001F600", 5));
  EXPECT_EQ(BstrToUtf8(s.get()), std::string("x\0\xC3\xA9\xF0\x9F\x98\x80", 8));
  EXPECT_EQ(BstrToUtf8(nullptr), "");
  EXPECT_TRUE(BstrView(nullptr).empty());
  EXPECT_FALSE(BString::Attach(BstrFromUtf8("")).IsNull());  // empty, not null
  EXPECT_TRUE(OleTextView(nullptr).empty());
  std::u16string name = u"Name\u00E9";
  EXPECT_EQ(OleTextView(OleChars(name.data())), name);
  EXPECT_EQ(Utf16Chars(OleChars(name.c_str())), name.c_str());
}

// number is checked for numeric targets, and text is checked when it is non-null.
struct Coercion {
  Variant from;
  VARTYPE to;
  HRESULT hr;
  double number;       // expected value for numeric targets
  const char16_t* text;  // expected text for BSTR targets
};

// Reads the union member that vt selects; VT_BOOL gives -1 for true, and any other type gives NaN,
// which no EXPECT_DOUBLE_EQ matches.
double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_UI1: return v.bVal;
    case VT_UI4: return v.ulVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_BOOL: return v.boolVal;
    default: return NAN;
  }
}

TEST(Variant, ChangeTypeCoercesAsLateBoundCallsDo) {
  // Rounding goes to the nearest value with halves to even: 1.5 gives 2 and 2.5 gives 2.
  // &HFFFFFFFF wraps to -1 as a 32-bit pattern. 3e9, 70000 and 1e39 exceed VT_I4, VT_I2 and float.
  // Empty converts to 0 or empty text, Null fails, and any non-zero value becomes -1.
  const Coercion cases[] = {
      {Variant::Str(u"12"), VT_I4, status::kOk, 12, nullptr},
      {Variant::Str(u" -7 "), VT_I4, status::kOk, -7, nullptr},
      {Variant::Str(u"&HFF"), VT_I4, status::kOk, 255, nullptr},
      {Variant::Str(u"&HFFFFFFFF"), VT_I4, status::kOk, -1, nullptr},
      {Variant::Str(u"&O17"), VT_I4, status::kOk, 15, nullptr},
      {Variant::Str(u"1.5"), VT_I4, status::kOk, 2, nullptr},
      {Variant::R8(2.5), VT_I4, status::kOk, 2, nullptr},  // halves go to the even neighbour
      {Variant::R8(-3.5), VT_I4, status::kOk, -4, nullptr},
      {Variant::Str(u"abc"), VT_I4, status::kTypeMismatch, 0, nullptr},
      {Variant::Str(u""), VT_I4, status::kTypeMismatch, 0, nullptr},
      {Variant::R8(3e9), VT_I4, status::kOverflow, 0, nullptr},
      {Variant::I4(70000), VT_I2, status::kOverflow, 0, nullptr},
      {Variant::I4(-1), VT_UI1, status::kOverflow, 0, nullptr},
      {Variant::Bool(true), VT_I4, status::kOk, -1, nullptr},
      {Variant(), VT_I4, status::kOk, 0, nullptr},
      {Variant::Null(), VT_I4, status::kTypeMismatch, 0, nullptr},
      {Variant::R8(1e39), VT_R4, status::kOverflow, 0, nullptr},
      {Variant::Str(u"2.25"), VT_R4, status::kOk, 2.25, nullptr},
      {Variant::I4(5), VT_I8, status::kOk, 5, nullptr},
      {Variant::Str(u"true"), VT_BOOL, status::kOk, -1, nullptr},
      {Variant::Str(u"0"), VT_BOOL, status::kOk, 0, nullptr},
      {Variant::I4(3), VT_BOOL, status::kOk, -1, nullptr},
      {Variant::R4(1.1f), VT_BSTR, status::kOk, 0, u"1.1"},
      {Variant::I4(-42), VT_BSTR, status::kOk, 0, u"-42"},
      {Variant::Bool(false), VT_BSTR, status::kOk, 0, u"False"},
      {Variant(), VT_BSTR, status::kOk, 0, u""},
      {Variant::Bytes(nullptr, 0), VT_I4, status::kTypeMismatch, 0, nullptr},
  };
  int row = 0;
  for (const Coercion& c : cases) {
    Variant out;
    EXPECT_EQ(VariantChangeType(out.get(), c.from.get(), 0, c.to), c.hr) << "row " << row;
    if (c.hr == status::kOk) {
      EXPECT_EQ(out.vt(), c.to) << "row " << row;
      if (c.text)
        EXPECT_EQ(BstrView(out.get()->bstrVal), std::u16string_view(c.text)) << "row " << row;
      else
        EXPECT_DOUBLE_EQ(NumberOf(*out.get()), c.number) << "row " << row;
    } else {
      EXPECT_EQ(out.vt(), VT_EMPTY) << "a failed coercion leaves the target alone, row " << row;
    }
    ++row;
  }
}

// Copying duplicates the SAFEARRAY, so writing to the copy leaves the original's first byte at 1.
TEST(Variant, CopyIsDeepAndCopyIndFollowsReferences) {
  const std::uint8_t bytes[] = {1, 2, 3};
  Variant a = Variant::Bytes(bytes, 3);
  Variant b = a;
  ASSERT_NE(b.get()->parray, a.get()->parray);
  static_cast<std::uint8_t*>(b.get()->parray->pvData)[0] = 9;
  EXPECT_EQ(static_cast<std::uint8_t*>(a.get()->parray->pvData)[0], 1);

  // outer refers to ref, which refers to target. VariantCopyInd follows both levels to a plain
  // VT_I4 of 77, and VariantChangeType dereferences the same chain.
  LONG target = 77;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &target;
  VARIANT outer;
  VariantInit(&outer);
  outer.vt = VT_BYREF | VT_VARIANT;
  outer.pvarVal = &ref;
  Variant plain;
  ASSERT_EQ(VariantCopyInd(plain.get(), &outer), status::kOk);
  EXPECT_EQ(plain.vt(), VT_I4);
  EXPECT_EQ(plain.get()->lVal, 77);
  Variant text;
  EXPECT_EQ(VariantChangeType(text.get(), &outer, 0, VT_BSTR), status::kOk);
  EXPECT_EQ(BstrView(text.get()->bstrVal), u"77");
}

// Lower bound 1 and 4 elements give an upper bound of 4; dimension 2 does not exist.
TEST(SafeArray, VectorBoundsLocksAndElements) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 1, 4);
  ASSERT_NE(psa, nullptr);
  LONG lo = 0, hi = 0;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lo), status::kOk);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), status::kOk);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &hi), status::kBadIndex);
  void* data = nullptr;
  // AccessData locks the array. A second UnaccessData, with no lock left, reports kUnexpected.
  ASSERT_EQ(SafeArrayAccessData(psa, &data), status::kOk);
  EXPECT_EQ(SafeArrayDestroy(psa), status::kArrayIsLocked);  // still usable afterwards
  static_cast<std::uint8_t*>(data)[3] = 0xAB;
  EXPECT_EQ(SafeArrayUnaccessData(psa), status::kOk);
  EXPECT_EQ(SafeArrayUnaccessData(psa), status::kUnexpected);
  std::uint8_t got = 0;
  // Element indexes are absolute, so 4 is the last element, and 0 and 5 both lie outside the
  // bounds 1 to 4.
  const LONG four = 4, five = 5, zero = 0;
  EXPECT_EQ(SafeArrayGetElement(psa, &four, &got), status::kOk);
  EXPECT_EQ(got, 0xAB);
  EXPECT_EQ(SafeArrayGetElement(psa, &five, &got), status::kBadIndex);
  EXPECT_EQ(SafeArrayGetElement(psa, &zero, &got), status::kBadIndex);
  EXPECT_EQ(SafeArrayDestroy(psa), status::kOk);

  SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 1, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SafeArrayGetUBound(empty, 1, &hi), status::kOk);
  EXPECT_EQ(hi, 0);  // upper = lower - 1
  SafeArrayDestroy(empty);
}

// PutElement stores its own copy of the string, so the value read back holds a different BSTR.
TEST(SafeArray, ArraysOfVariantsAndStringsOwnTheirElements) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  ASSERT_NE(psa, nullptr);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), status::kOk);
  EXPECT_EQ(vt, VT_VARIANT);
  Variant s = Variant::Str(u"held");
  const LONG one = 1;
  ASSERT_EQ(SafeArrayPutElement(psa, &one, s.get()), status::kOk);
  Variant back;
  ASSERT_EQ(SafeArrayGetElement(psa, &one, back.get()), status::kOk);
  EXPECT_EQ(BstrView(back.get()->bstrVal), u"held");
  EXPECT_NE(back.get()->bstrVal, s.get()->bstrVal);
  Variant holder = Variant::Array(psa);  // frees the element strings with the array
  EXPECT_EQ(holder.vt(), VT_ARRAY | VT_VARIANT);

  // A VT_BSTR array holding one string must also destroy with kOk while text still owns its own.
  SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 1);
  const LONG zero = 0;
  BString text(u"x");
  ASSERT_EQ(SafeArrayPutElement(strings, &zero, text.get()), status::kOk);
  EXPECT_EQ(SafeArrayDestroy(strings), status::kOk);
}

TEST(SafeArray, RefusesSizesThatCannotExist) {
  // Two dimensions of 0xFFFFFFFF elements overflow any element count; zero dimensions and VT_NULL
  // elements are refused too.
  const SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 0, huge), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, huge), nullptr);
}

TEST(ErrorInfo, BelongsToTheThreadAndIsHandedOverOnce) {
  constexpr IID iid = MakeGuid("{2DDAF09A-7C3C-4AC8-8DF3-03D7138A081C}");
  IErrorInfo* info = nullptr;
  ASSERT_EQ(CreateErrorInfo(iid, u"src", u"went wrong", nullptr, 0, &info), status::kOk);
  // SetErrorInfo keeps its own reference, so the creator's Release leaves the object alive for
  // this thread.
  SetErrorInfo(0, info);
  info->Release();

  bool other_thread_saw_one = true;
  // A new thread has no error info set, so GetErrorInfo there does not return kOk.
  std::thread([&] {
    IErrorInfo* none = nullptr;
    other_thread_saw_one = GetErrorInfo(0, &none) == status::kOk;
  }).join();
  EXPECT_FALSE(other_thread_saw_one);

  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), status::kOk);
  BString description, source;
  GUID guid;
  got->GetDescription(description.out());
  got->GetSource(source.out());
  got->GetGUID(&guid);
  EXPECT_EQ(description.view(), u"went wrong");
  EXPECT_EQ(source.view(), u"src");
  EXPECT_EQ(guid, iid);
  // GetErrorInfo hands the object over and clears the slot, so the second call gets kFalse and a
  // null pointer.
  got->Release();
  IErrorInfo* again = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &again), status::kFalse);
  EXPECT_EQ(again, nullptr);
}

}  // namespace
}  // namespace orvane::platform
