/*
 * Splits a UTF-16 text into lines at carriage returns and line feeds, measures each line in the
 * canvas's font and, when asked, writes the lines one under another. Each line is justified
 * against the widest and the block is turned by the font's escapement. The extents measured for
 * the size are reused for justification when drawing.
 */
#include "draw/text_lines.h"

#include <algorithm>
#include <cmath>

#include "platform/font.h"
#include "platform/rect.h"
#include "platform/portable_math.h"

namespace orvane::draw {

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

void SplitTextLines(std::u16string_view text, TWideStringList& lines) {
  const std::size_t length = text.size();
  if (length == 0) return;
  // Positions count from 0 here; the last character never splits a line.
  std::size_t start = 0, i = 0;
  do {
    if (IsBreak(text[i])) {
      if (i + 1 == length) break;
      lines.Add(std::u16string(text.substr(start, i - start)));
      // CR LF or LF CR is one break; CR CR or LF LF is two, leaving an empty line between them.
      const bool pair = i + 1 < length && IsBreak(text[i + 1]) && text[i + 1] != text[i];
      start = i + (pair ? 2 : 1);
      i = start;
    } else {
      ++i;
    }
  } while (i + 1 < length);
  // The loop never examines the last character, so it is settled here and a final break is left
  // out. A pair ending the text can put start past end: "A" LF CR gives start 3 and end 2, and the
  // last line is empty.
  const std::size_t end = IsBreak(text[length - 1]) ? length - 1 : length;
  if (end > 0) lines.Add(std::u16string(start < end ? text.substr(start, end - start) : std::u16string_view()));
}

void TextLines(platform::TCanvas& canvas, std::u16string_view text, std::int32_t x, std::int32_t y,
               TLineAlignment justify, bool draw, std::int32_t& width, std::int32_t& height) {
  if (text.empty() || !canvas.Font()) return;
  const platform::TFontHandle& font = *canvas.Font();
  const std::int64_t lineHeight = font.Metrics().tmHeight;
  width = 0;
  height = 0;
  const double degrees = font.LogFont().lfEscapement / 10.0;

  TWideStringList lines;
  SplitTextLines(text, lines);
  std::vector<std::int32_t> extents;
  std::int64_t total = 0;
  for (std::int32_t k = 0; k < lines.Count(); ++k) {
    extents.push_back(font.Extent(lines.GetItem(k)));
    width = std::max(width, extents.back());
    total += lineHeight;
  }
  height = static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
  if (!draw) return;

  const double a = degrees * 3.14159265358979323846 / 180.0;
  const double c = platform::PortableCos(a), s = platform::PortableSin(a);
  for (std::int32_t k = 0; k < lines.Count(); ++k) {
    const std::int32_t w = extents[static_cast<std::size_t>(k)];
    // Integer division: width 11 against a line of 4 gives 3, the half pixel dropped.
    const double f = justify == TLineAlignment::Centre ? (width - w) / 2
                     : justify == TLineAlignment::Right ? width - w
                                                              : 0;
    const double kh = static_cast<double>(k) * static_cast<double>(lineHeight);
    // Rounded halves to even; positions beyond the 32-bit range saturate.
    const double px = x + std::nearbyint(f * c + kh * s);
    const double py = y + std::nearbyint(kh * c - f * s);
    // The ±4e18 clamp keeps the double inside int64 for the cast; Clamp32 then narrows it.
    canvas.TextOut(platform::TRect::Clamp32(static_cast<std::int64_t>(std::clamp(px, -4e18, 4e18))),
                   platform::TRect::Clamp32(static_cast<std::int64_t>(std::clamp(py, -4e18, 4e18))), lines.GetItem(k));
  }
}

}  // namespace orvane::draw
