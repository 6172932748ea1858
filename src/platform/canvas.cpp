// The canvas's state, colour resolution and raw pixel painting.
#include "platform/canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/canvas_stroke.h"

namespace orvane::platform {

TCanvas::TCanvas(const TBitmapView& view) : view_(view), clip_{0, 0, view.Width(), view.Height()} {}

void TCanvas::SetClip(const TRect& clip) {
  // Intersecting with the view's own rectangle keeps the clip inside the view, so PaintSpan can
  // index rows and bytes after checking only the clip.
  clip_ = Intersect(clip, TRect{0, 0, view_.Width(), view_.Height()});
}

void TCanvas::ClearClip() { clip_ = TRect{0, 0, view_.Width(), view_.Height()}; }

TInk TCanvas::Resolve(TColor colour) const {
  TInk ink;
  ink.Red = RedOf(colour);
  ink.Green = GreenOf(colour);
  ink.Blue = BlueOf(colour);
  if (!IsPaletted(view_.PixelFormat())) return ink;
  // A handful of colours per figure: a plain scan, lowest index on ties.
  const TBitmap& bitmap = view_.Source();
  // Distances are squared RGB differences, at most 3 × 255² (195075), so they fit in 32 bits. The
  // strict `<` keeps the lowest index on ties, and an exact match stops the scan. With an empty
  // palette, Index stays 0.
  std::int32_t best = INT32_MAX;
  for (int i = 0; i < bitmap.PaletteCount(); ++i) {
    const TColor p = bitmap.Palette()[static_cast<std::size_t>(i)];
    const int dr = RedOf(p) - ink.Red, dg = GreenOf(p) - ink.Green, db = BlueOf(p) - ink.Blue;
    const std::int32_t d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      ink.Index = static_cast<std::uint8_t>(i);
      if (d == 0) break;
    }
  }
  return ink;
}

void TCanvas::PaintSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, const TInk& ink,
                        const std::uint8_t* pattern) {
  if (y < clip_.Top || y >= clip_.Bottom) return;
  x0 = std::max<std::int64_t>(x0, clip_.Left);
  // x1 is inclusive, so the right limit is Right - 1; a span that lies wholly outside the clip
  // ends up with x0 > x1.
  x1 = std::min<std::int64_t>(x1, std::int64_t{clip_.Right} - 1);
  if (x0 > x1) return;
  const int vy = static_cast<int>(y);
  std::uint8_t* row = view_.Row(vy);
  const int left = view_.Bounds().Left;
  // View columns become bitmap columns by adding the view's left offset; the row pointer already
  // belongs to the view's row.
  const int bx0 = left + static_cast<int>(x0), bx1 = left + static_cast<int>(x1);
  // The pattern is aligned to the bitmap, not to the view.
  const unsigned bits = pattern ? pattern[(view_.Bounds().Top + vy) & 7] : 0xFFu;
  if (bits == 0) return;
  // Column bx takes bit 7 - (bx mod 8), e.g. bx = 10 reads bit 5 (mask 0x20).
  const auto on = [&](int bx) { return (bits >> (7 - (bx & 7))) & 1u; };
  switch (view_.PixelFormat()) {
    case TPixelFormat::pf8bit:
      if (bits == 0xFF) {
        // A full pattern lets the 8-bit case write the whole span with one memset.
        std::memset(row + bx0, ink.Index, static_cast<std::size_t>(bx1 - bx0 + 1));
      } else {
        for (int bx = bx0; bx <= bx1; ++bx)
          if (on(bx)) row[bx] = ink.Index;
      }
      return;
    case TPixelFormat::pf4bit:
      for (int bx = bx0; bx <= bx1; ++bx) {
        if (!on(bx)) continue;
        // Two pixels share a byte, with the even column in the high nibble: bx = 5 is the low
        // nibble of byte 2.
        std::uint8_t& b = row[bx >> 1];
        b = (bx & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (ink.Index & 0x0F))
                     : static_cast<std::uint8_t>((b & 0x0F) | ((ink.Index & 0x0F) << 4));
      }
      return;
    case TPixelFormat::pf1bit:
      for (int bx = bx0; bx <= bx1; ++bx) {
        if (!on(bx)) continue;
        // Pixels are packed most significant bit first, and only bit 0 of the index counts: it
        // sets or clears the mask.
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (bx & 7));
        row[bx >> 3] = (ink.Index & 1) ? (row[bx >> 3] | mask) : (row[bx >> 3] & ~mask);
      }
      return;
    case TPixelFormat::pf24bit:
      for (int bx = bx0; bx <= bx1; ++bx) {
        if (!on(bx)) continue;
        std::uint8_t* p = row + static_cast<std::size_t>(bx) * 3;
        // True-colour pixels are stored blue, green, red.
        p[0] = ink.Blue;
        p[1] = ink.Green;
        p[2] = ink.Red;
      }
      return;
    case TPixelFormat::pf32bit:
      for (int bx = bx0; bx <= bx1; ++bx) {
        if (!on(bx)) continue;
        std::uint8_t* p = row + static_cast<std::size_t>(bx) * 4;
        p[0] = ink.Blue;
        p[1] = ink.Green;
        p[2] = ink.Red;
        p[3] = 0;
      }
      return;
  }
}

void TCanvas::PaintPixel(std::int64_t x, std::int64_t y, const TInk& ink) { PaintSpan(y, x, x, ink); }

void TCanvas::BlendPixel(std::int64_t x, std::int64_t y, const TInk& ink, unsigned coverage) {
  // BlendPixel writes bytes itself, so it must check the clip here rather than rely on PaintSpan.
  if (coverage == 0 || !InClip(x, y)) return;
  const TPixelFormat pf = view_.PixelFormat();
  // Paletted pixels cannot be mixed, so coverage is thresholded at 128; full coverage takes the
  // plain paint path.
  if (IsPaletted(pf) || coverage >= 255) {
    if (coverage >= 128) PaintPixel(x, y, ink);
    return;
  }
  const int bx = view_.Bounds().Left + static_cast<int>(x);
  std::uint8_t* p = view_.Row(static_cast<int>(y)) + static_cast<std::size_t>(bx) * (pf == TPixelFormat::pf24bit ? 3 : 4);
  const auto mix = [coverage](std::uint8_t d, std::uint8_t s) {
    // This is a rounded weighted mean: black under white at coverage 128 gives (0 + 32640 + 127) /
    // 255 = 128.
    return static_cast<std::uint8_t>((d * (255 - coverage) + s * coverage + 127) / 255);
  };
  p[0] = mix(p[0], ink.Blue);
  p[1] = mix(p[1], ink.Green);
  p[2] = mix(p[2], ink.Red);
}

TColor TCanvas::Pixel(std::int32_t x, std::int32_t y) const {
  // Reads are checked against the view only, not the clip.
  if (x < 0 || y < 0 || x >= view_.Width() || y >= view_.Height()) return kInvalidColour;
  const TBitmap& bitmap = view_.Source();
  const int bx = view_.Bounds().Left + x, by = view_.Bounds().Top + y;
  return IsPaletted(bitmap.PixelFormat()) ? bitmap.PaletteEntry(static_cast<int>(bitmap.PixelIndex(bx, by)))
                                          : bitmap.PixelColour(bx, by);
}

void TCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor colour) { PaintPixel(x, y, Resolve(colour)); }

void TCanvas::FillRect(const TRect& rect) {
  if (Brush.Style == TBrushStyle::bsClear) return;
  const TRect r = Intersect(rect, clip_);
  if (r.IsEmpty()) return;
  const TInk ink = Resolve(Brush.Color);
  const std::uint8_t* pattern = stroke::HatchPattern(Brush.Style);
  // Rows run Top..Bottom-1, and each span ends at Right - 1 because PaintSpan's end is inclusive.
  for (std::int32_t y = r.Top; y < r.Bottom; ++y) PaintSpan(y, r.Left, std::int64_t{r.Right} - 1, ink, pattern);
}

}  // namespace orvane::platform
