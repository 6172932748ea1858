// Automation strings: UTF-16, length-prefixed, allocated by the runtime. A null
// BSTR and a BSTR of length 0 are different values that every reader treats as
// the same empty text; a failing member hands back the null one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::platform {

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using UINT = std::uint32_t;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: zero-filled
void SysFreeString(BSTR s);
UINT SysStringLen(BSTR s);       // 0 for null
UINT SysStringByteLen(BSTR s);   // 0 for null

// View of a BSTR's characters (embedded NULs included); empty for null.
inline std::u16string_view BstrView(BSTR s) { return {s, SysStringLen(s)}; }
BSTR SysAllocString(std::u16string_view text);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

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
  std::string Utf8() const { return Utf16ToUtf8(view()); }

 private:
  BSTR s_ = nullptr;
};

}  // namespace orvane::platform
