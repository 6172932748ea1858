/*
 * Tests for TvkGIFImage::MergeFrame and for the WatermarkGIF and WatermarkBitmap drawing routines.
 * WhiteTarget and RedPicture build a 12 by 12 white frame and a 10 by 10 red picture. Expected
 * pixels can then be worked out by hand from the offset, the clipping and the nearest colour in
 * each palette. Row reads one bitmap row as colours for whole-row comparisons. The watermark tests
 * cover 1-, 4-, 8- and 24-bit bitmaps, and only paletted ones are accepted by WatermarkGIF.
 */
#include <gtest/gtest.h>

#include <vector>

#include "colour/colour_table.h"
#include "draw/watermark.h"
#include "image/gif_image.h"
#include "platform/errors.h"

namespace orvane::image {
namespace {

using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

// RGB packs red into the low byte, so pure red is 0x0000FF. Dark red is the nearest table entry to
// red in WhiteTarget's table.
constexpr TColor kRed = RGB(255, 0, 0), kWhite = 0xFFFFFF, kBlack = 0, kBlue = RGB(0, 0, 255),
                 kDarkRed = RGB(120, 0, 0);

// Frame 0: 12 x 12 white, its local table white, black, blue, dark red.
TvkGIFImage WhiteTarget() {
  // New 8-bit pixels hold index 0, which the size-7 table applied to the bitmap makes white.
  TvkGIFImage img;
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  f.FLocalColourTable.fill(kBlack);
  f.FLocalColourTable[0] = kWhite;
  f.FLocalColourTable[2] = kBlue;
  f.FLocalColourTable[3] = kDarkRed;
  f.FHasLCT = true;
  f.FLCTSize = 7;
  f.FBitmap = TBitmap(12, 12, TPixelFormat::pf8bit);
  colour::SetColourTable(f.FBitmap, f.FLocalColourTable, 7);
  return img;
}

// 10 x 10 red with a white top row, palette red, white, green.
TGIFFrame RedPicture() {
  // Pixels left at index 0 are red; only the top row is set to index 1, white.
  TGIFFrame f;
  f.FBitmap = TBitmap(10, 10, TPixelFormat::pf8bit);
  const TColor palette[3] = {kRed, kWhite, RGB(0, 255, 0)};
  f.FBitmap.SetPalette(palette, 3);
  for (int x = 0; x < 10; ++x) f.FBitmap.SetPixelIndex(x, 0, 1);
  return f;
}

std::vector<TColor> Row(const TBitmap& b, int y) {
  std::vector<TColor> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(b.PixelColour(x, y));
  return out;
}

// At (5, 5) the picture covers columns and rows 5 to 11 and is clipped at the frame's edge, so the
// width stays 12. Row 5 is the picture's white top row. Red has no exact entry and maps to dark
// red, (120, 0, 0).
TEST(MergeFrame, ExistingTableTakesTheNearestColours) {
  TvkGIFImage img = WhiteTarget();
  const TColourMap table = img.Frame(0).FLocalColourTable;
  img.MergeFrame(5, 5, 0, RedPicture(), false, kWhite, TMergePaletteOptions::mpExisting, false);
  const TGIFFrame& f = img.Frame(0);
  EXPECT_EQ(f.FLocalColourTable, table);
  EXPECT_EQ(f.GetWidth(), 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const TColor expected = x < 5 || y < 5 ? kWhite : y == 5 ? kWhite : kDarkRed;
      ASSERT_EQ(f.FBitmap.PixelColour(x, y), expected) << x << "," << y;
    }
}

// The new table begins with the picture's own colours in order, red then white. The frame's white
// pixels are mapped into it, so (0, 0) still reads white.
TEST(MergeFrame, NewTableBecomesTheFramesLocalTable) {
  TvkGIFImage img = WhiteTarget();
  img.SetHasLCT(0, false);  // no local table before: the merge gives it one
  img.MergeFrame(5, 5, 0, RedPicture(), false, kWhite, TMergePaletteOptions::mpNew, false);
  const TGIFFrame& f = img.Frame(0);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FLCTSize, 7);
  EXPECT_EQ(f.FLocalColourTable[0], kRed);
  EXPECT_EQ(f.FLocalColourTable[1], kWhite);
  EXPECT_EQ(f.FBitmap.PixelColour(0, 0), kWhite);
  EXPECT_EQ(f.FBitmap.PixelColour(11, 11), kRed);
  EXPECT_EQ(f.FBitmap.PixelColour(5, 5), kWhite);
}

// The rebuilt local table and the bitmap palette agree entry for entry.
TEST(MergeFrame, CombineQuantizesBothPicturesIntoANewTable) {
  TvkGIFImage img = WhiteTarget();
  img.Frame(0).FIsTransparent = true;
  img.Frame(0).FTransColour = 2;
  img.MergeFrame(5, 5, 0, RedPicture(), false, kWhite, TMergePaletteOptions::mpCombine, false);
  const TGIFFrame& f = img.Frame(0);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FBitmap.PixelColour(0, 0), kWhite);
  EXPECT_EQ(f.FBitmap.PixelColour(11, 11), kRed);
  for (int i = 0; i < f.FBitmap.PaletteCount(); ++i)
    EXPECT_EQ(f.FLocalColourTable[static_cast<std::size_t>(i)], f.FBitmap.PaletteEntry(i));
  EXPECT_TRUE(f.FIsTransparent);  // the index stays, whatever colour it now names
  EXPECT_EQ(f.FTransColour, 2);
}

// With transparency on, white picture pixels are not copied, so the blue pixel under the top row
// survives. Without it, the white row covers that pixel.
TEST(MergeFrame, TransparencyOffsetsAndReverse) {
  // White pixels of the merged picture are skipped with transparency on.
  TvkGIFImage img = WhiteTarget();
  img.Frame(0).FBitmap.SetPixelIndex(6, 5, 2);  // blue under the white top row
  img.MergeFrame(5, 5, 0, RedPicture(), true, kWhite, TMergePaletteOptions::mpExisting, false);
  EXPECT_EQ(img.Frame(0).FBitmap.PixelColour(6, 5), kBlue);
  TvkGIFImage opaque = WhiteTarget();
  opaque.Frame(0).FBitmap.SetPixelIndex(6, 5, 2);
  opaque.MergeFrame(5, 5, 0, RedPicture(), false, kWhite, TMergePaletteOptions::mpExisting, false);
  EXPECT_EQ(opaque.Frame(0).FBitmap.PixelColour(6, 5), kWhite);

  // At (-5, -5) the lower-right part lands at the top-left corner.
  TvkGIFImage corner = WhiteTarget();
  // At (-5, -5) picture column 9 lands on column 4, so column 5 is past the picture. The white top
  // row falls off the frame, and row 5 is past the picture too.
  corner.MergeFrame(-5, -5, 0, RedPicture(), false, kWhite, TMergePaletteOptions::mpExisting, false);
  EXPECT_EQ(Row(corner.Frame(0).FBitmap, 0)[4], kDarkRed);
  EXPECT_EQ(Row(corner.Frame(0).FBitmap, 0)[5], kWhite);
  EXPECT_EQ(Row(corner.Frame(0).FBitmap, 5)[0], kWhite);

  // Reverse: the frame is drawn onto the merged picture and takes its size.
  TvkGIFImage reverse = WhiteTarget();
  // The frame's white origin sits at (2, 3) on the 10 by 10 picture. Pixel (1, 2) stays picture
  // red, and (9, 9) lies inside the frame's area.
  reverse.MergeFrame(2, 3, 0, RedPicture(), false, kBlack, TMergePaletteOptions::mpNew, true);
  const TBitmap& r = reverse.Frame(0).FBitmap;
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 10);
  EXPECT_EQ(r.PixelColour(1, 2), kRed);
  EXPECT_EQ(r.PixelColour(2, 3), kWhite);
  EXPECT_EQ(r.PixelColour(9, 9), kWhite);
}

// The index is checked before anything is drawn, so the target pixel is still white after both
// throws.
TEST(MergeFrame, ABadIndexChangesNothing) {
  TvkGIFImage img = WhiteTarget();
  for (int bad : {-1, 1}) {
    try {
      img.MergeFrame(0, 0, bad, RedPicture(), false, kWhite, TMergePaletteOptions::mpCombine, false);
      ADD_FAILURE();
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Index out of range.");
    }
  }
  EXPECT_EQ(img.Frame(0).FBitmap.PixelColour(0, 0), kWhite);
}

TEST(Watermark, PalettedOverlaysMapEachColourOnceAndSkipTheTransparentOne) {
  // 4-bit destination at an odd column: neighbouring nibbles stay.
  TBitmap dest(7, 2, TPixelFormat::pf4bit);
  const TColor destPalette[4] = {kBlack, kWhite, kRed, kBlue};
  dest.SetPalette(destPalette, 4);
  TBitmap overlay(3, 1, TPixelFormat::pf1bit);
  const TColor overlayPalette[2] = {RGB(250, 10, 10), RGB(10, 10, 240)};
  overlay.SetPalette(overlayPalette, 2);
  overlay.SetPixelIndex(1, 0, 1);
  // The overlay lands at column 3, row 1. Index 1 is transparent here, so column 4 stays black,
  // and the reddish entry maps to red. Columns 2 and 6 share bytes with the written 4-bit pixels
  // and keep their black.
  draw::WatermarkGIF(dest, overlay, true, 1, 3, 1);
  EXPECT_EQ(Row(dest, 1), (std::vector<TColor>{kBlack, kBlack, kBlack, kRed, kBlack, kRed, kBlack}));
  // With transparency off the bluish entry is drawn too, and it maps to blue.
  draw::WatermarkGIF(dest, overlay, false, 1, 3, 0);
  EXPECT_EQ(Row(dest, 0), (std::vector<TColor>{kBlack, kBlack, kBlack, kRed, kBlue, kRed, kBlack}));

  // A 24-bit bitmap is rejected with the same message whether it is the destination or the
  // overlay.
  TBitmap trueColour(4, 4, TPixelFormat::pf24bit);
  for (TBitmap* bad : {&trueColour}) {
    try {
      draw::WatermarkGIF(*bad, overlay, false, 0, 0, 0);
      ADD_FAILURE();
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Invalid colour depth in WatermarkGIF procedure.");
    }
    try {
      draw::WatermarkGIF(dest, *bad, false, 0, 0, 0);
      ADD_FAILURE();
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Invalid colour depth in WatermarkGIF procedure.");
    }
  }
}

TEST(Watermark, BitmapOverlaysOfEveryKind) {
  // In a 24-bit scan line each pixel is stored blue, green, red. Byte 2 makes pixel 0 red, byte 3
  // makes pixel 1 blue, and bytes 6 to 8 make pixel 2 white. The overlay is placed at column 1.
  TBitmap rgb(3, 1, TPixelFormat::pf24bit);
  rgb.ScanLine(0)[2] = 255;               // red
  rgb.ScanLine(0)[3 + 0] = 255;           // blue
  std::fill(rgb.ScanLine(0) + 6, rgb.ScanLine(0) + 9, 255);  // white
  struct Case {
    TPixelFormat destFormat;
    bool transparent;
    std::vector<TColor> row;
  };
  for (const Case& c : {Case{TPixelFormat::pf8bit, false, {kBlack, kRed, kBlue, kWhite}},
                        Case{TPixelFormat::pf8bit, true, {kBlack, kRed, kBlue, kBlack}},
                        Case{TPixelFormat::pf24bit, true, {kBlack, kRed, kBlue, kBlack}},
                        Case{TPixelFormat::pf32bit, false, {kBlack, kBlack, kBlack, kBlack}}}) {
    TBitmap dest(4, 1, c.destFormat);
    const TColor palette[4] = {kBlack, kWhite, kRed, kBlue};
    dest.SetPalette(palette, 4);
    if (platform::IsPaletted(c.destFormat)) dest.Fill(kBlack);
    draw::WatermarkBitmap(dest, rgb, c.transparent, kWhite, 1, 0);
    EXPECT_EQ(Row(dest, 0), c.row) << static_cast<int>(c.destFormat) << c.transparent;
    // The same picture as a paletted overlay gives the same row.
    TBitmap paletted(3, 1, TPixelFormat::pf8bit);
    const TColor overlayPalette[3] = {kRed, kBlue, kWhite};
    paletted.SetPalette(overlayPalette, 3);
    for (int x = 0; x < 3; ++x) paletted.SetPixelIndex(x, 0, static_cast<unsigned>(x));
    TBitmap again(4, 1, c.destFormat);
    again.SetPalette(palette, 4);
    if (platform::IsPaletted(c.destFormat)) again.Fill(kBlack);
    draw::WatermarkBitmap(again, paletted, c.transparent, kWhite, 1, 0);
    EXPECT_EQ(Row(again, 0), c.row) << static_cast<int>(c.destFormat) << c.transparent;
  }
}

}  // namespace
}  // namespace orvane::image
