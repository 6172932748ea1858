#include "colour/paletted_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/photo_picture.h"

namespace orvane::colour {
namespace {

using platform::RGB;
using platform::TBitmap;

TBitmap Paletted(int width, int height, TPixelFormat pf, const std::vector<TColor>& palette) {
  TBitmap b(width, height, pf);
  b.SetPalette(palette.data(), static_cast<int>(palette.size()));
  return b;
}

TBitmap Random24(int width, int height, unsigned seed, TPixelFormat pf = TPixelFormat::pf24bit) {
  std::mt19937 rng(seed);
  TBitmap b(width, height, pf);
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < b.Stride(); ++i) b.ScanLine(y)[i] = static_cast<std::uint8_t>(rng());
  return b;
}

void Put(TBitmap& b, int x, int y, TColor c) {
  std::uint8_t* p = b.ScanLine(y) + 3 * x;
  p[0] = platform::BlueOf(c);
  p[1] = platform::GreenOf(c);
  p[2] = platform::RedOf(c);
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), platform::RowDataBytes(a.Width(), a.PixelFormat())) != 0)
      return false;
  return true;
}

TEST(NearestColour, ExactMatchesTiesAndRounding) {
  TColourMap table{};
  table[0] = RGB(10, 10, 10);
  table[1] = RGB(0, 0, 0);
  table[2] = RGB(2, 0, 0);
  table[3] = RGB(200, 100, 50);
  struct Case {
    TColor colour;
    int s;
    TColor expected;
    int distance;
  };
  const Case cases[] = {
      {RGB(200, 100, 50), 1, RGB(200, 100, 50), 0},  // exact, even at the last index
      {RGB(1, 0, 0), 1, RGB(0, 0, 0), 1},            // 0,0,0 and 2,0,0 equally near: lower index
      {RGB(13, 14, 10), 1, RGB(10, 10, 10), 5},      // 3-4-0 triangle
      {RGB(11, 11, 10), 1, RGB(10, 10, 10), 1},      // sqrt 2 rounds down
      {RGB(200, 100, 50), 0, RGB(10, 10, 10), 214},  // sqrt 45800 = 214.01  // s = 0 looks at two entries only
      {0x01000000u | RGB(0, 0, 0), 0, RGB(0, 0, 0), 0},  // the top byte spoils equality, not distance
  };
  for (const Case& c : cases) {
    TColor result = 0xDEADBEEF;
    EXPECT_EQ(NearestColour(c.colour, result, table, c.s), c.distance) << std::hex << c.colour;
    EXPECT_EQ(result, c.expected) << std::hex << c.colour;
  }
}

TEST(CropBitmap, KeepsTheOverlapAndFillsTheRest) {
  const std::vector<TColor> palette = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (const TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf24bit}) {
    TBitmap b = Paletted(10, 10, pf, palette);
    const unsigned modulo = pf == TPixelFormat::pf1bit ? 2 : 4;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        if (pf == TPixelFormat::pf24bit)
          Put(b, x, y, RGB(x, y, 7));
        else
          b.SetPixelIndex(x, y, static_cast<unsigned>(x + y) % modulo);
      }
    const TBitmap before = b.Clone();
    CropBitmap(b, 5, 5, 5, 14, RGB(0, 0, 255));  // X1 = X2: refused
    EXPECT_TRUE(SamePixels(b, before));
    CropBitmap(b, 3, 10, 8, 14, RGB(0, 0, 255));  // Y1 = height: refused
    EXPECT_TRUE(SamePixels(b, before));

    CropBitmap(b, 5, 5, 14, 14, RGB(0, 0, 255));
    ASSERT_EQ(b.Width(), 10);
    ASSERT_EQ(b.Height(), 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x < 5 && y < 5;
        const TColor fill = pf == TPixelFormat::pf1bit ? RGB(0, 0, 0) : RGB(0, 0, 255);  // nearest of black/red
        const TColor expected = inside ? before.PixelColour(x + 5, y + 5) : fill;
        EXPECT_EQ(b.PixelColour(x, y), expected) << static_cast<int>(pf) << " " << x << "," << y;
      }
  }
  // A rectangle reaching left of and above the bitmap shifts it right and down.
  TBitmap b(2, 2, TPixelFormat::pf24bit);
  Put(b, 0, 0, RGB(1, 2, 3));
  Put(b, 1, 1, RGB(4, 5, 6));
  CropBitmap(b, -1, -2, 1, 1, RGB(9, 9, 9));
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 4);
  EXPECT_EQ(b.PixelColour(1, 2), RGB(1, 2, 3));
  EXPECT_EQ(b.PixelColour(2, 3), RGB(4, 5, 6));
  EXPECT_EQ(b.PixelColour(0, 0), RGB(9, 9, 9));
}

TEST(ConvertTo1Bit, SplitsByAverageBrightness) {
  struct Case {
    const char* name;
    std::vector<TColor> pixels;
    TColor dark, light;
  };
  const Case cases[] = {
      // One colour: r+g+b = 3m+2 rounds the threshold up past it, so all dark.
      {"sum 3m+2", {RGB(10, 10, 12), RGB(10, 10, 12)}, RGB(10, 10, 12), 0},
      {"sum 3m+1", {RGB(10, 10, 11)}, 0, RGB(10, 10, 11)},
      {"sum 3m", {RGB(10, 10, 10)}, 0, RGB(10, 10, 10)},
      // Average brightness 105: 10-greys dark, 200-greys light; halves to even.
      {"two groups", {RGB(10, 10, 10), RGB(11, 10, 10), RGB(200, 200, 200), RGB(200, 200, 200)},
       RGB(10, 10, 10), RGB(200, 200, 200)},
      {"odd halves", {RGB(10, 10, 10), RGB(13, 10, 10), RGB(201, 201, 201), RGB(200, 200, 200)},
       RGB(12, 10, 10), RGB(200, 200, 200)},
  };
  for (const Case& c : cases) {
    for (const TPixelFormat pf : {TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
      TBitmap src = Paletted(static_cast<int>(c.pixels.size()), 1, pf, c.pixels);
      for (int x = 0; x < src.Width(); ++x) src.SetPixelIndex(x, 0, static_cast<unsigned>(x));
      TBitmap dst;
      ConvertTo1Bit(src, dst);
      ASSERT_EQ(dst.PixelFormat(), TPixelFormat::pf1bit);
      ASSERT_EQ(dst.PaletteCount(), 2);
      EXPECT_EQ(dst.PaletteEntry(0), c.dark) << c.name;
      EXPECT_EQ(dst.PaletteEntry(1), c.light) << c.name;
    }
  }
  // Each pixel takes the nearer of the two colours; true colour counts nothing.
  TBitmap src = Paletted(3, 1, TPixelFormat::pf8bit, {RGB(0, 0, 0), RGB(250, 250, 250), RGB(90, 90, 90)});
  for (int x = 0; x < 3; ++x) src.SetPixelIndex(x, 0, static_cast<unsigned>(x));
  TBitmap dst;
  ConvertTo1Bit(src, dst);
  EXPECT_EQ(dst.PixelIndex(0, 0), 0u);
  EXPECT_EQ(dst.PixelIndex(1, 0), 1u);
  EXPECT_EQ(dst.PixelIndex(2, 0), 0u);
  ConvertTo1Bit(Random24(4, 4, 1), dst);
  EXPECT_EQ(dst.PaletteEntry(0), 0u);
  EXPECT_EQ(dst.PaletteEntry(1), 0u);
  EXPECT_EQ(dst.Width(), 4);
}

TEST(ConvertToPaletted, FewColoursKeepTheirExactColours) {
  // Distinct top four bits: each colour gets its own leaf, so its own entry;
  // black goes to the quantizer's black, not to the unfilled entries after.
  const TColor colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 200, 100), RGB(17, 34, 51), RGB(250, 250, 250)};
  TBitmap src(20, 3, TPixelFormat::pf24bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x) Put(src, x, y, colours[(x + y) % 5]);
  for (const TPixelFormat pf : {TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    TBitmap dst;
    ConvertToPaletted(src, dst, pf);
    ASSERT_EQ(dst.PixelFormat(), pf);
    EXPECT_EQ(dst.PaletteCount(), pf == TPixelFormat::pf4bit ? 16 : 256);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(dst.PixelColour(x, y), colours[(x + y) % 5]);
        EXPECT_LT(dst.PixelIndex(x, y), 5u);
      }
  }
}

TEST(ConvertToPaletted, DepthRulesForEachSourceFormat) {
  TBitmap one = Paletted(9, 2, TPixelFormat::pf1bit, {RGB(0, 0, 0), RGB(255, 255, 255)});
  TBitmap dst = Random24(3, 3, 2);
  ConvertToPaletted(one, dst, TPixelFormat::pf4bit);  // fewer bits: only the format changes
  EXPECT_EQ(dst.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(dst.Width(), 3);

  TBitmap rgb = Random24(30, 20, 3);
  ConvertToPaletted(rgb, dst, TPixelFormat::pf1bit);  // 24-bit goes through 4 bits first
  TBitmap four, expected;
  ConvertToPaletted(rgb, four, TPixelFormat::pf4bit);
  ConvertTo1Bit(four, expected);
  EXPECT_TRUE(SamePixels(dst, expected));
  EXPECT_EQ(dst.Palette(), expected.Palette());

  TBitmap unchanged = Random24(3, 3, 4);
  const TBitmap before = unchanged.Clone();
  ConvertToPaletted(rgb, unchanged, TPixelFormat::pf24bit);  // not a paletted target
  EXPECT_TRUE(SamePixels(unchanged, before));

  ConvertToPaletted(Random24(5, 5, 5, TPixelFormat::pf32bit), dst, TPixelFormat::pf8bit);
  EXPECT_EQ(dst.PaletteEntry(0), 0u);  // the quantizer saw nothing: all black
  EXPECT_EQ(dst.PixelIndex(4, 4), 0u);

  // A bitmap converted onto itself is read as it was.
  TBitmap self = rgb.Clone();
  ConvertToPaletted(self, self, TPixelFormat::pf8bit);
  TBitmap other;
  ConvertToPaletted(rgb, other, TPixelFormat::pf8bit);
  EXPECT_TRUE(SamePixels(self, other));
}

TEST(ConvertToPaletted, PixelsTakeTheNearestEntryAsThePlatformCopyDoes) {
  // The conversion leaves out the exact-colour pass; the result must still be
  // the platform's plain copy onto the reduced palette, pixel for pixel.
  const TBitmap photo = bench::PhotoLikePicture(320, 180);
  for (const TBitmap* src : {&photo}) {
    for (const TPixelFormat pf : {TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
      TBitmap dst;
      ConvertToPaletted(*src, dst, pf);
      TBitmap drawn(src->Width(), src->Height(), pf);
      drawn.SetPalette(dst.Palette().data(), dst.PaletteCount());
      drawn.Draw(*src);
      EXPECT_TRUE(SamePixels(dst, drawn)) << static_cast<int>(pf);
      // ... and the exact-colour pass would have changed nothing.
      TRGBQuadTable quads{};
      for (int i = 0; i < dst.PaletteCount(); ++i) {
        const TColor c = dst.PaletteEntry(i);
        quads[static_cast<std::size_t>(i)] = {platform::BlueOf(c), platform::GreenOf(c), platform::RedOf(c), 0};
      }
      RemapExactColours(*src, drawn, quads, dst.BitsPerPixel(), dst.PaletteCount());
      EXPECT_TRUE(SamePixels(dst, drawn)) << static_cast<int>(pf);
    }
  }
}

TEST(RemapExactColours, ExactColoursTakeTheirLowestIndex) {
  TRGBQuadTable quads{};
  const TColor table[] = {RGB(1, 2, 3), RGB(9, 9, 9), RGB(1, 2, 3), RGB(40, 50, 60)};
  for (int i = 0; i < 4; ++i) quads[i] = {platform::BlueOf(table[i]), platform::GreenOf(table[i]), platform::RedOf(table[i]), 0};

  TBitmap rgb(4, 1, TPixelFormat::pf24bit);
  Put(rgb, 0, 0, RGB(1, 2, 3));
  Put(rgb, 1, 0, RGB(40, 50, 60));
  Put(rgb, 2, 0, RGB(7, 7, 7));  // absent: keeps its index
  Put(rgb, 3, 0, RGB(9, 9, 9));
  for (const TPixelFormat pf : {TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    TBitmap dst(4, 1, pf);
    for (int x = 0; x < 4; ++x) dst.SetPixelIndex(x, 0, 11);
    RemapExactColours(rgb, dst, quads, 8, 4);
    EXPECT_EQ(dst.PixelIndex(0, 0), 0u);
    EXPECT_EQ(dst.PixelIndex(1, 0), 3u);
    EXPECT_EQ(dst.PixelIndex(2, 0), 11u);
    EXPECT_EQ(dst.PixelIndex(3, 0), 1u);
    TBitmap limited(4, 1, pf);
    RemapExactColours(rgb, limited, quads, 8, 2);  // entries past Count are not looked at
    EXPECT_EQ(limited.PixelIndex(1, 0), 0u);
    EXPECT_EQ(limited.PixelIndex(3, 0), 1u);
  }
  // 8-bit source: the key comes from the source's own table.
  TBitmap eight = Paletted(3, 1, TPixelFormat::pf8bit, {RGB(5, 5, 5), RGB(40, 50, 60), RGB(1, 2, 3)});
  for (int x = 0; x < 3; ++x) eight.SetPixelIndex(x, 0, static_cast<unsigned>(x));
  TBitmap four(3, 1, TPixelFormat::pf4bit);
  RemapExactColours(eight, four, quads, 4, 4);
  EXPECT_EQ(four.PixelIndex(0, 0), 0u);
  EXPECT_EQ(four.PixelIndex(1, 0), 3u);
  EXPECT_EQ(four.PixelIndex(2, 0), 0u);
  // Other pairs are left alone.
  TBitmap eightDst(3, 1, TPixelFormat::pf8bit);
  eightDst.SetPixelIndex(1, 0, 7);
  RemapExactColours(eight, eightDst, quads, 8, 4);
  EXPECT_EQ(eightDst.PixelIndex(1, 0), 7u);
}

TEST(ConvertKeepingPalette, KeepsTheSourceTable) {
  const std::vector<TColor> sixteen = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                       RGB(9, 9, 9), RGB(9, 9, 9), RGB(100, 100, 100), RGB(1, 1, 1),
                                       RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4), RGB(5, 5, 5),
                                       RGB(6, 6, 6), RGB(7, 7, 7), RGB(8, 8, 8), RGB(250, 250, 250)};
  TBitmap four = Paletted(16, 2, TPixelFormat::pf4bit, sixteen);
  for (int x = 0; x < 16; ++x) four.SetPixelIndex(x, 1, static_cast<unsigned>(x));
  TBitmap eight;
  ConvertKeepingPalette(four, eight, TPixelFormat::pf8bit);
  ASSERT_EQ(eight.PixelFormat(), TPixelFormat::pf8bit);
  ASSERT_EQ(eight.PaletteCount(), 256);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(eight.PaletteEntry(i), sixteen[static_cast<std::size_t>(i)]);
  EXPECT_EQ(eight.PaletteEntry(16), 0u);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(eight.PixelIndex(x, 1), x == 5 ? 4u : static_cast<unsigned>(x));

  // Down to 4 bits: the first 16 entries stay, other colours go to the
  // nearest, exact ones to their lowest index.
  std::vector<TColor> many(256, RGB(0, 0, 0));
  for (int i = 0; i < 16; ++i) many[static_cast<std::size_t>(i)] = sixteen[static_cast<std::size_t>(i)];
  many[100] = RGB(240, 10, 10);
  many[101] = RGB(100, 100, 100);
  TBitmap big = Paletted(3, 1, TPixelFormat::pf8bit, many);
  big.SetPixelIndex(0, 0, 100);
  big.SetPixelIndex(1, 0, 101);
  big.SetPixelIndex(2, 0, 5);
  TBitmap small;
  ConvertKeepingPalette(big, small, TPixelFormat::pf4bit);
  EXPECT_EQ(small.PaletteCount(), 16);
  EXPECT_EQ(small.PixelIndex(0, 0), 1u);
  EXPECT_EQ(small.PixelIndex(1, 0), 6u);
  EXPECT_EQ(small.PixelIndex(2, 0), 4u);

  // A true-colour target is a copy with the platform's format change.
  TBitmap rgb;
  ConvertKeepingPalette(four, rgb, TPixelFormat::pf24bit);
  EXPECT_EQ(rgb.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(rgb.PixelColour(15, 1), RGB(250, 250, 250));
}

}  // namespace
}  // namespace orvane::colour

namespace orvane::colour {
namespace {

// A bitmap with no width or no height has no pixel storage at all; every
// conversion must take it without touching a row (UBSan reports a null
// pointer handed even to a zero-byte copy).
TEST(Conversions, EmptyBitmapsOfEveryShape) {
  const std::vector<TColor> palette = {RGB(1, 2, 3), RGB(200, 100, 50)};
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    for (TPixelFormat from : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf24bit}) {
      const TBitmap src = Paletted(w, h, from, palette);
      for (TPixelFormat to : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " " +
                                 std::to_string(platform::BitsPerPixel(from)) + "->" +
                                 std::to_string(platform::BitsPerPixel(to));
        TBitmap dst;
        ConvertToPaletted(src, dst, to);
        EXPECT_EQ(dst.PixelFormat(), to) << what;
        EXPECT_TRUE(dst.Empty()) << what;
        if (from != TPixelFormat::pf24bit && platform::BitsPerPixel(from) <= platform::BitsPerPixel(to)) {
          TBitmap kept;
          ConvertKeepingPalette(src, kept, to);
          EXPECT_TRUE(kept.Empty()) << what;
        }
      }
      TBitmap one;
      ConvertTo1Bit(src, one);
      EXPECT_TRUE(one.Empty());
    }
  }
}

}  // namespace
}  // namespace orvane::colour
