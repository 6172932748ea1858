#include <gtest/gtest.h>

#include <vector>

#include "colour/colour_table.h"
#include "image/gif_image.h"
#include "platform/errors.h"

namespace orvane::image {
namespace {

using platform::EInvalidGraphic;
using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

template <typename F>
void ExpectInvalidGraphic(F&& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "expected " << message;
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

constexpr TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                 kYellow = RGB(255, 255, 0), kGrey = RGB(128, 128, 128), kWhite = 0xFFFFFF;

// A frame of the given pixel indexes (one row) whose own local table holds
// `colours` from entry 0, the rest black.
void AddLocalFrame(TvkGIFImage& img, const std::vector<TColor>& colours, const std::vector<int>& pixels,
                   TPixelFormat pf = TPixelFormat::pf8bit) {
  const int index = img.AddFrame();
  TGIFFrame& f = img.Frame(index);
  f.FLocalColourTable.fill(0);
  for (std::size_t i = 0; i < colours.size(); ++i) f.FLocalColourTable[i] = colours[i];
  f.FBitmap = TBitmap(static_cast<int>(pixels.size()), 1, pf);
  f.FHasLCT = true;
  f.FLCTSize = img.MapSize();
  colour::SetColourTable(f.FBitmap, f.FLocalColourTable, img.MapSize());
  for (std::size_t x = 0; x < pixels.size(); ++x)
    f.FBitmap.SetPixelIndex(static_cast<int>(x), 0, static_cast<unsigned>(pixels[x]));
}

// A frame on the global table, which must be set up already.
void AddGlobalFrame(TvkGIFImage& img, const std::vector<int>& pixels) {
  const TColourMap global = img.FGlobalColourTable;
  const int index = img.AddFrame();
  img.FGlobalColourTable = global;  // a first frame may bring a default table
  TGIFFrame& f = img.Frame(index);
  f.FHasLCT = false;
  f.FBitmap = TBitmap(static_cast<int>(pixels.size()), 1, TPixelFormat::pf8bit);
  colour::SetColourTable(f.FBitmap, img.FGlobalColourTable, img.MapSize());
  for (std::size_t x = 0; x < pixels.size(); ++x)
    f.FBitmap.SetPixelIndex(static_cast<int>(x), 0, static_cast<unsigned>(pixels[x]));
}

TvkGIFImage WithGlobalTable(const std::vector<TColor>& colours, TColor rest = 0) {
  TvkGIFImage img;
  img.FHasGCT = true;
  img.FGCTSize = 7;
  img.FGlobalColourTable.fill(rest);
  for (std::size_t i = 0; i < colours.size(); ++i) img.FGlobalColourTable[i] = colours[i];
  return img;
}

std::vector<TColor> Colours(const TBitmap& b) {
  std::vector<TColor> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.PixelColour(x, y));
  return out;
}

std::vector<unsigned> Indexes(const TBitmap& b) {
  std::vector<unsigned> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.PixelIndex(x, y));
  return out;
}

// Frame 0: red x3, green x2, blue x1. Frame 1: green x2, blue x2, yellow x1.
TvkGIFImage TwoLocalTables() {
  TvkGIFImage img;
  AddLocalFrame(img, {kRed, kGreen, kBlue}, {0, 0, 0, 1, 1, 2});
  AddLocalFrame(img, {kGreen, kBlue, kYellow}, {0, 0, 1, 1, 2});
  return img;
}

TEST(OptimiseColourTables, MergesLocalTablesIntoOneOrderedByUse) {
  TvkGIFImage img = TwoLocalTables();
  const std::vector<TColor> before0 = Colours(img.Frame(0).FBitmap), before1 = Colours(img.Frame(1).FBitmap);
  img.OptimiseColourTables();
  // Green 4; red 3 and blue 3 tie, red met first; yellow 1.
  const TColor expected[] = {kGreen, kRed, kBlue, kYellow};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(img.FGlobalColourTable[static_cast<std::size_t>(i)], expected[i]) << i;
  for (int i = 4; i < 256; ++i) EXPECT_EQ(img.FGlobalColourTable[static_cast<std::size_t>(i)], 0xFFFFFFFFu) << i;
  EXPECT_TRUE(img.FHasGCT);
  EXPECT_TRUE(img.NoLCTs());
  EXPECT_EQ(Colours(img.Frame(0).FBitmap), before0);
  EXPECT_EQ(Colours(img.Frame(1).FBitmap), before1);
  EXPECT_EQ(Indexes(img.Frame(0).FBitmap), (std::vector<unsigned>{1, 1, 1, 0, 0, 2}));
  EXPECT_FALSE(img.Frame(0).FIsTransparent);
}

TEST(OptimiseColourTables, TransparencyTakesTheHighestFreeColourValue) {
  TvkGIFImage img = TwoLocalTables();
  img.Frame(1).FIsTransparent = true;
  img.Frame(1).FTransColour = 2;  // yellow pixels are see-through
  img.OptimiseColourTables();
  // Yellow is not counted: green, red, blue, then white for transparency.
  const TColor expected[] = {kGreen, kRed, kBlue, kWhite};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(img.FGlobalColourTable[static_cast<std::size_t>(i)], expected[i]) << i;
  for (int f = 0; f < 2; ++f) {
    EXPECT_TRUE(img.Frame(f).FIsTransparent) << f;
    EXPECT_EQ(img.Frame(f).FTransColour, 3) << f;
  }
  EXPECT_EQ(Indexes(img.Frame(1).FBitmap), (std::vector<unsigned>{0, 0, 2, 2, 3}));
  EXPECT_EQ(Indexes(img.Frame(0).FBitmap), (std::vector<unsigned>{1, 1, 1, 0, 0, 2}));

  // White in use: the value just below it is taken.
  TvkGIFImage withWhite;
  AddLocalFrame(withWhite, {kWhite, kRed}, {0, 1});
  AddLocalFrame(withWhite, {kRed, kBlue}, {0, 1});
  withWhite.Frame(1).FIsTransparent = true;
  withWhite.Frame(1).FTransColour = 1;
  withWhite.OptimiseColourTables();
  EXPECT_EQ(withWhite.FGlobalColourTable[0], kRed);
  EXPECT_EQ(withWhite.FGlobalColourTable[1], kWhite);
  EXPECT_EQ(withWhite.FGlobalColourTable[2], 0xFFFFFEu);
  EXPECT_EQ(withWhite.Frame(1).FTransColour, 2);
  EXPECT_EQ(Indexes(withWhite.Frame(1).FBitmap), (std::vector<unsigned>{0, 2}));
}

TEST(OptimiseColourTables, AFullTableGivesItsLeastUsedColourToTransparency) {
  // 4-bit frames, 20 distinct colours: the 16 most used survive.
  TvkGIFImage img;
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  std::vector<TColor> a, b;
  std::vector<int> pa, pb;
  for (int i = 0; i < 16; ++i) {
    a.push_back(RGB(static_cast<unsigned>(i * 10), 0, 0));
    for (int k = 0; k < 40 - i; ++k) pa.push_back(i);  // falling use
  }
  for (int i = 0; i < 4; ++i) {
    b.push_back(RGB(0, static_cast<unsigned>(100 + i * 10), 0));
    pb.push_back(i);  // used once each
  }
  b.push_back(RGB(150, 0, 0));  // a colour of frame 0, transparent here
  pb.push_back(4);
  AddLocalFrame(img, a, pa, TPixelFormat::pf4bit);
  AddLocalFrame(img, b, pb, TPixelFormat::pf4bit);
  img.Frame(1).FIsTransparent = true;
  img.Frame(1).FTransColour = 4;
  img.OptimiseColourTables();
  // Frame 0's 16 colours fill the table (each used more than frame 1's).
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(img.FGlobalColourTable[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(img.Frame(0).FTransColour, 15);
  EXPECT_TRUE(img.Frame(0).FIsTransparent);
  // Frame 0's pixels of the least used colour moved to its nearest other
  // colour (entry 14), so none of them turned transparent.
  const std::vector<unsigned> idx = Indexes(img.Frame(0).FBitmap);
  std::size_t x = 0;
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 40 - i; ++k, ++x) EXPECT_EQ(idx[x], static_cast<unsigned>(i == 15 ? 14 : i)) << x;
  // Frame 1's transparent pixel stays transparent.
  EXPECT_EQ(img.Frame(1).FBitmap.PixelIndex(4, 0), 15u);
}

TEST(OptimiseColourTables, ATransparentFrameOnTheGlobalTableDoesNotMakeOthersTransparent) {
  // Frame 0 (global table) is opaque and uses entry 0 (black); frame 1 uses
  // the same global table and makes entry 0 transparent; frame 2 has a
  // local table, which is what makes the merge run at all.
  TvkGIFImage img = WithGlobalTable({0, kRed});
  AddGlobalFrame(img, {0, 1, 0});
  AddGlobalFrame(img, {0, 1, 0});
  img.Frame(1).FIsTransparent = true;
  img.Frame(1).FTransColour = 0;
  AddLocalFrame(img, {kBlue}, {0, 0});
  img.OptimiseColourTables();
  const TGIFFrame& f0 = img.Frame(0);
  const TGIFFrame& f1 = img.Frame(1);
  ASSERT_TRUE(f0.FIsTransparent);
  // Frame 0's black pixels are still black and opaque.
  EXPECT_EQ(f0.FBitmap.PixelColour(0, 0), 0u);
  EXPECT_NE(f0.FBitmap.PixelIndex(0, 0), f0.FTransColour);
  EXPECT_EQ(f0.FBitmap.PixelColour(1, 0), kRed);
  // Frame 1's black pixels were see-through and still are.
  EXPECT_EQ(f1.FBitmap.PixelIndex(0, 0), f1.FTransColour);
  EXPECT_EQ(f1.FBitmap.PixelColour(1, 0), kRed);
}

TEST(OptimiseColourTables, GlobalTablesOnlyChangeNothing) {
  TvkGIFImage img;
  img.AddFrame();
  img.SetHasLCT(0, false);
  const TColourMap before = img.FGlobalColourTable;
  img.OptimiseColourTables();
  EXPECT_EQ(img.FGlobalColourTable, before);
  TvkGIFImage empty;
  empty.OptimiseColourTables();
  EXPECT_FALSE(empty.FHasGCT);
}

TEST(ColourCount, CountsOnlyTheRowsOwnPixelsAndChecksTheIndexRange) {
  TvkGIFImage img;
  AddLocalFrame(img, {0, kWhite}, {1, 0, 1}, TPixelFormat::pf1bit);
  // Bits beyond the width hold ones: they must not count.
  img.Frame(0).FBitmap.ScanLine(0)[0] |= 0x1F;
  EXPECT_EQ(img.ColourCount(1, 0), 2u);
  EXPECT_EQ(img.ColourCount(0, 0), 1u);
  ExpectInvalidGraphic([&] { img.ColourCount(2, 0); }, "Colour index out of range.");
  ExpectInvalidGraphic([&] { img.ColourCount(0, 1); }, "Index out of range.");
  ExpectInvalidGraphic([&] { img.ColourCount(0, -1); }, "Index out of range.");

  AddLocalFrame(img, {}, {15, 3, 3, 15, 0}, TPixelFormat::pf4bit);
  EXPECT_EQ(img.ColourCount(15, 1), 2u);
  EXPECT_EQ(img.ColourCount(3, 1), 2u);
  ExpectInvalidGraphic([&] { img.ColourCount(16, 1); }, "Colour index out of range.");
}

TEST(FindUnusedColour, LowestUnusedIndexOrMinusOne) {
  struct Case {
    TPixelFormat pf;
    int used;  // indexes 0 .. used-1 appear
    int expected;
  };
  for (const Case& c : {Case{TPixelFormat::pf4bit, 15, 15}, Case{TPixelFormat::pf4bit, 16, -1},
                        Case{TPixelFormat::pf1bit, 1, 1}, Case{TPixelFormat::pf1bit, 2, -1},
                        Case{TPixelFormat::pf8bit, 256, -1}, Case{TPixelFormat::pf8bit, 7, 7}}) {
    TvkGIFImage img;
    std::vector<int> pixels;
    for (int i = c.used - 1; i >= 0; --i) pixels.push_back(i);
    AddLocalFrame(img, {}, pixels, c.pf);
    EXPECT_EQ(img.FindUnusedColour(0), c.expected) << c.used;
  }
  TvkGIFImage img;
  ExpectInvalidGraphic([&] { img.FindUnusedColour(0); }, "Index out of range.");
}

TEST(CopyTables, GlobalToLocalKeepsColoursAndFindsTheTransparentColourAgain) {
  TvkGIFImage img;
  AddLocalFrame(img, {kRed, kGreen, kBlue}, {0, 1, 2});
  ExpectInvalidGraphic([&] { img.CopyGCTToLCT(0); }, "No global colour table.");
  ExpectInvalidGraphic([&] { img.CopyGCTToLCT(1); }, "Index out of range.");
  img.FHasGCT = true;
  img.FGCTSize = 7;
  img.FGlobalColourTable.fill(0);
  img.FGlobalColourTable[0] = kBlue;
  img.FGlobalColourTable[1] = kRed;
  img.FGlobalColourTable[2] = kGreen;
  img.Frame(0).FIsTransparent = true;
  img.Frame(0).FTransColour = 2;  // blue
  img.CopyGCTToLCT(0);
  const TGIFFrame& f = img.Frame(0);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FLCTSize, 7);
  EXPECT_EQ(f.FLocalColourTable, img.FGlobalColourTable);
  EXPECT_EQ(Colours(f.FBitmap), (std::vector<TColor>{kRed, kGreen, kBlue}));
  EXPECT_TRUE(f.FIsTransparent);
  EXPECT_EQ(f.FTransColour, 0);

  // A transparent colour the global table lacks: the frame stops being transparent.
  img.Frame(0).FLocalColourTable[5] = kYellow;
  img.Frame(0).FTransColour = 5;
  img.CopyGCTToLCT(0);
  EXPECT_FALSE(img.Frame(0).FIsTransparent);
}

TEST(CopyTables, LocalToGlobalRemapsEveryGlobalFrameAndKeepsTransparency) {
  TvkGIFImage img;
  AddLocalFrame(img, {kRed, kGreen, kBlue}, {0, 1, 2});
  AddLocalFrame(img, {kBlue, kGreen, kRed}, {2, 2, 0});
  ExpectInvalidGraphic([&] { img.CopyLCTToGCT(2); }, "Index out of range.");
  img.Frame(1).FIsTransparent = true;
  img.Frame(1).FTransColour = 0;  // blue
  img.CopyLCTToGCT(1);
  EXPECT_TRUE(img.FHasGCT);
  EXPECT_FALSE(img.Frame(1).FHasLCT);
  EXPECT_TRUE(img.Frame(0).FHasLCT);  // untouched
  EXPECT_EQ(img.FGlobalColourTable[0], kBlue);
  EXPECT_TRUE(img.Frame(1).FIsTransparent);
  EXPECT_EQ(img.Frame(1).FTransColour, 0);
  EXPECT_EQ(Colours(img.Frame(1).FBitmap), (std::vector<TColor>{kRed, kRed, kBlue}));
  ExpectInvalidGraphic([&] { img.CopyLCTToGCT(1); }, "No local colour table.");

  // Frame 0 moves to the global table too; frame 1 (now global) follows it.
  img.CopyLCTToGCT(0);
  EXPECT_EQ(img.FGlobalColourTable[0], kRed);
  EXPECT_EQ(Colours(img.Frame(1).FBitmap), (std::vector<TColor>{kRed, kRed, kBlue}));
  EXPECT_EQ(img.Frame(1).FTransColour, 2);  // blue found again
}

TEST(CopyTables, LocalToLocalTakesTheSourceSizeCode) {
  TvkGIFImage img = WithGlobalTable({kGrey, kYellow});
  AddGlobalFrame(img, {0, 1});
  img.Frame(0).FIsTransparent = true;
  img.Frame(0).FTransColour = 1;  // yellow
  AddLocalFrame(img, {kRed, kGrey}, {0});
  img.Frame(1).FLocalColourTable[200] = kYellow;  // far into the table
  ExpectInvalidGraphic([&] { img.CopyLCTToLCT(0, 5); }, "Index out of range.");
  ExpectInvalidGraphic([&] { img.CopyLCTToLCT(1, 0); }, "No local colour table.");
  img.CopyLCTToLCT(0, 1);
  const TGIFFrame& f = img.Frame(0);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FLCTSize, 7);
  EXPECT_EQ(f.FBitmap.PixelColour(0, 0), kGrey);
  EXPECT_TRUE(f.FIsTransparent);
  EXPECT_EQ(f.FTransColour, 200);
  EXPECT_EQ(f.FBitmap.PixelIndex(1, 0), 200u);
}

TEST(SetHasLCT, GivingAndTakingAwayALocalTable) {
  TvkGIFImage img = WithGlobalTable({}, kWhite);
  AddGlobalFrame(img, {0, 0});
  const int i = 0;
  TGIFFrame& f = img.Frame(i);
  f.FLocalColourTable.fill(0);
  EXPECT_EQ(f.FBitmap.PaletteEntry(0), kWhite);
  img.SetHasLCT(i, true);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FLCTSize, 7);
  EXPECT_EQ(f.FBitmap.PaletteEntry(0), 0u);  // all black until entries are set
  f.SetLCTEntry(0, kRed);
  EXPECT_EQ(f.FBitmap.PaletteEntry(0), kRed);
  img.SetHasLCT(i, false);
  EXPECT_EQ(f.FBitmap.PaletteEntry(0), kWhite);
  ExpectInvalidGraphic([&] { img.SetHasLCT(3, true); }, "Index out of range.");

  // Without a global table the frame's table becomes the global one.
  TvkGIFImage bare;
  AddLocalFrame(bare, {kRed, kBlue}, {1, 0});
  bare.SetHasLCT(0, false);
  EXPECT_TRUE(bare.FHasGCT);
  EXPECT_FALSE(bare.Frame(0).FHasLCT);
  EXPECT_EQ(bare.FGlobalColourTable[1], kBlue);
  EXPECT_EQ(Colours(bare.Frame(0).FBitmap), (std::vector<TColor>{kBlue, kRed}));
}

TEST(RemoveTransparency, ClearsOnlyTheFlags) {
  TvkGIFImage img = TwoLocalTables();
  for (int f = 0; f < 2; ++f) {
    img.Frame(f).FIsTransparent = true;
    img.Frame(f).FTransColour = 1;
  }
  img.RemoveTransparency();
  for (int f = 0; f < 2; ++f) {
    EXPECT_FALSE(img.Frame(f).FIsTransparent);
    EXPECT_EQ(img.Frame(f).FTransColour, 1);
  }
}

}  // namespace
}  // namespace orvane::image
