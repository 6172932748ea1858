/*
 * Tests for the colour-table helpers. Tables are written into a bitmap either keeping pixel
 * indexes or moving each pixel to its colour's new slot. Tables are read back as colours or as BGR
 * quads, whole bitmaps are copied, and a packed colour is split into channels. Outputs are
 * pre-filled with sentinels, so the checks show which entries each reader writes, leaves alone or
 * zeroes. Odd widths make rows end in part-filled bytes.
 */
#include "colour/colour_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvane::colour {
namespace {

using platform::RGB;
using platform::TPixelFormat;

constexpr TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                 kWhite = RGB(255, 255, 255);

// Builds a one-row bitmap whose pixel x holds index x % 4, so a width of 4 gives indexes 0, 1, 2,
// 3 in order.
TBitmap IndexRamp(TPixelFormat pf, int width) {
  TBitmap b(width, 1, pf);
  for (int x = 0; x < width; ++x) b.SetPixelIndex(x, 0, static_cast<unsigned>(x % 4));
  return b;
}

TEST(ColourTable, SetKeepsIndexesRemapMovesThem) {
  TColourMap table{};
  table[0] = kRed;
  table[1] = kGreen;
  table[2] = kBlue;
  table[3] = kWhite;

  TBitmap set = IndexRamp(TPixelFormat::pf8bit, 4);
  // Size code 7 writes the four colours in; the loop shows each pixel keeps its index and now
  // shows table[x] through it.
  SetColourTable(set, table, 7);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(set.PixelIndex(x, 0), static_cast<unsigned>(x));
    EXPECT_EQ(set.PixelColour(x, 0), table[x]);
  }

  // Old colours blue, white, red, green: each moves to its new position.
  TBitmap remap = IndexRamp(TPixelFormat::pf8bit, 4);
  const TColor old[] = {kBlue, kWhite, kRed, kGreen};
  remap.SetPalette(old, 4);
  // Remap follows colours, not indexes. Pixel 0 held index 0, which was blue in the old palette,
  // and blue is table[2], so its index becomes 2. Likewise white goes to 3, red to 0 and green to
  // 1, and the palette count stays 4.
  RemapToColourTable(remap, table, 1);
  EXPECT_EQ(remap.PaletteCount(), 4);
  EXPECT_EQ(remap.PixelIndex(0, 0), 2u);
  EXPECT_EQ(remap.PixelIndex(1, 0), 3u);
  EXPECT_EQ(remap.PixelIndex(2, 0), 0u);
  EXPECT_EQ(remap.PixelIndex(3, 0), 1u);
}

TEST(ColourTable, SetUsesOnlyTheSizeCodesEntries) {
  TColourMap table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<TColor>(i + 1);
  TBitmap b(1, 1, TPixelFormat::pf8bit);
  // Table entries are i + 1, all distinct, so only the entry count shows what size code 3 writes:
  // 16 entries on an 8-bit bitmap.
  SetColourTable(b, table, 3);
  EXPECT_EQ(b.PaletteCount(), 16);
  TBitmap mono(1, 1, TPixelFormat::pf1bit);
  SetColourTable(mono, table, 7);  // only 2 fit a 1-bit bitmap
  EXPECT_EQ(mono.PaletteCount(), 2);
}

TEST(ColourTable, GetFillsOnlyTheFormatsEntries) {
  struct Case {
    TPixelFormat pf;
    int filled;
  };
  for (const Case& c : {Case{TPixelFormat::pf1bit, 2}, Case{TPixelFormat::pf4bit, 16},
                        Case{TPixelFormat::pf8bit, 256}}) {
    TBitmap b(1, 1, c.pf);
    std::vector<TColor> pal(static_cast<std::size_t>(c.filled));
    // Entry i is 0x010203 times (i + 1) kept to 24 bits, e.g. 0x010203 for i = 0 and 0x020406 for
    // i = 1, so no filled entry equals the sentinel.
    for (int i = 0; i < c.filled; ++i) pal[i] = static_cast<TColor>(0x010203 * (i + 1)) & 0xFFFFFF;
    b.SetPalette(pal.data(), c.filled);
    TColourMap out;
    // The sentinel shows GetColourTable writes only the format's entries, 2, 16 or 256, and leaves
    // the rest of the map as it was.
    out.fill(0xABCDEF);
    GetColourTable(b, out);
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(out[i], i < c.filled ? pal[i] : 0xABCDEFu) << "entry " << i;
  }
  // A true-colour bitmap has no table: 256 black entries.
  TBitmap rgb(1, 1, TPixelFormat::pf24bit);
  TColourMap out;
  // Filled with 1 so the zeroes read back prove the 24-bit case overwrites entries 0 and 255 with
  // black.
  out.fill(1);
  GetColourTable(rgb, out);
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[255], 0u);
}

TEST(ColourTable, ReadZeroesThenReadsBgrQuads) {
  TBitmap b(1, 1, TPixelFormat::pf4bit);
  const TColor pal[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  b.SetPalette(pal, 2);
  TRGBQuadTable quads;
  quads.fill({9, 9, 9, 9});
  // Reading from palette entry 1 puts (4, 5, 6) into quads[0]. The 9s everywhere else come back as
  // 0, reserved bytes included, so the whole table is cleared before the read.
  ReadColourTable(b, 1, 16, quads);
  EXPECT_EQ(quads[0].rgbRed, 4);
  EXPECT_EQ(quads[0].rgbBlue, 6);
  EXPECT_EQ(quads[0].rgbReserved, 0);
  EXPECT_EQ(quads[1].rgbRed, 0);  // beyond the palette: black
  EXPECT_EQ(quads[200].rgbGreen, 0);
}

TEST(ColourTable, CopyBitmapIsExactForEveryFormat) {
  for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                          TPixelFormat::pf24bit}) {
    TBitmap src(7, 3, pf);  // odd width: half-filled last bytes
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) src.SetPixelIndex(x, y, static_cast<unsigned>(x + y));
    // For 24-bit the index writes are replaced by one fill colour before the copy.
    if (pf == TPixelFormat::pf24bit) src.Fill(RGB(10, 20, 30));
    // The destination starts 2x2 and 8-bit so the checks show CopyBitmap replaces its format and
    // size with the source's.
    TBitmap dst(2, 2, TPixelFormat::pf8bit);
    CopyBitmap(src, dst);
    ASSERT_EQ(dst.PixelFormat(), pf);
    ASSERT_EQ(dst.Width(), 7);
    ASSERT_EQ(dst.Height(), 3);
    for (int y = 0; y < 3; ++y) {
      // Only RowDataBytes of each row are compared, so padding at a row's end need not match.
      EXPECT_EQ(0, std::memcmp(src.ScanLine(y), dst.ScanLine(y), platform::RowDataBytes(7, pf)));
      for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.PixelColour(x, y), src.PixelColour(x, y));
    }
  }
  // A 4-bit source with a short palette comes out with all 16 entries.
  TBitmap four(1, 1, TPixelFormat::pf4bit);
  // A 4-bit bitmap given a single palette entry; the copy reports 16 entries with entry 0 still
  // red.
  four.SetPalette(&kRed, 1);
  TBitmap copy;
  CopyBitmap(four, copy);
  EXPECT_EQ(copy.PaletteCount(), 16);
  EXPECT_EQ(copy.PaletteEntry(0), kRed);
}

TEST(ColourTable, SplitColourIgnoresTheTopByte) {
  std::uint8_t r, g, b;
  // The low byte is red, the next green, then blue, and 0xFF in the top byte changes none of them.
  SplitColour(0xFF336699, r, g, b);
  EXPECT_EQ(r, 0x99);
  EXPECT_EQ(g, 0x66);
  EXPECT_EQ(b, 0x33);
}

}  // namespace
}  // namespace orvane::colour
