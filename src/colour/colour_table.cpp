/*
 * Copies palettes between paletted bitmaps and colour tables, copies whole bitmaps, and splits
 * colours into bytes. GetColourTable reads through ReadColourTable's blue-green-red quads and
 * repacks each one as a colour value. CopyBitmap clones the bitmap and, for 1- and 4-bit sources,
 * rewrites the palette from that table.
 */
#include "colour/colour_table.h"

namespace orvane::colour {

using platform::RGB;
using platform::TPixelFormat;

namespace {

// Sets how many entries are read for each format. Any format other than pf1bit or pf4bit asks for
// 256, whether or not it is paletted.
int TableEntries(const TBitmap& bitmap) {
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf1bit: return 2;
    case TPixelFormat::pf4bit: return 16;
    default: return 256;
  }
}

}  // namespace

void GetColourTable(const TBitmap& bitmap, TColourMap& table) {
  TRGBQuadTable quads;
  const int count = TableEntries(bitmap);
  ReadColourTable(bitmap, 0, count, quads);
  for (int i = 0; i < count; ++i) {
    const TRGBQuad& q = quads[static_cast<std::size_t>(i)];
    table[static_cast<std::size_t>(i)] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
}

void ReadColourTable(const TBitmap& bitmap, int first, int count, TRGBQuadTable& table) {
  // Zeroing first means that a non-paletted bitmap, or a count below 256, leaves zero quads in the
  // unread entries rather than stale ones.
  table.fill(TRGBQuad{});
  if (!platform::IsPaletted(bitmap.PixelFormat())) return;
  for (int i = 0; i < count && i < 256; ++i) {
    const TColor c = bitmap.PaletteEntry(first + i);
    table[static_cast<std::size_t>(i)] = {platform::BlueOf(c), platform::GreenOf(c),
                                          platform::RedOf(c), 0};
  }
}

void SetColourTable(TBitmap& bitmap, const TColourMap& table, int sizeCode) {
  // Size code 3 gives 2 << 3 = 16 entries. Only the low three bits count, so 9 gives 4.
  bitmap.SetPalette(table.data(), EntriesForSizeCode(sizeCode));
}

void RemapToColourTable(TBitmap& bitmap, const TColourMap& table, int sizeCode) {
  bitmap.RemapToPalette(table.data(), EntriesForSizeCode(sizeCode));
}

TBitmap CopyOf(const TBitmap& source) {
  TBitmap copy;
  CopyBitmap(source, copy);
  return copy;
}

void CopyBitmap(const TBitmap& source, TBitmap& dest) {
  if (&source == &dest) return;
  dest = source.Clone();
  const TPixelFormat pf = source.PixelFormat();
  if (pf == TPixelFormat::pf1bit || pf == TPixelFormat::pf4bit) {
    TColourMap table{};
    GetColourTable(source, table);
    dest.SetPalette(table.data(), TableEntries(source));
  }
}

void SplitColour(TColor colour, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  red = platform::RedOf(colour);
  green = platform::GreenOf(colour);
  blue = platform::BlueOf(colour);
}

}  // namespace orvane::colour
