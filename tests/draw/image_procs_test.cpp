/*
 * Tests the draw module's geometry operations: planning of stepped reductions, resizing with and
 * without smoothing, quarter and arbitrary rotations, the sine/cosine helper and the two flips.
 * Paletted cases use Numbered bitmaps, whose index records where a pixel started, so a moved pixel
 * can be traced to its source. True-colour cases use the noisy TestPicture, and At lets one
 * assertion compare either kind. Hash tests pin the exact output bytes, and the
 * scalar-versus-vector tests require both paths to agree byte for byte.
 */
#include "draw/image_procs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture_fixtures.h"
#include "platform/pixel_rows.h"

namespace orvane::draw {
namespace {

using namespace testing;

// Index bitmap whose pixel (x, y) holds (x + y * w) masked to the format.
TBitmap Numbered(int w, int h, TPixelFormat pf) {
  TBitmap b(w, h, pf);
  // Keeps each index inside the format's range. With 4 bits the mask is 15, so position 17 wraps
  // to index 1.
  const unsigned mask = (1u << platform::BitsPerPixel(pf)) - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixelIndex(x, y, static_cast<unsigned>(x + y * w) & mask);
  return b;
}

// Pixel (x, y) as one comparable number: the index, or the 24-bit colour.
unsigned At(const TBitmap& b, int x, int y) {
  // Paletted bitmaps compare by index, because two indexes can share a colour. True colour
  // compares the 24-bit value.
  return platform::IsPaletted(b.PixelFormat()) ? b.PixelIndex(x, y) : b.PixelColour(x, y);
}

const TPixelFormat kFormats[] = {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                                 TPixelFormat::pf24bit};

TBitmap AnyPicture(int w, int h, TPixelFormat pf) {
  // True colour gets seeded noise. The paletted formats get position-encoding indexes.
  return pf == TPixelFormat::pf24bit ? TestPicture(w, h, 11) : Numbered(w, h, pf);
}

TEST(ReductionSteps, LargeReductionsKeepingTheRatioGoInStepsOfSixTenths) {
  ASSERT_TRUE(ReducesInSteps(1000, 500, 100, 50));
  std::vector<TSize> steps;
  TSize size{1000, 500};
  do {
    // Each expected step is 0.6 of the one before, rounded: 129.6 gives 130 and 64.8 gives 65. The
    // sequence ends on the target once another step would pass it, since 130 * 0.6 = 78 is below
    // 100.
    size = NextReductionStep(size, 100, 50);
    steps.push_back(size);
  } while (size != TSize{100, 50});
  EXPECT_EQ(steps, (std::vector<TSize>{{600, 300}, {360, 180}, {216, 108}, {130, 65}, {100, 50}}));
  // Integer ratios 2 and 1 differ: one pass.
  EXPECT_FALSE(ReducesInSteps(1000, 500, 100, 60));
  EXPECT_FALSE(ReducesInSteps(100, 50, 200, 100));  // enlarging
}

TEST(ResizeBitmap, SmoothResultsHaveTheTargetSizeAndDepth) {
  TBitmap source = TestPicture(1000, 500);
  // The targets are a same-ratio shrink, a ratio-changing shrink, a single pixel, and a stretch on
  // one axis with a heavy shrink on the other.
  for (auto [w, h] : {std::pair{100, 50}, std::pair{100, 60}, std::pair{1, 1}, std::pair{1500, 3}}) {
    TBitmap dest;
    // Each case works on a fresh copy, so no case sees what another did to its source.
    TBitmap copy = source.Clone();
    ResizeBitmap(w, h, dest, copy, true, 2);
    EXPECT_EQ(dest.Width(), w);
    EXPECT_EQ(dest.Height(), h);
    EXPECT_EQ(dest.PixelFormat(), TPixelFormat::pf24bit);
  }
}

TEST(ResizeBitmap, WithoutSmoothingIndexesAreRepeatedOrDroppedAndThePaletteKept) {
  for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    TBitmap source = Numbered(4, 2, pf);
    const std::vector<platform::TColor> palette = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    source.SetPalette(palette.data(), 4);
    TBitmap wide, narrow;
    ResizeBitmap(8, 4, wide, source, false, 0);
    ResizeBitmap(2, 1, narrow, source, false, 0);
    ASSERT_EQ(wide.PixelFormat(), pf);
    // Indexes are copied rather than recomputed, so the palette must come across unchanged.
    EXPECT_EQ(wide.Palette(), source.Palette());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(wide.PixelIndex(x, y), source.PixelIndex(x / 2, y / 2));
    // Halving the width keeps every second column, starting from column 0.
    EXPECT_EQ(narrow.PixelIndex(0, 0), source.PixelIndex(0, 0));
    EXPECT_EQ(narrow.PixelIndex(1, 0), source.PixelIndex(2, 0));
  }
}

TEST(ResizeBitmap, WithoutSmoothingTrueColourIsAveragedOverTheCoveredArea) {
  struct Case {
    std::vector<int> source;
    int width;
    std::vector<int> expected;
  };
  // Each output pixel averages the source span it covers, weighted by overlap. For 4 to 2 each
  // output covers two pixels: (0 + 100) / 2 = 50 and (200 + 255) / 2 = 227.5.
  const Case cases[] = {
      {{0, 100, 200, 255}, 2, {50, 228}},  // 227.5 rounds up
      {{30, 60, 90}, 2, {40, 80}},         // (30 + 60 / 2) / 1.5, (60 / 2 + 90) / 1.5
      {{7}, 3, {7, 7, 7}},
      {{0, 90}, 3, {0, 45, 90}},           // the middle covers half of each
  };
  for (const Case& c : cases) {
    TBitmap source = GreyRow(c.source), dest;
    ResizeBitmap(c.width, 1, dest, source, false, 0);
    // GreyRow writes the same value to all three channels, so the blue channel alone is enough to
    // check.
    EXPECT_EQ(Blues(dest), c.expected);
  }
  TBitmap square(2, 2, TPixelFormat::pf24bit), dest;
  // In a 3-byte-per-pixel row, bytes 0 and 3 are the same channel of pixel 0 and pixel 1.
  square.ScanLine(0)[0] = 10;
  square.ScanLine(0)[3] = 20;
  square.ScanLine(1)[0] = 30;
  square.ScanLine(1)[3] = 41;
  ResizeBitmap(1, 1, dest, square, false, 0);
  EXPECT_EQ(dest.ScanLine(0)[0], 25);  // 101 / 4 = 25.25
}

TEST(RotateBitmap, QuarterTurnsMovePixels) {
  for (TPixelFormat pf : kFormats) {
    const TBitmap source = AnyPicture(3, 2, pf);
    TBitmap left = source.Clone(), right = source.Clone(), half = source.Clone();
    RotateBitmap(left, false, 0, 90.0f);
    RotateBitmap(right, false, 0, 270.0f);
    RotateBitmap(half, false, 0, 180.0f);
    ASSERT_EQ(left.Width(), 2);
    ASSERT_EQ(left.Height(), 3);
    ASSERT_EQ(right.Width(), 2);
    ASSERT_EQ(half.Width(), 3);
    EXPECT_EQ(At(left, 0, 0), At(source, 2, 0)) << "90: old top-right at new top-left";
    EXPECT_EQ(At(right, 1, 0), At(source, 0, 0)) << "270: old top-left at new top-right";
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 2; ++x) {
        // At 90 degrees, new (x, y) comes from old (2 - y, x): new (1, 2) is old (0, 1). At 270
        // degrees, new (0, 2) is old (2, 1).
        EXPECT_EQ(At(left, x, y), At(source, 2 - y, x));
        EXPECT_EQ(At(right, x, y), At(source, y, 1 - x));
      }
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(At(half, x, y), At(source, 2 - x, 1 - y));
  }
}

TEST(RotateBitmap, WholeTurnsAndNonFiniteAnglesChangeNothing) {
  const TBitmap source = TestPicture(5, 4);
  // Whole turns, NaN and infinity must all return the picture untouched, even with smoothing on
  // and a white fill.
  for (float angle : {0.0f, 360.0f, NAN, INFINITY}) {
    TBitmap b = source.Clone();
    RotateBitmap(b, true, 0xFFFFFF, angle);
    EXPECT_TRUE(SamePixels(b, source)) << angle;
  }
}

TEST(RotateByAngle, FortyFiveDegreesGrowsTheBitmapAndFillsTheCorners) {
  for (TPixelFormat pf : kFormats) {
    // True colour is filled navy. The paletted formats are numbered so that the centre sample
    // shows which source pixel was taken.
    TBitmap source = pf == TPixelFormat::pf24bit ? TBitmap(10, 10, pf) : Numbered(10, 10, pf);
    if (pf == TPixelFormat::pf24bit) source.Fill(0x000080);
    const std::vector<platform::TColor> palette = {0x000080, 0xFFFFFF, 0x0000FF, 0x00FF00};
    // White sits at index 1, so a paletted result can express the white fill as an index.
    source.SetPalette(palette.data(), 4);
    for (bool smooth : {false, true}) {
      TBitmap turned;
      RotateByAngle(source, turned, 0xFFFFFF, smooth, 45.0f);
      // 10 * (cos 45 + sin 45) is about 14.14, and the expected side is 14.
      ASSERT_EQ(turned.Width(), 14);
      ASSERT_EQ(turned.Height(), 14);
      EXPECT_EQ(turned.PixelFormat(), pf);
      // The four corners lie outside the turned square, so they must hold the fill.
      for (auto [x, y] : {std::pair{0, 0}, std::pair{13, 0}, std::pair{0, 13}, std::pair{13, 13}})
        EXPECT_EQ(turned.PixelColour(x, y), 0xFFFFFFu) << "corner " << x << "," << y;
      // (7, 7) samples (4.5, 5.21), which rounds to (4, 5).
      EXPECT_EQ(turned.PixelColour(7, 7), source.PixelColour(4, 5)) << "centre";
    }
  }
}

TEST(RotateByAngle, FillIndexIsTheFirstEntryOfTheFillColourElseZero) {
  TBitmap source(4, 4, TPixelFormat::pf8bit);
  // The fill colour appears at both index 2 and index 3. The fill must take the first of them, and
  // a colour absent from the palette gives index 0.
  const std::vector<platform::TColor> palette = {0x000000, 0x00FF00, 0x123456, 0x123456};
  source.SetPalette(palette.data(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source.SetPixelIndex(x, y, 1);
  TBitmap turned;
  RotateByAngle(source, turned, 0x123456, false, 30.0f);
  // Corner (0, 0) lies outside the turned source, which is all index 1, so it shows the fill
  // index.
  EXPECT_EQ(turned.PixelIndex(0, 0), 2u);
  RotateByAngle(source, turned, 0xABCDEF, false, 30.0f);
  EXPECT_EQ(turned.PixelIndex(0, 0), 0u);
}

TEST(RotateByAngle, SmoothEdgesBlendIntoTheFillColour) {
  TBitmap source(20, 20, TPixelFormat::pf24bit);
  source.Fill(0x000000);
  TBitmap turned;
  RotateByAngle(source, turned, 0xFFFFFF, true, 30.0f);
  // Along the middle row: fill, then some blended greys, then black.
  const int y = turned.Height() / 2;
  bool grey = false;
  for (int x = 0; x < turned.Width() / 2; ++x) {
    const unsigned v = turned.ScanLine(y)[3 * x];
    if (v != 0 && v != 255) grey = true;
  }
  EXPECT_TRUE(grey);
  // The middle of the centre row lies well inside the black source, so no blending reaches it.
  EXPECT_EQ(turned.ScanLine(y)[3 * (turned.Width() / 2)], 0);
}

TEST(RotateByAngle, ResultsAreTheSameOnEveryBuild) {
  const TBitmap source = TestPicture(40, 30, 9);
  TBitmap nearest, smooth;
  RotateByAngle(source, nearest, 0x336699, false, 33.0f);
  RotateByAngle(source, smooth, 0x336699, true, -123.5f);
  // On a mismatch the actual hash is printed in hex, ready to replace the expected value.
  EXPECT_EQ(PixelHash(nearest), 0xe90f2afc835bbef0ull) << std::hex << PixelHash(nearest);
  EXPECT_EQ(PixelHash(smooth), 0x7c89c2c365d283e0ull) << std::hex << PixelHash(smooth);
}

TEST(RotateByAngle, ScalarAndVectorBilinearGiveTheSameBytes) {
  const TBitmap source = TestPicture(41, 29, 13);
  for (float angle : {1.0f, 45.0f, 100.25f, -33.3f, 271.0f}) {
    TBitmap scalar, vector;
    // The same rotations are done once along each path. Any byte that differs fails the test.
    RotateByAngleUsing(platform::TVectorPath::Scalar, source, scalar, 0x102030, true, angle);
    RotateByAngleUsing(platform::TVectorPath::Vector, source, vector, 0x102030, true, angle);
    EXPECT_TRUE(SamePixels(scalar, vector)) << angle;
  }
}

TEST(SinCos, AgreesWithTheLibraryToTheLastBit) {
  for (float degrees = -720.0f; degrees <= 720.0f; degrees += 0.25f) {
    // The angle is converted in double and then rounded to float. Steps of 0.25 are exact in
    // float, so the loop ends exactly at 720.
    const float a = static_cast<float>(degrees * 3.14159265358979323846 / 180.0);
    float s, c;
    SinCos(a, s, c);
    // 6e-8 is about one float step between 0.5 and 1 (2^-24, roughly 5.96e-8), measured against
    // the double result.
    EXPECT_NEAR(s, std::sin(static_cast<double>(a)), 6e-8) << degrees;
    EXPECT_NEAR(c, std::cos(static_cast<double>(a)), 6e-8) << degrees;
  }
  float s, c;
  SinCos(0.0f, s, c);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(c, 1.0f);
}

// The assertions show that FlipBitmapX reverses the order of rows and FlipBitmapY reverses the
// pixels within each row. The widths include odd sizes and sizes above 8 and 16, for formats that
// share bytes between pixels.
TEST(FlipBitmap, RowsOrPixelsAreReversed) {
  for (TPixelFormat pf : kFormats)
    for (int w : {1, 3, 9, 17}) {
      const TBitmap source = AnyPicture(w, 3, pf);
      TBitmap x = source.Clone(), y = source.Clone();
      FlipBitmapX(x);
      FlipBitmapY(y);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < w; ++c) {
          EXPECT_EQ(At(x, c, r), At(source, c, 2 - r));
          EXPECT_EQ(At(y, c, r), At(source, w - 1 - c, r));
        }
    }
  // A zero-width bitmap must pass through both flips and keep its height.
  TBitmap empty(0, 5, TPixelFormat::pf8bit);
  FlipBitmapX(empty);
  FlipBitmapY(empty);
  EXPECT_EQ(empty.Height(), 5);
}

}  // namespace
}  // namespace orvane::draw
