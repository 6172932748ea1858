// Automation strings: UTF-16, length-prefixed, allocated by the runtime. A null
// BSTR and a BSTR of length 0 are different values that every reader treats as
// the same empty text; a failing member hands back the null one.
//
// Our code holds text as char16_t (std::u16string); the runtime's character,
// OLECHAR, is char16_t in the stand-in and wchar_t on Windows, 16 bits both.
// Text crosses between the two only through the helpers below: BstrView and
// Utf16Chars read the runtime's characters as ours, OleChars hands ours to
// the runtime, and BstrToUtf8 / BstrFromUtf8 convert to and from UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text_encoding.h"

#if defined(_WIN32)
#include "platform/win32/automation_types.h"
#else
namespace orvane::platform {

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using UINT = std::uint32_t;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: zero-filled
void SysFreeString(BSTR s);
UINT SysStringLen(BSTR s);       // 0 for null
UINT SysStringByteLen(BSTR s);   // 0 for null

}  // namespace orvane::platform
#endif

namespace orvane::platform {

static_assert(sizeof(OLECHAR) == sizeof(char16_t), "the runtime's characters are UTF-16 units");

// The runtime's characters as ours and back: the same 16-bit units.
inline const char16_t* Utf16Chars(const OLECHAR* s) { return reinterpret_cast<const char16_t*>(s); }
inline const OLECHAR* OleChars(const char16_t* s) { return reinterpret_cast<const OLECHAR*>(s); }
inline OLECHAR* OleChars(char16_t* s) { return reinterpret_cast<OLECHAR*>(s); }

// A NUL-terminated OLECHAR text as ours; empty for null.
inline std::u16string_view OleTextView(const OLECHAR* s) {
  return s ? std::u16string_view(Utf16Chars(s)) : std::u16string_view();
}
// View of a BSTR's characters (embedded NULs included); empty for null.
inline std::u16string_view BstrView(BSTR s) { return {Utf16Chars(s), SysStringLen(s)}; }
// A new BSTR with a copy of the text; null when out of memory.
inline BSTR SysAllocString(std::u16string_view text) {
  return SysAllocStringLen(OleChars(text.data()), static_cast<UINT>(text.size()));
}

// UTF-8 across the boundary: a null BSTR reads as empty text.
inline std::string BstrToUtf8(BSTR s) { return Utf16ToUtf8(BstrView(s)); }
inline BSTR BstrFromUtf8(std::string_view utf8) {
  return SysAllocString(std::u16string_view(Utf8ToUtf16(utf8)));
}

// Owns one BSTR and frees it on every path.
class BString {
 public:
  BString() = default;
  explicit BString(std::u16string_view text) : s_(SysAllocString(text)) {}
  static BString Attach(BSTR s) {
    BString b;
    b.s_ = s;
    return b;
  }
  BString(const BString&) = delete;
  BString& operator=(const BString&) = delete;
  BString(BString&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  BString& operator=(BString&& o) noexcept {
    if (this != &o) {
      SysFreeString(s_);
      s_ = std::exchange(o.s_, nullptr);
    }
    return *this;
  }
  ~BString() { SysFreeString(s_); }

  BSTR get() const { return s_; }
  BSTR* out() {  // frees the current string first, as an out-parameter expects
    SysFreeString(std::exchange(s_, nullptr));
    return &s_;
  }
  BSTR Detach() { return std::exchange(s_, nullptr); }
  bool IsNull() const { return s_ == nullptr; }
  std::u16string_view view() const { return BstrView(s_); }
  std::string Utf8() const { return BstrToUtf8(s_); }

 private:
  BSTR s_ = nullptr;
};

}  // namespace orvane::platform
