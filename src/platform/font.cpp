#include "platform/font.h"

#include <algorithm>
#include <cmath>

namespace orvane::platform {

std::u32string DecodeUtf16(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      out += U'\uFFFD';
    } else {
      out += c;
    }
  }
  return out;
}

TFontHandle::TFontHandle(const TLogFont& logFont) : logFont_(logFont) {
  std::u16string_view name(logFont_.lfFaceName);
  name = name.substr(0, std::min<std::size_t>(name.size(), 31));
  face_ = &fonts::FindFace(name, logFont_.lfWeight >= 600, logFont_.lfItalic != 0);
  const fonts::TFaceInfo& info = Info();
  const double cell = info.winAscent + info.winDescent;
  double em = kDefaultCharacterHeight;
  if (logFont_.lfHeight < 0) em = -static_cast<double>(logFont_.lfHeight);
  else if (logFont_.lfHeight > 0) em = logFont_.lfHeight * static_cast<double>(info.unitsPerEm) / cell;
  em = std::clamp(em, 1.0 / 64, static_cast<double>(kMaxCharacterHeight));
  style_.em64 = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(em * 64)));
  style_.tenths = logFont_.lfEscapement % 3600;
  if (style_.tenths < 0) style_.tenths += 3600;
  style_.antialias = logFont_.lfQuality == kAntialiasedQuality;
  scale_ = (style_.em64 / 64.0) / info.unitsPerEm;
  // The cell follows the size asked for, not its rounding to 1/64 pixel, so
  // a cell height is met exactly.
  const double cellScale = em / info.unitsPerEm;
  // A hair below whole numbers so an exact cell height is not rounded up
  // by the error of the division that produced it.
  constexpr double kSlack = 1e-7;
  metrics_.tmAscent = static_cast<std::int32_t>(std::ceil(info.winAscent * cellScale - kSlack));
  metrics_.tmHeight = static_cast<std::int32_t>(std::ceil(cell * cellScale - kSlack));
  metrics_.tmDescent = metrics_.tmHeight - metrics_.tmAscent;
}

std::int32_t TFontHandle::Extent(std::u16string_view line) const {
  std::int64_t width = 0;
  for (const char32_t c : DecodeUtf16(line)) width += fonts::Advance(fonts::FaceFor(*face_, c), c, style_.em64);
  return static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX));
}

}  // namespace orvane::platform
