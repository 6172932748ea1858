// Drawing on frames: colours made into table entries, index checks, the
// polygon point list, pixels and clearing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/gif_image.h"
#include "platform/errors.h"

namespace orvane::image {
namespace {

using platform::TBrushStyle;

// One frame of Width x Height at the depth, with a local table (no global
// one) of grey levels, cleared to index 0.
void OneFrame(TvkGIFImage& img, TGIFColourDepth depth, int width, int height) {
  img.FGIFColourDepth = depth;
  img.FDefaultPalette = TDefaultPalettes::dpGreyScale;
  img.AddFrame();
  img.Frame(0).FBitmap.SetSize(width, height);
}

// Pixels of frame 0 at each index from 0 to count - 1, one per pixel of row 0.
void UseIndexes(TvkGIFImage& img, int count) {
  for (int i = 0; i < count; ++i) img.Frame(0).FBitmap.SetPixelIndex(i, 0, static_cast<unsigned>(i));
}

TEST(FrameDrawing, EveryOperationButPointAddChecksTheFrameIndexFirst) {
  const std::vector<std::pair<const char*, std::function<void(TvkGIFImage&, int)>>> ops = {
      {"DrawArc", [](TvkGIFImage& g, int i) { g.DrawArc(0, 0, 5, 5, 0, 0, 5, 5, i); }},
      {"DrawChord", [](TvkGIFImage& g, int i) { g.DrawChord(0, 0, 5, 5, 0, 0, 5, 5, i); }},
      {"DrawPie", [](TvkGIFImage& g, int i) { g.DrawPie(0, 0, 5, 5, 0, 0, 5, 5, i); }},
      {"DrawEllipse", [](TvkGIFImage& g, int i) { g.DrawEllipse(0, 0, 5, 5, i); }},
      {"DrawRectangle", [](TvkGIFImage& g, int i) { g.DrawRectangle(0, 0, 5, 5, i); }},
      {"DrawRoundRect", [](TvkGIFImage& g, int i) { g.DrawRoundRect(0, 0, 5, 5, 2, 2, i); }},
      {"DrawLine", [](TvkGIFImage& g, int i) { g.DrawLine(0, 0, 5, 5, i); }},
      {"FloodFill", [](TvkGIFImage& g, int i) { g.FloodFill(0, 0, i); }},
      {"FillToBorder", [](TvkGIFImage& g, int i) { g.FillToBorder(0, 0, 0, i); }},
      {"DrawPolygon", [](TvkGIFImage& g, int i) { g.DrawPolygon(i); }},
      {"GetPixel", [](TvkGIFImage& g, int i) { g.GetPixel(0, 0, i); }},
      {"SetPixel", [](TvkGIFImage& g, int i) { g.SetPixel(0, 0, i, 0x123456); }},
      {"ClearImage", [](TvkGIFImage& g, int i) { g.ClearImage(3, 3, i); }},
  };
  for (const auto& [name, op] : ops) {
    for (const int index : {-1, 1, 99}) {
      TvkGIFImage img;
      OneFrame(img, TGIFColourDepth::gcd4bit, 8, 8);
      img.FPenColour = 0x123456;  // would become an entry if the check came late
      img.FBrushStyle = TBrushStyle::bsSolid;
      const TColourMap before = img.Frame(0).FLocalColourTable;
      try {
        op(img, index);
        ADD_FAILURE() << name << " accepted index " << index;
      } catch (const platform::EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Index out of range.") << name;
      }
      EXPECT_EQ(img.Frame(0).FLocalColourTable, before) << name;
      EXPECT_EQ(img.Frame(0).GetWidth(), 8) << name;
    }
  }
}

TEST(FrameDrawing, DefaultBrushDrawsOutlinesAndFillsNothing) {
  TvkGIFImage img;
  OneFrame(img, TGIFColourDepth::gcd8bit, 20, 20);
  img.ClearImage(20, 20, 0);  // white, the default brush colour
  img.DrawRectangle(0, 0, 10, 10, 0);
  EXPECT_EQ(img.GetPixel(0, 5, 0), 0u);
  EXPECT_EQ(img.GetPixel(9, 5, 0), 0u);
  EXPECT_EQ(img.GetPixel(10, 5, 0), 0xFFFFFFu);
  EXPECT_EQ(img.GetPixel(5, 10, 0), 0xFFFFFFu);
  EXPECT_EQ(img.GetPixel(5, 5, 0), 0xFFFFFFu);
  img.FBrushColour = 0x0000FF;
  img.FloodFill(5, 5, 0);
  img.FillToBorder(5, 5, 0, 0);
  EXPECT_EQ(img.GetPixel(5, 5, 0), 0xFFFFFFu);
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.FloodFill(5, 5, 0);
  EXPECT_EQ(img.GetPixel(5, 5, 0), 0x0000FFu) << "the brush colour took a free entry";
  EXPECT_EQ(img.GetPixel(15, 15, 0), 0xFFFFFFu) << "the outline held the fill";
  img.FBrushColour = 0x00FF00;
  img.FillToBorder(15, 15, 0x000000, 0);
  EXPECT_EQ(img.GetPixel(15, 15, 0), 0x00FF00u);
  EXPECT_EQ(img.GetPixel(5, 5, 0), 0x0000FFu);
}

TEST(FrameDrawing, NewColoursTakeTheFirstUnusedLocalEntry) {
  TvkGIFImage img;
  OneFrame(img, TGIFColourDepth::gcd4bit, 16, 4);
  UseIndexes(img, 15);  // index 15 is the only one no pixel uses
  img.FPenColour = 0x123456;
  img.DrawLine(0, 2, 10, 2, 0);
  EXPECT_EQ(img.Frame(0).FLocalColourTable[15], 0x123456u);
  EXPECT_EQ(img.ColourIndex(0x123456, 0), 15);
  EXPECT_EQ(img.Frame(0).FBitmap.PixelIndex(3, 2), 15u);
  EXPECT_EQ(img.GetPixel(3, 2, 0), 0x123456u);

  // Now every entry is in use: the nearest existing colour is drawn and the
  // table stays as it is.
  const TColourMap full = img.Frame(0).FLocalColourTable;
  img.FPenColour = 0x0F0F0F;  // nearest grey level is 0x111111, index 1
  img.DrawLine(0, 3, 10, 3, 0);
  EXPECT_EQ(img.Frame(0).FLocalColourTable, full);
  EXPECT_EQ(img.GetPixel(3, 3, 0), 0x111111u);
}

TEST(FrameDrawing, PenAndBrushDoNotShareOneFreeEntry) {
  // Entries 14 and 15 are free: the pen takes 14 and the brush 15, where a
  // search by pixels alone would hand 14 to both and lose the pen colour.
  TvkGIFImage img;
  OneFrame(img, TGIFColourDepth::gcd4bit, 16, 8);
  UseIndexes(img, 14);
  img.FPenColour = 0x0000FF;
  img.FBrushColour = 0x00FF00;
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.DrawRectangle(0, 2, 8, 8, 0);
  EXPECT_EQ(img.ColourIndex(0x0000FF, 0), 14);
  EXPECT_EQ(img.ColourIndex(0x00FF00, 0), 15);
  EXPECT_EQ(img.GetPixel(0, 4, 0), 0x0000FFu);
  EXPECT_EQ(img.GetPixel(3, 4, 0), 0x00FF00u);
}

TEST(FrameDrawing, WithoutALocalTableTheGlobalTableTakesTheColour) {
  TvkGIFImage img;
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  img.FDefaultPalette = TDefaultPalettes::dpGreyScale;
  img.SetHasGCT(true);
  img.AddFrame();
  img.AddFrame();
  for (int f = 0; f < 2; ++f) img.Frame(f).FBitmap.SetSize(16, 2);
  UseIndexes(img, 9);  // frame 0 leaves 9..15 unused
  img.Frame(1).FBitmap.SetPixelIndex(0, 1, 9);
  img.SetPixel(5, 1, 0, 0x00FF00);
  EXPECT_FALSE(img.Frame(0).FHasLCT);
  EXPECT_EQ(img.FGlobalColourTable[9], 0x00FF00u);
  EXPECT_EQ(img.GetPixel(5, 1, 0), 0x00FF00u);
  // The other frame's pixel of that index now shows the new colour.
  EXPECT_EQ(img.GetPixel(0, 1, 1), 0x00FF00u);
}

TEST(FrameDrawing, PolygonPointsAreUsedOnceAndKeptOnAnIndexError) {
  TvkGIFImage img;
  OneFrame(img, TGIFColourDepth::gcd8bit, 10, 10);
  img.ClearImage(10, 10, 0);
  img.PointAdd(1, 1);
  img.PointAdd(8, 1);
  img.PointAdd(1, 8);
  EXPECT_THROW(img.DrawPolygon(99), platform::EInvalidGraphic);
  EXPECT_EQ(img.FPoints.size(), 3u);
  img.DrawPolygon(0);
  EXPECT_TRUE(img.FPoints.empty());
  EXPECT_EQ(img.GetPixel(1, 1, 0), 0u);
  EXPECT_EQ(img.GetPixel(4, 1, 0), 0u);
  EXPECT_EQ(img.GetPixel(1, 4, 0), 0u);
  EXPECT_EQ(img.GetPixel(8, 8, 0), 0xFFFFFFu);
  const std::vector<std::uint8_t> before(img.Frame(0).FBitmap.Bits(), img.Frame(0).FBitmap.Bits() + 100);
  img.FPenColour = 0xFF0000;
  img.DrawPolygon(0);  // nothing collected: nothing drawn
  EXPECT_TRUE(std::equal(before.begin(), before.end(), img.Frame(0).FBitmap.Bits()));
}

TEST(FrameDrawing, PixelsAndClearing) {
  TvkGIFImage img;
  OneFrame(img, TGIFColourDepth::gcd8bit, 10, 10);
  img.FBrushColour = 0x336699;
  img.ClearImage(5, 7, 0);
  EXPECT_EQ(img.Frame(0).GetWidth(), 5);
  EXPECT_EQ(img.Frame(0).GetHeight(), 7);
  EXPECT_NE(img.ColourIndex(0x336699, 0), -1);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(img.GetPixel(x, y, 0), 0x336699u);
  EXPECT_EQ(img.FBrushStyle, TBrushStyle::bsClear) << "the image's own brush style is kept";
  for (const auto& [x, y] : {std::pair{-1, 0}, {5, 0}, {0, 7}, {0, -1}}) EXPECT_EQ(img.GetPixel(x, y, 0), 0xFFFFFFFFu);
  img.SetPixel(2, 3, 0, 0xABCDEF);
  EXPECT_EQ(img.GetPixel(2, 3, 0), 0xABCDEFu);
  img.SetPixel(20, 30, 0, 0x010203);  // outside: only the table may change
  EXPECT_EQ(img.GetPixel(2, 3, 0), 0xABCDEFu);
}

}  // namespace
}  // namespace orvane::image
