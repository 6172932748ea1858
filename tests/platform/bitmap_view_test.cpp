/*
 * Tests for TRect arithmetic, TBitmapView clipping, and Blit between bitmaps. Rectangles exclude
 * their right and bottom edges, and coordinates near the int32 limits are expected to clamp rather
 * than wrap. Blit is checked for packed pixels starting at any bit offset, clipping at every edge,
 * matching colours into the destination palette, and copying indexes only when the palettes are
 * equal.
 */
#include "platform/bitmap_view.h"

#include <gtest/gtest.h>

#include <climits>

namespace orvane::platform {
namespace {

TEST(Rect, RightAndBottomLieOutside) {
  const TRect r{0, 0, 10, 10};
  EXPECT_EQ(r.Width(), 10);
  EXPECT_TRUE(r.Contains(9, 9));
  EXPECT_FALSE(r.Contains(10, 0));
  // A rectangle is empty when Right is at or left of Left, even if its height is positive.
  EXPECT_TRUE((TRect{5, 5, 5, 9}).IsEmpty());
  EXPECT_TRUE((TRect{5, 5, 4, 9}).IsEmpty());
}

TEST(Rect, ExtremeCoordinatesNeitherOverflowNorWrap) {
  const TRect wide{INT32_MIN, 0, INT32_MAX, 1};
  // Width from INT32_MIN to INT32_MAX is 2^32 - 1, which only fits in 64 bits.
  EXPECT_EQ(wide.Width(), std::int64_t{UINT32_MAX});
  // Right would be INT32_MAX + 98, so FromSize clamps it to INT32_MAX; Offset clamps Left at
  // INT32_MIN the same way.
  EXPECT_EQ(TRect::FromSize(INT32_MAX - 1, 0, 100, 1).Right, INT32_MAX);
  EXPECT_EQ(wide.Offset(-10, 0).Left, INT32_MIN);
  EXPECT_EQ((Intersect(TRect{0, 0, 10, 10}, TRect{5, -5, 20, 5})), (TRect{5, 0, 10, 5}));
  EXPECT_TRUE(Intersect(TRect{0, 0, 10, 10}, TRect{20, 20, 30, 30}).IsEmpty());
}

TEST(BitmapView, AreaIsClippedToItsBitmap) {
  TBitmap b(8, 6, TPixelFormat::pf8bit);
  const TBitmapView v(b, TRect{-3, 2, 5, 100});
  // {-3,2,5,100} on an 8 x 6 bitmap is cut to {0,2,5,6}, so the view's row 0 is the bitmap's
  // scanline 2.
  EXPECT_EQ(v.Bounds(), (TRect{0, 2, 5, 6}));
  EXPECT_EQ(v.Width(), 5);
  EXPECT_EQ(v.Height(), 4);
  EXPECT_EQ(v.Row(0), b.ScanLine(2));
}

// Index bitmap whose pixel (x, y) holds (x + y * w) masked to the format.
TBitmap Numbered(int w, int h, TPixelFormat pf) {
  TBitmap b(w, h, pf);
  const unsigned mask = (1u << BitsPerPixel(pf)) - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixelIndex(x, y, static_cast<unsigned>(x + y * w) & mask);
  return b;
}

TEST(Blit, IndexesAtAnyBitOffsetKeepTheNeighbours) {
  for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    const unsigned mask = (1u << BitsPerPixel(pf)) - 1;
    TBitmap dst(13, 5, pf);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) dst.SetPixelIndex(x, y, mask);
    const TBitmap src = Numbered(7, 4, pf);
    // The 13-pixel width and the target x of 3 put the copied span part way into a byte for the
    // 1-bit and 4-bit formats.
    Blit(dst, 3, 1, src, TRect{1, 1, 6, 3}, TBlitMode::Indexes);  // 5 x 2 from (1, 1) to (3, 1)
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) {
        const bool inside = x >= 3 && x < 8 && y >= 1 && y < 3;
        // Destination (x, y) takes source (x - 3 + 1, y - 1 + 1), which is (x - 2, y).
        const unsigned want = inside ? src.PixelIndex(x - 2, y) : mask;
        EXPECT_EQ(dst.PixelIndex(x, y), want) << BitsPerPixel(pf) << "-bit at " << x << "," << y;
      }
  }
}

TEST(Blit, ClipsOnEverySideWhereverThePositionIs) {
  struct Case {
    std::int32_t x, y;
    int copied;  // pixels of the 4 x 4 source that land in the 6 x 6 destination
  };
  const TBitmap src = Numbered(4, 4, TPixelFormat::pf8bit);
  // A 4 x 4 source on a 6 x 6 destination: at (-2,-2) or (4,4) a 2 x 2 corner lands, giving 4; at
  // (1,1) all 16 land; a position off any edge copies nothing, even at the int32 limits.
  for (const Case& c : {Case{-2, -2, 4}, Case{4, 4, 4}, Case{-4, 0, 0}, Case{6, 0, 0}, Case{1, 1, 16},
                        Case{INT32_MIN, INT32_MIN, 0}, Case{INT32_MAX, 0, 0}, Case{INT32_MIN + 1, 2, 0}}) {
    TBitmap dst(6, 6, TPixelFormat::pf8bit);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) dst.SetPixelIndex(x, y, 200);
    Blit(TBitmapView(dst), c.x, c.y, TConstBitmapView(src));
    int copied = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x)
        if (dst.PixelIndex(x, y) != 200) {
          ++copied;
          // The subtraction is done in 64 bits, so a position near INT32_MIN cannot overflow here.
          EXPECT_EQ(dst.PixelIndex(x, y), src.PixelIndex(static_cast<int>(x - std::int64_t{c.x}),
                                                          static_cast<int>(y - std::int64_t{c.y})));
        }
    EXPECT_EQ(copied, c.copied) << c.x << "," << c.y;
  }
}

TEST(Blit, ColoursGoToTheNearestEntryOfTheDestinationPalette) {
  TBitmap dst(3, 1, TPixelFormat::pf8bit);
  const TColor palette[] = {RGB(0, 0, 0), RGB(250, 0, 0), RGB(0, 0, 250), RGB(255, 255, 255)};
  dst.SetPalette(palette, 4);
  TBitmap rgb(3, 1, TPixelFormat::pf24bit);
  std::uint8_t* p = rgb.ScanLine(0);
  // Bytes are blue first: the three pixels are RGB(240,10,10), RGB(0,20,230) and RGB(200,200,200),
  // nearest to red (1), blue (2) and white (3).
  const std::uint8_t bgr[] = {10, 10, 240, /**/ 230, 20, 0, /**/ 200, 200, 200};
  std::copy(std::begin(bgr), std::end(bgr), p);
  Blit(dst, 0, 0, rgb, TRect{0, 0, 3, 1});
  EXPECT_EQ(dst.PixelIndex(0, 0), 1u);
  EXPECT_EQ(dst.PixelIndex(1, 0), 2u);
  EXPECT_EQ(dst.PixelIndex(2, 0), 3u);

  // Another palette: mapped through colours, not copied as indexes.
  TBitmap other(1, 1, TPixelFormat::pf4bit);
  const TColor otherPalette[] = {RGB(255, 255, 255), RGB(0, 0, 255)};
  other.SetPalette(otherPalette, 2);
  other.SetPixelIndex(0, 0, 1);
  Blit(dst, 0, 0, other, TRect{0, 0, 1, 1});
  // The source's index 1 is blue (0,0,255), nearest to destination entry 2, so 1 is not copied as
  // it stands.
  EXPECT_EQ(dst.PixelIndex(0, 0), 2u);
  // Stored values on request.
  Blit(dst, 0, 0, other, TRect{0, 0, 1, 1}, TBlitMode::Indexes);
  EXPECT_EQ(dst.PixelIndex(0, 0), 2u) << "formats differ, so colours are matched anyway";
}

TEST(Blit, EqualPalettesKeepDuplicateIndexes) {
  const TColor palette[] = {RGB(9, 9, 9), RGB(9, 9, 9)};
  TBitmap src(2, 1, TPixelFormat::pf8bit), dst(2, 1, TPixelFormat::pf8bit);
  src.SetPalette(palette, 2);
  dst.SetPalette(palette, 2);
  src.SetPixelIndex(0, 0, 1);
  Blit(dst, 0, 0, src, TRect{0, 0, 2, 1});
  // With equal palettes the stored index 1 is kept, even though colour matching would pick the
  // lower duplicate, 0.
  EXPECT_EQ(dst.PixelIndex(0, 0), 1u);
}

TEST(Blit, PalettedOntoTrueColourExpandsThePalette) {
  TBitmap src(2, 1, TPixelFormat::pf1bit);
  const TColor palette[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  src.SetPalette(palette, 2);
  src.SetPixelIndex(1, 0, 1);
  TBitmap dst(3, 1, TPixelFormat::pf24bit);
  Blit(dst, 1, 0, src, TRect{0, 0, 2, 1});
  // Pixel 0 lies outside the copied area and stays black; pixels 1 and 2 take the source's palette
  // colours.
  EXPECT_EQ(dst.PixelColour(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dst.PixelColour(1, 0), RGB(1, 2, 3));
  EXPECT_EQ(dst.PixelColour(2, 0), RGB(4, 5, 6));
}

}  // namespace
}  // namespace orvane::platform
