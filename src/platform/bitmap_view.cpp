/*
 * Copies pixels between bitmap views, choosing a path by pixel format and palette. Blit and
 * BlitMapped first clip the placed source view against both views into a CopyArea in bitmap
 * coordinates, then work row by row. Rows of 1 or 4 bits go through UnpackIndexRange and
 * PackIndexRange, which turn a pixel range into one byte per index and back. Colours onto a
 * paletted destination are found by NearestColourMatcher: once per source palette entry for a
 * paletted source, and row by row for a true-colour source.
 */
#include "platform/bitmap_view.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/colour_match.h"

namespace orvane::platform {

// The caller keeps first + count inside the row. Example: for pf4bit, x = 5 reads the low nibble
// of byte 2; for pf1bit, x = 10 reads bit 5 of byte 1. True-colour formats yield zeros.
void UnpackIndexRange(const std::uint8_t* row, TPixelFormat pf, int first, int count, std::uint8_t* out) {
  switch (pf) {
    case TPixelFormat::pf8bit:
      std::memcpy(out, row + first, static_cast<std::size_t>(count));
      return;
    case TPixelFormat::pf4bit:
      for (int i = 0, x = first; i < count; ++i, ++x)
        out[i] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
      return;
    case TPixelFormat::pf1bit:
      for (int i = 0, x = first; i < count; ++i, ++x) out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      return;
    default:
      std::memset(out, 0, static_cast<std::size_t>(count));
      return;
  }
}

// For 1 and 4 bits each pixel is read, modified and written back, so pixels that share a byte with
// the range keep their values. Only the low 4 bits, or the low bit, of each index is stored.
// True-colour rows are left untouched.
void PackIndexRange(const std::uint8_t* in, int count, TPixelFormat pf, std::uint8_t* row, int first) {
  switch (pf) {
    case TPixelFormat::pf8bit:
      std::memcpy(row + first, in, static_cast<std::size_t>(count));
      return;
    case TPixelFormat::pf4bit:
      for (int i = 0, x = first; i < count; ++i, ++x) {
        std::uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (in[i] & 0x0F))
                    : static_cast<std::uint8_t>((b & 0x0F) | ((in[i] & 0x0F) << 4));
      }
      return;
    case TPixelFormat::pf1bit:
      for (int i = 0, x = first; i < count; ++i, ++x) {
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        row[x >> 3] = (in[i] & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      }
      return;
    default:
      return;
  }
}

namespace {

// The copy once clipping has been done: `w` x `h` pixels from (sx, sy) of the
// source bitmap to (dx, dy) of the destination bitmap, all inside both.
struct CopyArea {
  int sx, sy, dx, dy, w, h;
};

bool SamePalette(const TBitmap& a, const TBitmap& b) {
  return a.PaletteCount() == b.PaletteCount() && a.Palette() == b.Palette();
}

void CopyStored(TBitmap& dst, const TBitmap& src, const CopyArea& a) {
  const TPixelFormat pf = dst.PixelFormat();
  // 1- and 4-bit ranges can start at different bit offsets in the source and destination bytes, so
  // they are unpacked and repacked. 8-bit and true-colour ranges are copied as whole bytes, 1, 3
  // or 4 per pixel.
  if (IsPaletted(pf) && pf != TPixelFormat::pf8bit) {
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(a.w));
    for (int y = 0; y < a.h; ++y) {
      UnpackIndexRange(src.ScanLine(a.sy + y), pf, a.sx, a.w, indexes.data());
      PackIndexRange(indexes.data(), a.w, pf, dst.ScanLine(a.dy + y), a.dx);
    }
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(dst.BitsPerPixel() / 8);
  for (int y = 0; y < a.h; ++y)
    std::memcpy(dst.ScanLine(a.dy + y) + a.dx * bytes, src.ScanLine(a.sy + y) + a.sx * bytes,
                static_cast<std::size_t>(a.w) * bytes);
}

void StoreColour(std::uint8_t* d, TColor c) {
  d[0] = BlueOf(c);
  d[1] = GreenOf(c);
  d[2] = RedOf(c);
}

// A paletted source has at most 256 colours: each is resolved once, then the
// rows are translated through the table.
void CopyFromPaletted(TBitmap& dst, const TBitmap& src, const CopyArea& a) {
  const bool dstPaletted = IsPaletted(dst.PixelFormat());
  TColor colours[256];
  std::uint8_t lut[256];
  // Indexes beyond the source palette read as black, so every index that can be stored still gets
  // a colour.
  for (int i = 0; i < 256; ++i) colours[i] = src.PaletteEntry(i);
  if (dstPaletted) {
    // lut maps each source index to a destination index, so the matcher runs 256 times however
    // large the area is.
    NearestColourMatcher matcher(dst.Palette());
    for (int i = 0; i < 256; ++i) lut[i] = matcher.Match(colours[i]);
  }
  std::vector<std::uint8_t> in(static_cast<std::size_t>(a.w)), out(static_cast<std::size_t>(a.w));
  const std::size_t dstBytes = static_cast<std::size_t>(dst.BitsPerPixel() / 8);
  for (int y = 0; y < a.h; ++y) {
    UnpackIndexRange(src.ScanLine(a.sy + y), src.PixelFormat(), a.sx, a.w, in.data());
    if (dstPaletted) {
      for (int x = 0; x < a.w; ++x) out[static_cast<std::size_t>(x)] = lut[in[static_cast<std::size_t>(x)]];
      PackIndexRange(out.data(), a.w, dst.PixelFormat(), dst.ScanLine(a.dy + y), a.dx);
    } else {
      std::uint8_t* d = dst.ScanLine(a.dy + y) + static_cast<std::size_t>(a.dx) * dstBytes;
      // StoreColour writes three bytes, so a pf32bit destination keeps its reserved byte.
      for (int x = 0; x < a.w; ++x, d += dstBytes) StoreColour(d, colours[in[static_cast<std::size_t>(x)]]);
    }
  }
}

void CopyFromTrueColour(TBitmap& dst, const TBitmap& src, const CopyArea& a) {
  const std::size_t srcBytes = static_cast<std::size_t>(src.BitsPerPixel() / 8);
  if (!IsPaletted(dst.PixelFormat())) {
    const std::size_t dstBytes = static_cast<std::size_t>(dst.BitsPerPixel() / 8);
    for (int y = 0; y < a.h; ++y) {
      const std::uint8_t* s = src.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * srcBytes;
      std::uint8_t* d = dst.ScanLine(a.dy + y) + static_cast<std::size_t>(a.dx) * dstBytes;
      for (int x = 0; x < a.w; ++x, s += srcBytes, d += dstBytes) {
        // This branch copies between 24- and 32-bit rows, since equal true-colour formats go to
        // CopyStored. Only blue, green and red move.
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
    return;
  }
  NearestColourMatcher matcher(dst.Palette());
  std::vector<std::uint8_t> out(static_cast<std::size_t>(a.w));
  for (int y = 0; y < a.h; ++y) {
    const std::uint8_t* s = src.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * srcBytes;
    // The source's bytes per pixel (3 or 4) is passed as the step between pixels.
    matcher.MatchRow(s, static_cast<int>(srcBytes), a.w, out.data());
    PackIndexRange(out.data(), a.w, dst.PixelFormat(), dst.ScanLine(a.dy + y), a.dx);
  }
}

// The source view placed at (x, y) of the destination view, clipped to both;
// false when nothing overlaps.
bool Clip(const TBitmapView& dst, std::int32_t x, std::int32_t y, const TConstBitmapView& src, CopyArea& area) {
  // Clip in 64 bits: x and y may be anywhere in the 32-bit range.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + src.Width(), dst.Width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + src.Height(), dst.Height());
  // An empty view, or an offset that puts the source wholly outside the destination, leaves no
  // overlap.
  if (right <= left || bottom <= top) return false;
  // Example: the destination view is 100x50 at (0, 0); the source view is 30x30 at Left 5; x = -10
  // and y = 40. This gives left 0, top 40, right 20 and bottom 50, so the area is sx 15, dx 0, dy
  // 40, w 20 and h 10.
  area = {static_cast<int>(src.Bounds().Left + (left - x)), static_cast<int>(src.Bounds().Top + (top - y)),
          static_cast<int>(dst.Bounds().Left + left), static_cast<int>(dst.Bounds().Top + top),
          static_cast<int>(right - left), static_cast<int>(bottom - top)};
  return true;
}

}  // namespace

void BlitMapped(const TBitmapView& dst, std::int32_t x, std::int32_t y, const TConstBitmapView& src,
                const TIndexMap& map) {
  TBitmap& to = dst.Source();
  const TBitmap& from = src.Source();
  if (!IsPaletted(to.PixelFormat()) || !IsPaletted(from.PixelFormat())) return;
  CopyArea a;
  if (!Clip(dst, x, y, src, a)) return;
  const std::size_t w = static_cast<std::size_t>(a.w);
  std::vector<std::uint8_t> in(w), out(w);
  // 8-bit destination rows are written in place. Rows of 1 or 4 bits are unpacked first, so kept
  // pixels and pixels outside the area survive the repack.
  const bool direct = to.PixelFormat() == TPixelFormat::pf8bit;
  for (int row = 0; row < a.h; ++row) {
    UnpackIndexRange(from.ScanLine(a.sy + row), from.PixelFormat(), a.sx, a.w, in.data());
    std::uint8_t* d = direct ? to.ScanLine(a.dy + row) + a.dx : out.data();
    if (!direct) UnpackIndexRange(to.ScanLine(a.dy + row), to.PixelFormat(), a.dx, a.w, out.data());
    for (std::size_t i = 0; i < w; ++i) {
      // Any negative entry, not only kKeepPixel, leaves the destination pixel as it is.
      const std::int16_t m = map[in[i]];
      if (m >= 0) d[i] = static_cast<std::uint8_t>(m);
    }
    if (!direct) PackIndexRange(out.data(), a.w, to.PixelFormat(), to.ScanLine(a.dy + row), a.dx);
  }
}

void FillIndex(const TBitmapView& view, std::uint8_t index) {
  if (!IsPaletted(view.PixelFormat()) || view.Empty()) return;
  // One row of the index is packed at the view's left edge on every line, so bits in shared bytes
  // outside the view stay.
  const std::vector<std::uint8_t> row(static_cast<std::size_t>(view.Width()), index);
  for (int y = 0; y < view.Height(); ++y)
    PackIndexRange(row.data(), view.Width(), view.PixelFormat(), view.Row(y), view.Bounds().Left);
}

void Blit(const TBitmapView& dst, std::int32_t x, std::int32_t y, const TConstBitmapView& src,
          TBlitMode mode) {
  CopyArea area;
  if (!Clip(dst, x, y, src, area)) return;
  TBitmap& to = dst.Source();
  const TBitmap& from = src.Source();
  // Stored values are copied when Indexes mode meets equal formats, when both bitmaps are the same
  // true-colour format, or when both are paletted with equal palettes. Otherwise the source's kind
  // picks the conversion. Example: pf8bit onto pf8bit with different palettes is remapped by
  // colour in Colours mode and copied unchanged in Indexes mode.
  const bool samePaletted = IsPaletted(to.PixelFormat()) && to.PixelFormat() == from.PixelFormat() &&
                            SamePalette(to, from);
  // Equal palettes give every index its own colour back, so the values are
  // copied as they are (duplicate entries keep their own index too).
  if ((mode == TBlitMode::Indexes && to.PixelFormat() == from.PixelFormat()) || samePaletted ||
      (!IsPaletted(to.PixelFormat()) && to.PixelFormat() == from.PixelFormat()))
    CopyStored(to, from, area);
  else if (IsPaletted(from.PixelFormat()))
    CopyFromPaletted(to, from, area);
  else
    CopyFromTrueColour(to, from, area);
}

}  // namespace orvane::platform
