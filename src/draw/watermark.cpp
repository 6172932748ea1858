/*
 * Draws one bitmap onto another at a column and row, changing only the pixels of the clipped
 * overlap. Clip turns the placement into source and destination offsets that the per-format
 * writers share. WatermarkBitmap chooses a writer by the two pixel formats. Paletted-to-paletted
 * work goes through an index map built once per palette from nearest-colour matches, with skipped
 * colours or indexes set to kKeepPixel.
 */
#include "draw/watermark.h"

#include <algorithm>
#include <vector>

#include "platform/bitmap_view.h"
#include "platform/colour_match.h"
#include "platform/errors.h"

namespace orvane::draw {

using platform::TBitmap;
using platform::TColor;
using platform::TPixelFormat;

namespace {

// A paletted bitmap's table as the overlay reads it: 2, 16 or 256 entries by
// format, those beyond the bitmap's palette black.
std::vector<TColor> FullTable(const TBitmap& bitmap) {
  // Size from depth: 1 bit gives 2 entries, 4 bits 16, 8 bits 256.
  std::vector<TColor> table(static_cast<std::size_t>(1) << bitmap.BitsPerPixel(), 0);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = bitmap.PaletteEntry(static_cast<int>(i));
  return table;
}

// Where each overlay index lands in Dest, or kKeepPixel for a skipped colour.
platform::TIndexMap MapOfPalette(const TBitmap& dest, const TBitmap& overlay, bool skipColour, TColor colour) {
  platform::NearestColourMatcher nearest(FullTable(dest));
  const std::vector<TColor> from = FullTable(overlay);
  platform::TIndexMap map;
  // Map entries past the overlay's table stay kKeepPixel, so a 1-bit overlay fills only entries 0
  // and 1.
  map.fill(platform::kKeepPixel);
  for (std::size_t i = 0; i < from.size(); ++i)
    map[i] = skipColour && from[i] == colour ? platform::kKeepPixel : nearest.Match(from[i]);
  return map;
}

struct Overlap {
  int dx, dy, sx, sy, w, h;
};

bool Clip(const TBitmap& dest, const TBitmap& overlay, std::int32_t x, std::int32_t y, Overlap& o) {
  // Works in 64 bits so x plus the overlay's width cannot overflow. Example: Dest 100 by 50 and
  // overlay 30 by 20 at (-10, 40) give left 0, top 40, right 20, bottom 50, hence dx 0, dy 40, sx
  // 10, sy 0, w 20, h 10.
  const std::int64_t left = std::max<std::int64_t>(x, 0), top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + overlay.Width(), dest.Width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + overlay.Height(), dest.Height());
  if (right <= left || bottom <= top) return false;
  o = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left - x), static_cast<int>(top - y),
       static_cast<int>(right - left), static_cast<int>(bottom - top)};
  return true;
}

// True-colour overlay rows: colours matched (paletted Dest) or copied
// (24-bit Dest), transparent ones skipped.
void OverlayTrueColour(TBitmap& dest, const TBitmap& overlay, bool transparent, TColor colour, const Overlap& o) {
  // Bytes per overlay pixel; only the first three of each are read, as blue, green, red.
  const std::size_t step = static_cast<std::size_t>(overlay.BitsPerPixel() / 8);
  const std::uint8_t tr = platform::RedOf(colour), tg = platform::GreenOf(colour), tb = platform::BlueOf(colour);
  // Scan-line bytes run blue, green, red, hence the reversed comparison.
  auto skipped = [&](const std::uint8_t* p) { return transparent && p[0] == tb && p[1] == tg && p[2] == tr; };
  if (dest.PixelFormat() == TPixelFormat::pf24bit) {
    for (int r = 0; r < o.h; ++r) {
      const std::uint8_t* s = overlay.ScanLine(o.sy + r) + static_cast<std::size_t>(o.sx) * step;
      std::uint8_t* d = dest.ScanLine(o.dy + r) + static_cast<std::size_t>(o.dx) * 3;
      for (int c = 0; c < o.w; ++c, s += step, d += 3)
        if (!skipped(s)) std::copy(s, s + 3, d);
    }
    return;
  }
  platform::NearestColourMatcher nearest(FullTable(dest));
  std::vector<std::uint8_t> matched(static_cast<std::size_t>(o.w)), row(static_cast<std::size_t>(o.w));
  for (int r = 0; r < o.h; ++r) {
    const std::uint8_t* s = overlay.ScanLine(o.sy + r) + static_cast<std::size_t>(o.sx) * step;
    // The whole clipped row is matched in one call, skipped pixels included; they are dropped
    // afterwards.
    nearest.MatchRow(s, static_cast<int>(step), o.w, matched.data());
    std::uint8_t* d = dest.ScanLine(o.dy + r);
    // The current indexes are unpacked first, so skipped pixels are packed back unchanged.
    platform::UnpackIndexRange(d, dest.PixelFormat(), o.dx, o.w, row.data());
    for (int c = 0; c < o.w; ++c, s += step)
      if (!skipped(s)) row[static_cast<std::size_t>(c)] = matched[static_cast<std::size_t>(c)];
    platform::PackIndexRange(row.data(), o.w, dest.PixelFormat(), d, o.dx);
  }
}

// A paletted overlay onto a 24-bit Dest: each index's colour written.
void OverlayPalettedOnTrueColour(TBitmap& dest, const TBitmap& overlay, bool transparent, TColor colour,
                                 const Overlap& o) {
  const std::vector<TColor> table = FullTable(overlay);
  std::vector<std::uint8_t> in(static_cast<std::size_t>(o.w));
  for (int r = 0; r < o.h; ++r) {
    platform::UnpackIndexRange(overlay.ScanLine(o.sy + r), overlay.PixelFormat(), o.sx, o.w, in.data());
    std::uint8_t* d = dest.ScanLine(o.dy + r) + static_cast<std::size_t>(o.dx) * 3;
    for (int c = 0; c < o.w; ++c, d += 3) {
      const TColor v = table[in[static_cast<std::size_t>(c)]];
      // Transparency is by colour value, so any index holding the colour is skipped.
      if (transparent && v == colour) continue;
      d[0] = platform::BlueOf(v);
      d[1] = platform::GreenOf(v);
      d[2] = platform::RedOf(v);
    }
  }
}

}  // namespace

void WatermarkBitmap(TBitmap& Dest, const TBitmap& Overlay, bool Transparent, TColor TransColour, std::int32_t X,
                     std::int32_t Y) {
  const TPixelFormat to = Dest.PixelFormat();
  if (!platform::IsPaletted(to) && to != TPixelFormat::pf24bit) return;
  Overlap o;
  if (!Clip(Dest, Overlay, X, Y, o)) return;
  // Only red, green and blue take part; dropping the top byte keeps it from blocking a match.
  const TColor colour = TransColour & 0xFFFFFFu;
  if (!platform::IsPaletted(Overlay.PixelFormat())) {
    OverlayTrueColour(Dest, Overlay, Transparent, colour, o);
  } else if (to == TPixelFormat::pf24bit) {
    OverlayPalettedOnTrueColour(Dest, Overlay, Transparent, colour, o);
  } else {
    // Both paletted: the per-pixel work is only an index lookup through the map.
    platform::BlitMapped(platform::TBitmapView(Dest), X, Y, platform::TConstBitmapView(Overlay),
                         MapOfPalette(Dest, Overlay, Transparent, colour));
  }
}

void WatermarkGIF(TBitmap& Dest, const TBitmap& Overlay, bool Transparent, std::uint8_t TransIndex,
                  std::int32_t Left, std::int32_t Top) {
  if (!platform::IsPaletted(Dest.PixelFormat()) || !platform::IsPaletted(Overlay.PixelFormat()))
    throw platform::EInvalidGraphic(kInvalidWatermarkDepth);
  // Transparency goes by index here, so the colour match skips nothing and only TransIndex is
  // blanked; other indexes of the same colour are still drawn.
  platform::TIndexMap map = MapOfPalette(Dest, Overlay, false, 0);
  if (Transparent) map[TransIndex] = platform::kKeepPixel;
  platform::BlitMapped(platform::TBitmapView(Dest), Left, Top, platform::TConstBitmapView(Overlay), map);
}

}  // namespace orvane::draw
