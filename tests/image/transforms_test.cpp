/*
 * Tests the geometric transforms of TvkGIFImage: resize, scale, crop, rotate and flip, for one
 * frame or the whole animation. Each test builds a fresh image with Animation, applies one
 * transform, and compares each frame's offset and bitmap size through Spec and ExpectFrames,
 * sometimes checking pixel indexes or colours as well. Whole-image operations move frame offsets
 * with the screen. Frame operations such as RotateFrame and the frame flips keep the offset.
 * Pixels left uncovered take FExtraColour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "image/gif_image.h"
#include "platform/errors.h"

namespace orvane::image {
namespace {

using platform::TColor;
using platform::TPixelFormat;

struct FrameSpec {
  int left, top, width, height;
};

// An 8-bit image without a global table whose frames have local tables of
// four colours (index i is colour kColours[i]) and pixel (x, y) of index
// (x + y) mod 4, unless stated otherwise.
constexpr TColor kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000};

// Fills the four kColours into each local table and points the bitmap's palette at 256 table
// entries, so entries 4 and up are unused for tests that look for a free one. Offsets are narrowed
// to uint16.
TvkGIFImage Animation(std::initializer_list<FrameSpec> frames) {
  TvkGIFImage img;
  for (const FrameSpec& f : frames) {
    const int i = img.AddFrame();
    TGIFFrame& frame = img.Frame(i);
    for (int c = 0; c < 4; ++c) frame.FLocalColourTable[static_cast<std::size_t>(c)] = kColours[c];
    frame.FBitmap.SetSize(f.width, f.height);
    frame.FBitmap.SetPalette(frame.FLocalColourTable.data(), 256);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) frame.FBitmap.SetPixelIndex(x, y, static_cast<unsigned>((x + y) % 4));
    frame.FImageLeft = static_cast<std::uint16_t>(f.left);
    frame.FImageTop = static_cast<std::uint16_t>(f.top);
  }
  return img;
}

FrameSpec Spec(const TvkGIFImage& img, int i) {
  const TGIFFrame& f = img.Frame(i);
  return {f.FImageLeft, f.FImageTop, f.GetWidth(), f.GetHeight()};
}

// The count is checked with ASSERT, which returns at once on a mismatch, so Spec is never asked
// for a frame the image lacks.
void ExpectFrames(const TvkGIFImage& img, std::initializer_list<FrameSpec> expected) {
  ASSERT_EQ(img.Count(), static_cast<int>(expected.size()));
  int i = 0;
  for (const FrameSpec& e : expected) {
    const FrameSpec got = Spec(img, i);
    EXPECT_EQ(got.left, e.left) << "frame " << i << " left";
    EXPECT_EQ(got.top, e.top) << "frame " << i << " top";
    EXPECT_EQ(got.width, e.width) << "frame " << i << " width";
    EXPECT_EQ(got.height, e.height) << "frame " << i << " height";
    ++i;
  }
}

// Height 0 follows the aspect ratio, 200 * 50 / 100 = 100, and every frame's offset and size
// double with it.
TEST(ResizeAll, ScreenAndFramesScaleTogether) {
  TvkGIFImage img = Animation({{0, 0, 100, 50}, {10, 10, 20, 20}});
  img.ResizeAll(200, 0);
  EXPECT_EQ(img.GetScreenWidth(), 200);
  EXPECT_EQ(img.GetScreenHeight(), 100);
  ExpectFrames(img, {{0, 0, 200, 100}, {20, 20, 40, 40}});
}

// Frames of 0 x 0 give no extent to scale from, so neither a width-only resize nor a full one
// changes anything.
TEST(ResizeAll, ImageOfEmptyFramesIsLeftAlone) {
  TvkGIFImage img = Animation({{0, 0, 0, 0}, {0, 0, 0, 0}});
  img.ResizeAll(0, 30);
  img.ResizeAll(30, 30);
  ExpectFrames(img, {{0, 0, 0, 0}, {0, 0, 0, 0}});
}

// The bitmap becomes x wide, and a zero height comes from the frame's extent (offset plus size),
// with the offset scaled by the same ratio. In row two the extent is 200 x 40, so height is 50 *
// 40 / 200 = 10 and left is 100 * 50 / 200 = 25. A derived height of 0, sizes of 0, or a negative
// size leave the frame unchanged.
TEST(ResizeFrame, MissingSizeFollowsTheFramesExtent) {
  struct Case {
    FrameSpec before;
    int x, y;
    FrameSpec after;
  };
  const Case cases[] = {
      {{0, 0, 100, 40}, 50, 0, {0, 0, 50, 20}},
      {{100, 0, 100, 40}, 50, 0, {25, 0, 50, 10}},  // extent 200 x 40
      {{0, 0, 1000, 10}, 1, 0, {0, 0, 1000, 10}},   // derived height rounds to 0
      {{0, 0, 30, 30}, 0, 0, {0, 0, 30, 30}},
      {{0, 0, 30, 30}, 15, -4, {0, 0, 30, 30}},
  };
  for (const Case& c : cases) {
    TvkGIFImage img = Animation({c.before});
    img.ResizeFrame(c.x, c.y, 0);
    ExpectFrames(img, {c.after});
  }
}

// Offset and size scale together: 50 gives {5, 10, 20, 15}. A factor of 100, 0 or a negative one
// leaves the frame unchanged.
TEST(ScaleAll, FactorsInPercent) {
  struct Case {
    int factor;
    FrameSpec after;
  };
  const Case cases[] = {
      {50, {5, 10, 20, 15}}, {100, {10, 20, 40, 30}}, {0, {10, 20, 40, 30}}, {-50, {10, 20, 40, 30}},
      {150, {15, 30, 60, 45}},
  };
  for (const Case& c : cases) {
    TvkGIFImage img = Animation({{10, 20, 40, 30}});
    img.ScaleAll(c.factor);
    ExpectFrames(img, {c.after});
  }
}

// The frame at left 100 has an extent of 200 x 100, so 50 percent gives 100 x 50 for the bitmap
// while left halves to 50.
TEST(ScaleFrame, TheBitmapTakesTheScaledExtent) {
  struct Case {
    int factor;
    FrameSpec after;
  };
  const Case cases[] = {{50, {50, 0, 100, 50}}, {100, {100, 0, 100, 100}}, {-50, {100, 0, 100, 100}}};
  for (const Case& c : cases) {
    TvkGIFImage img = Animation({{100, 0, 100, 100}});
    img.ScaleFrame(c.factor, 0);
    ExpectFrames(img, {c.after});
  }
}

// Without smoothing, each source index fills a 2 x 2 block, so new (x, y) holds old (x / 2, y /
// 2).
TEST(Resize, WithoutSmoothingIndexesAndTablesStay) {
  TvkGIFImage img = Animation({{0, 0, 4, 4}});
  const TColourMap table = img.Frame(0).FLocalColourTable;
  img.ResizeFrame(8, 8, 0);
  const TGIFFrame& f = img.Frame(0);
  EXPECT_EQ(f.FLocalColourTable, table);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.FBitmap.PixelIndex(x, y), static_cast<unsigned>((x / 2 + y / 2) % 4));
}

// With smoothing, a frame that was on the global table gets a local table of MapSize entries.
// Blurring may remove the exact transparent colour, so only the nearest match is required; filters
// 0 and 1 must keep it exactly.
TEST(Resize, SmoothingGivesANewLocalTableAndKeepsTransparency) {
  for (int filter = 0; filter <= 4; ++filter) {
    TvkGIFImage img = Animation({{0, 0, 16, 16}});
    img.FHasGCT = true;
    img.FApplySmoothing = true;
    img.FFilterType = filter;
    TGIFFrame& f = img.Frame(0);
    f.FHasLCT = false;  // on the global table before
    img.FGlobalColourTable = f.FLocalColourTable;
    f.FIsTransparent = true;
    f.FTransColour = 2;  // 0xFF0000
    img.ResizeFrame(24, 24, 0);
    EXPECT_TRUE(f.FHasLCT) << filter;
    EXPECT_EQ(f.FLCTSize, img.MapSize());
    EXPECT_EQ(f.FBitmap.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(f.GetWidth(), 24);
    // The transparent index names the old transparent colour again, or the
    // nearest entry when blurring left no pixel of exactly that colour.
    auto distance = [](TColor a, TColor b) {
      const int dr = int(a & 0xFF) - int(b & 0xFF), dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF),
                db = int(a >> 16) - int(b >> 16);
      return dr * dr + dg * dg + db * db;
    };
    int nearest = distance(f.FLocalColourTable[0], 0xFF0000);
    for (TColor c : f.FLocalColourTable) nearest = std::min(nearest, distance(c, 0xFF0000));
    EXPECT_EQ(distance(img.GetTransTColour(0), 0xFF0000), nearest) << filter;
    if (filter <= 1) {
      EXPECT_EQ(img.GetTransTColour(0), 0xFF0000u) << filter;
    }
  }
}

// Corners may come in either order and both ends are inclusive: (5, 5) and (2, 2) give 4 x 4 from
// source (2, 2), hence index (x + 2 + y + 2) mod 4, and the offset is kept.
TEST(CropFrame, InclusiveRectangleOfTheFramesPixels) {
  TvkGIFImage img = Animation({{7, 8, 10, 10}});
  img.FExtraColour = kColours[3];
  img.CropFrame(5, 5, 2, 2, 0);
  ExpectFrames(img, {{7, 8, 4, 4}});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.Frame(0).FBitmap.PixelIndex(x, y), static_cast<unsigned>((x + y + 4) % 4));

  TvkGIFImage wider = Animation({{0, 0, 10, 10}});
  wider.FExtraColour = kColours[3];
  // Columns -2 to 3 give 6 columns; the two lying left of the source take the extra colour,
  // already at index 3.
  wider.CropFrame(-2, 0, 3, 3, 0);
  ExpectFrames(wider, {{0, 0, 6, 4}});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(wider.Frame(0).FBitmap.PixelIndex(x, y), x < 2 ? 3u : static_cast<unsigned>((x - 2 + y) % 4));

  TvkGIFImage same = Animation({{0, 0, 10, 10}});
  // Corners that share a column or a row, or lie wholly right of the 10 columns, leave the frame
  // alone.
  for (auto r : {std::vector{4, 4, 4, 9}, std::vector{10, 0, 12, 3}, std::vector{0, 3, 5, 3}}) {
    same.CropFrame(r[0], r[1], r[2], r[3], 0);
    ExpectFrames(same, {{0, 0, 10, 10}});
  }
}

// The rectangle is (10, 10) to (50, 50), which is 40 x 40. Offsets shift by its corner, so frame 2
// moves from (20, 20) to (10, 10) whole, and frame 1, lying outside, becomes 0 x 0.
TEST(CropAll, FramesAreCutToTheScreenRectangle) {
  TvkGIFImage img = Animation({{0, 0, 100, 100}, {60, 60, 20, 20}, {20, 20, 10, 10}});
  img.CropAll(50, 50, 10, 10);
  ExpectFrames(img, {{0, 0, 40, 40}, {0, 0, 0, 0}, {10, 10, 10, 10}});
  for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 5}, std::pair{17, 39}})
    EXPECT_EQ(img.Frame(0).FBitmap.PixelIndex(x, y), static_cast<unsigned>((x + 10 + y + 10) % 4));
  EXPECT_EQ(img.Frame(2).FBitmap.PixelIndex(3, 4), 3u);

  // The frame spans screen columns 20 to 119 and the rectangle spans 10 to 50, so 30 columns
  // survive from the frame's own column 0, at left 20 - 10 = 10.
  TvkGIFImage shifted = Animation({{20, 0, 100, 100}});
  shifted.CropAll(10, 0, 50, 100);
  ExpectFrames(shifted, {{10, 0, 30, 100}});
  EXPECT_EQ(shifted.Frame(0).FBitmap.PixelIndex(29, 0), 29u % 4);

  // Negative corners count as 0.
  TvkGIFImage negative = Animation({{0, 0, 10, 10}});
  negative.CropAll(-5, -5, 4, 6);
  ExpectFrames(negative, {{0, 0, 4, 6}});
}

// Quarter turns swap width and height and keep the offset.
TEST(RotateFrame, QuarterTurnsMovePixelsAndKeepTheOffset) {
  for (float angle : {90.0f, 270.0f}) {
    TvkGIFImage img = Animation({{5, 6, 3, 2}});
    TGIFFrame& f = img.Frame(0);
    f.FBitmap.SetPixelIndex(0, 0, 1);  // top-left
    f.FBitmap.SetPixelIndex(2, 0, 2);  // top-right
    img.RotateFrame(angle, 0);
    ExpectFrames(img, {{5, 6, 2, 3}});
    if (angle == 90.0f)
      EXPECT_EQ(f.FBitmap.PixelIndex(0, 0), 2u) << "old top-right at the new top-left";
    else
      EXPECT_EQ(f.FBitmap.PixelIndex(1, 0), 1u) << "old top-left at the new top-right";
  }
}

// 10 cos 45 + 10 sin 45 is about 14.1, so the bitmap becomes 14 x 14. Its corners fall outside the
// turned image whether or not smoothing is on.
TEST(RotateFrame, OtherAnglesGrowTheFrameAndFillTheCorners) {
  for (bool smooth : {false, true}) {
    TvkGIFImage img = Animation({{0, 0, 10, 10}});
    img.FApplySmoothing = smooth;
    img.FExtraColour = kColours[1];
    img.RotateFrame(45.0f, 0);
    const TGIFFrame& f = img.Frame(0);
    ASSERT_EQ(f.GetWidth(), 14);
    ASSERT_EQ(f.GetHeight(), 14);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{13, 0}, std::pair{0, 13}, std::pair{13, 13}})
      EXPECT_EQ(f.FBitmap.PixelColour(x, y), kColours[1]) << smooth << " corner " << x << "," << y;
  }
}

// An extra colour missing from the table goes into the first unused entry, 4, and uncovered pixels
// index it.
TEST(Transforms, UncoveredAreasTakeTheExtraColourThroughAFreeEntry) {
  TvkGIFImage cropped = Animation({{0, 0, 10, 10}});
  cropped.FExtraColour = 0x123456;  // not in the table; entries 4 and up are unused
  cropped.CropFrame(-2, 0, 3, 3, 0);
  EXPECT_EQ(cropped.Frame(0).FLocalColourTable[4], 0x123456u);
  EXPECT_EQ(cropped.Frame(0).FBitmap.PixelIndex(0, 0), 4u);
  EXPECT_EQ(cropped.Frame(0).FBitmap.PixelColour(1, 3), 0x123456u);

  TvkGIFImage turned = Animation({{0, 0, 10, 10}});
  turned.FExtraColour = 0x123456;
  turned.RotateFrame(45.0f, 0);
  EXPECT_EQ(turned.Frame(0).FBitmap.PixelColour(0, 0), 0x123456u);
  EXPECT_EQ(turned.Frame(0).FBitmap.PixelColour(13, 13), 0x123456u);

  // A crop that changes nothing leaves the table alone too.
  TvkGIFImage same = Animation({{0, 0, 10, 10}});
  same.FExtraColour = 0x123456;
  same.CropFrame(4, 4, 4, 9, 0);
  EXPECT_EQ(same.Frame(0).FLocalColourTable[4], 0u);
}

// With offsets present, every frame first becomes full-screen at (0, 0) and then all turn alike.
// With all offsets zero, each frame turns alone and the 8 x 6 frame stays smaller.
TEST(RotateAll, OtherAnglesUnoptimiseAnimationsWithOffsetsFirst) {
  TvkGIFImage img = Animation({{0, 0, 40, 30}, {10, 5, 8, 6}, {30, 20, 10, 10}});
  img.RotateAll(30.0f);
  ASSERT_EQ(img.Count(), 3);
  const FrameSpec first = Spec(img, 0);
  EXPECT_GT(first.width, 40);
  for (int i = 0; i < 3; ++i) {
    const FrameSpec f = Spec(img, i);
    EXPECT_EQ(f.left, 0) << i;
    EXPECT_EQ(f.top, 0) << i;
    EXPECT_EQ(f.width, first.width) << i;
    EXPECT_EQ(f.height, first.height) << i;
  }
  // Without offsets there is nothing to unoptimise: frames turn as they are.
  TvkGIFImage flat = Animation({{0, 0, 40, 30}, {0, 0, 8, 6}});
  flat.RotateAll(30.0f);
  EXPECT_LT(Spec(flat, 1).width, Spec(flat, 0).width);
}

// For 90 degrees, left takes the old top, 5, and top becomes 100 - 10 - 20 = 70. 180 gives (100 -
// 30, 50 - 15) = (70, 35), and 270 gives (50 - 5 - 10, 10) = (35, 10).
TEST(RotateAll, RightAnglesTurnTheOffsetsWithTheScreen) {
  struct Case {
    float angle;
    FrameSpec after;
  };
  // A 100 x 50 screen; the frame at (10, 5) is 20 x 10.
  const Case cases[] = {{0.0f, {10, 5, 20, 10}},
                        {90.0f, {5, 70, 10, 20}},
                        {180.0f, {70, 35, 20, 10}},
                        {270.0f, {35, 10, 10, 20}},
                        {360.0f, {10, 5, 20, 10}}};
  for (const Case& c : cases) {
    TvkGIFImage img = Animation({{0, 0, 100, 50}, {10, 5, 20, 10}});
    img.RotateAll(c.angle);
    EXPECT_EQ(Spec(img, 0).width, c.angle == 90.0f || c.angle == 270.0f ? 50 : 100);
    const FrameSpec got = Spec(img, 1);
    EXPECT_EQ(got.left, c.after.left) << c.angle;
    EXPECT_EQ(got.top, c.after.top) << c.angle;
    EXPECT_EQ(got.width, c.after.width) << c.angle;
    EXPECT_EQ(got.height, c.after.height) << c.angle;
  }
}

// FlipAllX mirrors rows, so top becomes 100 - 0 - 10 = 90. FlipAllY sets left to 100 - 30 - 10 =
// 60. Frame flips move pixels but leave offsets as they are.
TEST(Flip, WholeAnimationMirrorsOffsetsWithinTheScreen) {
  TvkGIFImage img = Animation({{0, 0, 100, 100}, {30, 0, 10, 10}});
  img.Frame(1).FBitmap.SetPixelIndex(0, 0, 3);
  img.FlipAllX();
  ExpectFrames(img, {{0, 0, 100, 100}, {30, 90, 10, 10}});
  EXPECT_EQ(img.Frame(1).FBitmap.PixelIndex(0, 9), 3u);
  img.FlipAllY();
  ExpectFrames(img, {{0, 0, 100, 100}, {60, 90, 10, 10}});
  EXPECT_EQ(img.Frame(1).FBitmap.PixelIndex(9, 9), 3u);
  img.FlipFrameX(1);
  img.FlipFrameY(1);
  ExpectFrames(img, {{0, 0, 100, 100}, {60, 90, 10, 10}});
  EXPECT_EQ(img.Frame(1).FBitmap.PixelIndex(0, 0), 3u);
}

// Indexes 1 and -1 both lie outside a one-frame image; every call must throw before changing the
// frame.
TEST(Transforms, FrameOperationsCheckTheIndexFirst) {
  TvkGIFImage img = Animation({{0, 0, 4, 4}});
  const std::vector<std::function<void()>> calls = {
      [&] { img.ResizeFrame(2, 2, 1); },       [&] { img.ScaleFrame(50, -1); },
      [&] { img.CropFrame(0, 0, 2, 2, 1); },   [&] { img.RotateFrame(45.0f, 1); },
      [&] { img.FlipFrameX(1); },              [&] { img.FlipFrameY(-1); }};
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "expected a failure";
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Index out of range.");
    }
  }
  ExpectFrames(img, {{0, 0, 4, 4}});
}

}  // namespace
}  // namespace orvane::image
