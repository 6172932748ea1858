// Writing text on the canvas: one line at a reference point, turned by the
// font's escapement, and a block word-wrapped into a rectangle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_stroke.h"
#include "platform/font.h"
#include "platform/portable_math.h"

namespace orvane::platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The text's own frame (x along the baseline, y down the cell) turned
// counter-clockwise about the reference point and placed on the canvas.
struct TTurn {
  double x0, y0, c, s;
  double X(double dx, double dy) const { return x0 + dx * c + dy * s; }
  double Y(double dx, double dy) const { return y0 - dx * s + dy * c; }
};

// Pixels whose centres lie inside a convex quadrilateral (edge coordinates).
void FillQuad(TCanvas& canvas, const double (&px)[4], const double (&py)[4], const TInk& ink,
              const std::uint8_t* pattern) {
  const double top = std::min({py[0], py[1], py[2], py[3]}), bottom = std::max({py[0], py[1], py[2], py[3]});
  const std::int64_t first = std::max<std::int64_t>(canvas.Clip().Top, static_cast<std::int64_t>(std::floor(top)));
  const std::int64_t last =
      std::min<std::int64_t>(std::int64_t{canvas.Clip().Bottom} - 1, static_cast<std::int64_t>(std::ceil(bottom)));
  for (std::int64_t j = first; j <= last; ++j) {
    const double y = static_cast<double>(j) + 0.5;
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k < 4; ++k) {
      const double ax = px[k], ay = py[k], bx = px[(k + 1) % 4], by = py[(k + 1) % 4];
      if ((ay <= y && by > y) || (by <= y && ay > y)) {
        const double x = ax + (y - ay) * (bx - ax) / (by - ay);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (lo > hi) continue;
    const double i0 = std::ceil(lo - 0.5), i1 = std::ceil(hi - 0.5) - 1;
    if (i0 <= i1)
      canvas.PaintSpan(j, static_cast<std::int64_t>(std::max(i0, -4e18)), static_cast<std::int64_t>(std::min(i1, 4e18)),
                       ink, pattern);
  }
}

// The band [x0, x1] x [y0, y1] of the text's frame.
void FillBand(TCanvas& canvas, const TTurn& turn, double x0, double x1, double y0, double y1, const TInk& ink,
              const std::uint8_t* pattern) {
  const double px[4] = {turn.X(x0, y0), turn.X(x1, y0), turn.X(x1, y1), turn.X(x0, y1)};
  const double py[4] = {turn.Y(x0, y0), turn.Y(x1, y0), turn.Y(x1, y1), turn.Y(x0, y1)};
  FillQuad(canvas, px, py, ink, pattern);
}

}  // namespace

void TCanvas::SelectFont(const TFontHandle* font, TColor colour) {
  font_ = font;
  fontColour_ = colour;
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, std::u16string_view text) {
  if (!font_ || text.empty()) return;
  const TFontHandle& font = *font_;
  const TTextMetrics& m = font.Metrics();
  const fonts::TGlyphStyle style = font.GlyphStyle();
  const double angle = style.tenths * (kPi / 1800.0);
  const TTurn turn{static_cast<double>(x), static_cast<double>(y), style.tenths == 0 ? 1.0 : PortableCos(angle),
                   style.tenths == 0 ? 0.0 : PortableSin(angle)};

  struct Placed {
    const fonts::TFace* face;
    char32_t character;
    std::int64_t pen;  // advance sum before this character
  };
  std::vector<Placed> placed;
  std::int64_t width = 0;
  for (const char32_t c : DecodeUtf16(text)) {
    const fonts::TFace& face = fonts::FaceFor(font.Face(), c);
    placed.push_back({&face, c, width});
    width += fonts::Advance(face, c, style.em64);
  }
  const double total = static_cast<double>(width);

  // The cells' background, when the brush is solid.
  if (Brush.Style == TBrushStyle::bsSolid) FillBand(*this, turn, 0, total, 0, m.tmHeight, Resolve(Brush.Color), nullptr);

  const TInk ink = Resolve(fontColour_);
  // No glyph reaches further from its pen position than this, so one whose
  // pen position lies further outside the clip is not even rasterised.
  const double reach = 8.0 * m.tmHeight + 8;
  for (const Placed& p : placed) {
    // The glyph's pen position on the baseline, on the pixel grid.
    const double pen = static_cast<double>(p.pen);
    const double penX = turn.X(pen, m.tmAscent), penY = turn.Y(pen, m.tmAscent);
    if (penX < clip_.Left - reach || penX > clip_.Right + reach || penY < clip_.Top - reach ||
        penY > clip_.Bottom + reach)
      continue;
    const fonts::TGlyph& g = fonts::Glyph(*p.face, p.character, style);
    if (g.width == 0 || g.height == 0) continue;
    const std::int64_t ox = static_cast<std::int64_t>(std::floor(penX + 0.5));
    const std::int64_t oy = static_cast<std::int64_t>(std::floor(penY + 0.5));
    const std::int64_t left = ox + g.left, top = oy - g.top;
    if (left >= clip_.Right || top >= clip_.Bottom || left + g.width <= clip_.Left || top + g.height <= clip_.Top)
      continue;
    for (int gy = 0; gy < g.height; ++gy) {
      const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(gy) * static_cast<std::size_t>(g.width);
      for (int gx = 0; gx < g.width; ++gx) {
        if (row[gx] == 0) continue;
        if (style.antialias) BlendPixel(left + gx, top + gy, ink, row[gx]);
        else PaintPixel(left + gx, top + gy, ink);
      }
    }
  }

  // Underline and strike-out from the face's own metrics.
  const bool underline = font.LogFont().lfUnderline != 0, strikeOut = font.LogFont().lfStrikeOut != 0;
  if (underline || strikeOut) {
    const fonts::TFaceInfo& info = font.Info();
    const double scale = font.Scale();
    if (underline) {
      const double thick = std::max(1.0, std::round(info.underlineThickness * scale));
      const double top = std::round(m.tmAscent - info.underlinePosition * scale - thick / 2);
      FillBand(*this, turn, 0, total, top, top + thick, ink, nullptr);
    }
    if (strikeOut) {
      const double thick = std::max(1.0, std::round(info.strikeoutSize * scale));
      const double top = std::round(m.tmAscent - info.strikeoutPosition * scale);
      FillBand(*this, turn, 0, total, top, top + thick, ink, nullptr);
    }
  }
}

void TCanvas::DrawTextRect(const TRect& rect, std::u16string_view text, unsigned format) {
  if (!font_ || text.empty()) return;
  const TFontHandle& font = *font_;
  const std::int64_t lineWidth = rect.Width();

  // Lines: broken at every line break (carriage return and line feed as a
  // pair count once), and with word breaking also where the next word would
  // pass the right edge. Spaces at a break are dropped; a word longer than
  // the line keeps its own line whole.
  struct Line {
    std::u16string text;
    std::int64_t width = 0;
  };
  std::vector<Line> lines;
  const auto addParagraph = [&](std::u16string_view paragraph) {
    if (!(format & kTextWordBreak)) {
      lines.push_back({std::u16string(paragraph), font.Extent(paragraph)});
      return;
    }
    Line line;
    bool lineHasWord = false;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      const std::size_t spacesEnd = paragraph.find_first_not_of(u' ', i);
      const std::u16string_view spaces = paragraph.substr(i, (spacesEnd == std::u16string_view::npos ? paragraph.size() : spacesEnd) - i);
      if (spacesEnd == std::u16string_view::npos) {  // trailing spaces
        line.text += spaces;
        line.width += font.Extent(spaces);
        break;
      }
      std::size_t wordEnd = paragraph.find(u' ', spacesEnd);
      if (wordEnd == std::u16string_view::npos) wordEnd = paragraph.size();
      const std::u16string_view word = paragraph.substr(spacesEnd, wordEnd - spacesEnd);
      const std::int64_t spacesWidth = font.Extent(spaces), wordWidth = font.Extent(word);
      if (lineHasWord && line.width + spacesWidth + wordWidth > lineWidth) {
        lines.push_back(std::move(line));
        line = Line{std::u16string(word), wordWidth};
      } else {
        line.text.append(spaces).append(word);
        line.width += spacesWidth + wordWidth;
      }
      lineHasWord = true;
      i = wordEnd;
    }
    lines.push_back(std::move(line));
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size()) {
      addParagraph(text.substr(start));
      break;
    }
    if (text[i] == u'\r' || text[i] == u'\n') {
      addParagraph(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
      if (start == text.size()) break;
    }
  }

  const TRect savedClip = clip_;
  if (!(format & kTextNoClip)) SetClip(Intersect(rect, clip_));
  const std::int64_t height = font.Metrics().tmHeight;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    std::int64_t x = rect.Left;
    if (format & kTextCentre) x = rect.Left + (lineWidth - line.width) / 2;
    else if (format & kTextRight) x = rect.Right - line.width;
    const std::int64_t y = rect.Top + static_cast<std::int64_t>(k) * height;
    if (y > clip_.Bottom || x < INT32_MIN || x > INT32_MAX) {
      if (y > clip_.Bottom) break;
      continue;
    }
    TextOut(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), line.text);
  }
  clip_ = savedClip;
}

}  // namespace orvane::platform
