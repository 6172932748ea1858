/*
 * Tests for the TBitmap pixel store and its helpers: row layout, the bit order of packed pixels,
 * palettes, resizing, size limits, format changes and nearest-colour matching. Each test builds
 * small bitmaps by hand and checks stored bytes or indexes against values worked out in advance.
 * Nearest-colour matching is checked both on fixed palettes, where ties and duplicate entries must
 * go to the lower index, and against a brute-force search over a random palette.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "platform/colour_match.h"
#include "platform/errors.h"
#include "platform/pixel_rows.h"

namespace orvane::platform {
namespace {

TEST(Bitmap, RowLayoutPerFormat) {
  struct Case {
    TPixelFormat pf;
    int width;
    std::size_t stride;
  };
  // Rows are padded to 4 bytes: 33 one-bit pixels need 5 bytes and round up to 8, 9 four-bit
  // pixels also need 5 and round up to 8, and 3 pixels at 24 bits need 9 bytes and round up to 12.
  for (const Case& c : {Case{TPixelFormat::pf1bit, 33, 8}, Case{TPixelFormat::pf4bit, 9, 8},
                        Case{TPixelFormat::pf8bit, 5, 8}, Case{TPixelFormat::pf24bit, 3, 12},
                        Case{TPixelFormat::pf32bit, 3, 12}}) {
    TBitmap b(c.width, 2, c.pf);
    EXPECT_EQ(b.Stride(), c.stride) << static_cast<int>(c.pf);
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), static_cast<std::ptrdiff_t>(c.stride));
  }
}

TEST(Bitmap, PixelBitsFollowTheDeviceIndependentLayout) {
  TBitmap one(10, 1, TPixelFormat::pf1bit);
  one.SetPixelIndex(0, 0, 1);
  one.SetPixelIndex(9, 0, 1);
  // The first pixel is the top bit of byte 0 (0x80); pixel 9 is the second bit of byte 1 (0x40).
  EXPECT_EQ(one.ScanLine(0)[0], 0x80);
  EXPECT_EQ(one.ScanLine(0)[1], 0x40);
  TBitmap four(3, 1, TPixelFormat::pf4bit);
  four.SetPixelIndex(0, 0, 0xA);
  four.SetPixelIndex(1, 0, 0x5);
  four.SetPixelIndex(2, 0, 0xC);
  // Four-bit pixels fill the high nibble first, so indexes A, 5, C store as 0xA5, 0xC0, with the
  // unused low nibble zero.
  EXPECT_EQ(four.ScanLine(0)[0], 0xA5);
  EXPECT_EQ(four.ScanLine(0)[1], 0xC0);
  TBitmap rgb(1, 1, TPixelFormat::pf24bit);
  rgb.Fill(RGB(1, 2, 3));
  EXPECT_EQ(rgb.ScanLine(0)[0], 3);  // blue first
  EXPECT_EQ(rgb.ScanLine(0)[2], 1);
}

TEST(Bitmap, PaletteEntriesBeyondTheTableReadBlack) {
  TBitmap b(1, 1, TPixelFormat::pf8bit);
  const TColor two[] = {0x112233, 0xFF445566};
  b.SetPalette(two, 2);
  EXPECT_EQ(b.PaletteCount(), 2);
  // Entries keep only 24 colour bits, and indexes outside 0 to count - 1, negative ones included,
  // read as black.
  EXPECT_EQ(b.PaletteEntry(1), 0x445566u);  // top byte dropped
  EXPECT_EQ(b.PaletteEntry(2), 0u);
  EXPECT_EQ(b.PaletteEntry(-1), 0u);
  TBitmap mono(1, 1, TPixelFormat::pf1bit);
  mono.SetPalette(WebSafePalette().data(), 256);
  // A 1-bit bitmap keeps only the first two of the 256 entries offered.
  EXPECT_EQ(mono.PaletteCount(), 2);
}

TEST(Bitmap, ResizeKeepsTopLeftAndZeroesNewPixels) {
  for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    TBitmap b(5, 3, pf);
    const unsigned mask = (1u << BitsPerPixel(pf)) - 1;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) b.SetPixelIndex(x, y, mask);
    // Shrinking to 3 x 2 and then growing to 9 x 4 shows that cut pixels are gone rather than
    // hidden: only the 3 x 2 top-left block keeps its set bits.
    b.SetSize(3, 2);
    b.SetSize(9, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 9; ++x)
        EXPECT_EQ(b.PixelIndex(x, y), (x < 3 && y < 2) ? mask : 0u)
            << "format " << static_cast<int>(pf) << " at " << x << "," << y;
  }
}

TEST(Bitmap, OversizedBitmapIsRefusedBeforeAllocating) {
  TBitmap b(0, 0, TPixelFormat::pf1bit);
  EXPECT_THROW(
      {
        try {
          b.SetSize(65535, 65535);
        } catch (const EInvalidGraphic& e) {
          EXPECT_STREQ(e.what(), "Image too large.");
          throw;
        }
      },
      EInvalidGraphic);
  // A refused resize leaves the bitmap as it was, still 0 x 0.
  EXPECT_EQ(b.Width(), 0);
  // The size limit lies exactly between widths 178956970 and 178956971 for a 1-pixel-high 1-bit
  // bitmap.
  EXPECT_NO_THROW(b.SetSize(178956970, 1));
  b.SetSize(0, 0);
  EXPECT_THROW(b.SetSize(178956971, 1), EInvalidGraphic);
}

TEST(Bitmap, DrawMapsColoursToNearestPaletteEntryLowestIndexWinning) {
  TBitmap src(4, 1, TPixelFormat::pf24bit);
  src.Fill(0);
  const TColor colours[] = {RGB(250, 0, 0), RGB(0, 0, 10), RGB(128, 128, 128), RGB(5, 5, 5)};
  for (int x = 0; x < 4; ++x) {
    std::uint8_t* p = src.ScanLine(0) + 3 * x;
    p[0] = BlueOf(colours[x]);
    p[1] = GreenOf(colours[x]);
    p[2] = RedOf(colours[x]);
  }
  TBitmap dst(4, 1, TPixelFormat::pf8bit);
  // Entries 1 and 3 are equally near grey 128 (both at distance 128*sqrt(3)
  // minus one step); entry 4 duplicates entry 0.
  const TColor pal[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
  dst.SetPalette(pal, 5);
  // Worked distances, squared: grey 128 to white is 3*127^2 = 48387, to red or blue 127^2 +
  // 2*128^2 = 48897, and to black 3*128^2 = 49152, so white (index 3) wins. (0,0,10) and (5,5,5)
  // are nearest to black, which entries 0 and 4 both hold, and the lower index 0 is chosen.
  dst.Draw(src);
  EXPECT_EQ(dst.PixelIndex(0, 0), 1u);
  EXPECT_EQ(dst.PixelIndex(1, 0), 0u);
  EXPECT_EQ(dst.PixelIndex(2, 0), 3u);
  EXPECT_EQ(dst.PixelIndex(3, 0), 0u);
}

TEST(Bitmap, MatcherAgreesWithBruteForce) {
  std::mt19937 rng(7);
  std::vector<TColor> pal(256);
  for (auto& c : pal) c = rng() & 0xFFFFFF;
  pal[17] = pal[200];  // duplicates must resolve to the lower index
  NearestColourMatcher m(pal);
  for (int i = 0; i < 20000; ++i) {
    const TColor c = rng() & 0xFFFFFF;
    // Brute force with a strict < keeps the first of equal distances, so pal[17], equal to
    // pal[200], is the answer whenever that colour is nearest.
    int best = 1 << 30, bestIndex = 0;
    for (int k = 0; k < 256; ++k) {
      const int dr = RedOf(c) - RedOf(pal[k]), dg = GreenOf(c) - GreenOf(pal[k]),
                db = BlueOf(c) - BlueOf(pal[k]);
      const int d = dr * dr + dg * dg + db * db;
      if (d < best) best = d, bestIndex = k;
    }
    ASSERT_EQ(m.Match(c), bestIndex) << std::hex << c;
    ASSERT_EQ(m.Match(c), bestIndex);  // cached answer
  }
}

TEST(Bitmap, FormatChanges) {
  TBitmap b(2, 1, TPixelFormat::pf4bit);
  const TColor pal[] = {RGB(10, 20, 30), RGB(200, 180, 150)};
  b.SetPalette(pal, 2);
  b.SetPixelIndex(1, 0, 1);
  // Up to 8 bits: palette and indexes kept.
  TBitmap up = b.Clone();
  // Going up from 4-bit to 8-bit keeps the two-entry palette and the stored indexes unchanged.
  up.SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(up.PaletteCount(), 2);
  EXPECT_EQ(up.PixelIndex(1, 0), 1u);
  // To 24 bits: palette expanded.
  TBitmap rgb = b.Clone();
  rgb.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(rgb.PixelColour(0, 0), pal[0]);
  EXPECT_EQ(rgb.PixelColour(1, 0), pal[1]);
  // From 24 bits down: onto the fixed tables by nearest colour.
  TBitmap eight = rgb.Clone();
  eight.SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(eight.PaletteCount(), 256);
  // From 24-bit down, the colour (200,180,150) goes to the nearest entry of a fixed 256-entry
  // table, which here is (204,204,153).
  EXPECT_EQ(eight.PixelColour(1, 0), RGB(204, 204, 153));
  TBitmap sixteen = rgb.Clone();
  sixteen.SetPixelFormat(TPixelFormat::pf4bit);
  // (10,20,30) becomes black on the 16-entry table, and (200,180,150) becomes white on the
  // two-entry table.
  EXPECT_EQ(sixteen.PixelColour(0, 0), 0u);
  TBitmap mono = rgb.Clone();
  mono.SetPixelFormat(TPixelFormat::pf1bit);
  EXPECT_EQ(mono.PixelColour(1, 0), 0xFFFFFFu);
}

TEST(Bitmap, RemapMovesPixelsToNearestOfTheNewTable) {
  TBitmap b(2, 1, TPixelFormat::pf8bit);
  const TColor old[] = {RGB(255, 0, 0), RGB(0, 0, 250)};
  b.SetPalette(old, 2);
  b.SetPixelIndex(1, 0, 1);
  const TColor fresh[] = {RGB(0, 0, 255), RGB(255, 0, 0)};
  // Pixels are matched by colour, not index: red (255,0,0) moves to new index 1, and blue
  // (0,0,250) moves to new index 0, whose (0,0,255) is nearest.
  b.RemapToPalette(fresh, 2);
  EXPECT_EQ(b.PixelIndex(0, 0), 1u);
  EXPECT_EQ(b.PixelIndex(1, 0), 0u);
}

TEST(PixelRows, PackUnpackRoundTripAllFormatsAndOddWidths) {
  std::mt19937 rng(3);
  for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 63}) {
      // Filling the row with 0xFF means padding bits that are not cleared still hold set bits. The
      // widths fall just before, on and just after byte boundaries.
      std::vector<std::uint8_t> in(w), out(w), row(RowStride(w, pf), 0xFF);
      for (auto& v : in) v = static_cast<std::uint8_t>(rng() & ((1u << BitsPerPixel(pf)) - 1));
      PackIndexes(in.data(), w, pf, row.data());
      UnpackIndexes(row.data(), pf, w, out.data());
      EXPECT_EQ(in, out);
    }
  }
}

}  // namespace
}  // namespace orvane::platform
