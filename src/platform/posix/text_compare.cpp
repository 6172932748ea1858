#include "platform/text_compare.h"

#include <locale>
#include <stdexcept>

namespace orvane::platform {

namespace {

// The user's locale, read once; std::locale objects are immutable and safe to
// share between threads.
const std::locale& UserLocale() {
  static const std::locale loc = [] {
    try {
      return std::locale("");
    } catch (const std::runtime_error&) {
      return std::locale::classic();
    }
  }();
  return loc;
}

std::wstring Widen(const std::u16string& s, bool fold, const std::locale& loc) {
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Join surrogate pairs so the locale sees whole characters.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    wchar_t w = static_cast<wchar_t>(c);
    if (fold) w = std::tolower(w, loc);
    out.push_back(w);
  }
  return out;
}

}  // namespace

int CompareStringsForLocale(const std::u16string& a, const std::u16string& b, bool caseSensitive) {
  const std::locale& loc = UserLocale();
  const std::wstring wa = Widen(a, !caseSensitive, loc);
  const std::wstring wb = Widen(b, !caseSensitive, loc);
  const auto& coll = std::use_facet<std::collate<wchar_t>>(loc);
  return coll.compare(wa.data(), wa.data() + wa.size(), wb.data(), wb.data() + wb.size());
}

}  // namespace orvane::platform
