/*
 * Tests for TvkGIFImage, its TGIFFrame frames and the TGIFImageList that owns them. Each frame
 * keeps its own bitmap and may have a local colour table; otherwise it reads the image's global
 * table. Image-level calls such as SetGCTEntry, ColourIndex and GetTransTColour pick between the
 * local and global table per frame. The tests pin the default values, the derived screen size and
 * GIF version, and the exact exception types and messages for bad indexes and unsupported
 * operations. They also pin how blank frames get their tables from the default palette setting.
 */
#include "image/gif_image.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace orvane::image {
namespace {

using platform::EInvalidGraphic;
using platform::EListError;
using platform::TPixelFormat;

// Runs f and fails the test if nothing is thrown. Only exceptions of type E are caught here, and
// their what() must equal the message character for character. Any other type escapes to gtest.
template <typename E, typename F>
void ExpectMessage(F&& f, const char* message) {
  try {
    f();
    FAIL() << "expected " << message;
  } catch (const E& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(GifImage, NewImageDefaults) {
  TvkGIFImage img;
  EXPECT_EQ(img.Count(), 0);
  EXPECT_FALSE(img.FHasGCT);
  EXPECT_TRUE(img.FUseLZW);
  EXPECT_EQ(img.FGIFColourDepth, TGIFColourDepth::gcd8bit);
  // A map size of 7 is the table size code for the default 8-bit depth. A new frame, by contrast,
  // starts at 1 bit.
  EXPECT_EQ(img.MapSize(), 7);
  EXPECT_EQ(img.FBrushColour, 0xFFFFFFu);
  EXPECT_EQ(img.FBrushStyle, platform::TBrushStyle::bsClear);
  EXPECT_EQ(img.FPenThickness, 1);
  EXPECT_EQ(img.FFont.Name, u"Arial");
  EXPECT_EQ(img.FExtraColour, 0xFFFFFFu);
  EXPECT_EQ(img.FDefaultPalette, TDefaultPalettes::dpEmpty);
  EXPECT_EQ(img.GIFVersion(), TGIFVersion::gv87a);
  EXPECT_TRUE(img.NoLCTs());
  TGIFFrame f;
  EXPECT_EQ(f.FDisposeMethod, TDisposeMethod::dmNoDispose);
  EXPECT_TRUE(f.GetEmpty());
  EXPECT_EQ(f.FGIFColourDepth, TGIFColourDepth::gcd1bit);
}

// The width requested through SetScreenWidth is a floor, and it counts only once a frame exists.
// The result is the larger of the request and the frame's left plus its width. The height here is
// 5 + 20 = 25. Once the request is 0 the width is 5 + 10 = 15. At 65530 + 100 the width stops at
// 65535.
TEST(GifImage, ScreenSizeIsDerivedFromFramesAndNeverSmallerThanRequested) {
  TvkGIFImage img;
  img.SetScreenWidth(100);
  EXPECT_EQ(img.GetScreenWidth(), 0);  // no frames
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  f.FBitmap.SetSize(10, 20);
  f.FImageLeft = 5;
  f.FImageTop = 5;
  EXPECT_EQ(img.GetScreenWidth(), 100);
  EXPECT_EQ(img.GetScreenHeight(), 25);
  img.SetScreenWidth(0);
  EXPECT_EQ(img.GetScreenWidth(), 15);
  f.FImageLeft = 65530;
  f.FBitmap.SetWidth(100);
  EXPECT_EQ(img.GetScreenWidth(), 65535);
}

// A frame needs 89a as soon as its dispose method is anything but unspecified (dmNoDispose
// counts), or it has a delay, transparency or user input. A loop count alone leaves the image at
// 87a.
TEST(GifImage, VersionFollowsFrameFields) {
  TvkGIFImage img;
  img.AddFrame();
  EXPECT_EQ(img.GIFVersion(), TGIFVersion::gv89a);  // dmNoDispose
  TGIFFrame& f = img.Frame(0);
  f.FDisposeMethod = TDisposeMethod::dmUnspecified;
  EXPECT_EQ(img.GIFVersion(), TGIFVersion::gv87a);
  img.FLoopCount = 5;
  EXPECT_EQ(img.GIFVersion(), TGIFVersion::gv87a);
  struct Case {
    const char* what;
    void (*set)(TGIFFrame&);
  };
  for (const Case& c : {Case{"delay", [](TGIFFrame& g) { g.FDelay = 1; }},
                        Case{"transparent", [](TGIFFrame& g) { g.FIsTransparent = true; }},
                        Case{"user input", [](TGIFFrame& g) { g.FUserInput = true; }}}) {
    TGIFFrame g;
    g.FDisposeMethod = TDisposeMethod::dmUnspecified;
    c.set(g);
    EXPECT_EQ(g.GIFVersion(), TGIFVersion::gv89a) << c.what;
  }
}

// The entry count is 0 whenever there is no global table, whatever the stored size.
// SetHasGCT(true) recomputes the size code from the depth: 4 bits give code 3, which is 16
// entries. Turning the table off keeps the code.
TEST(GifImage, GlobalTableSizeAndPresence) {
  TvkGIFImage img;
  img.FGCTSize = 7;
  EXPECT_EQ(img.NumGCTEntries(), 0);
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  img.SetHasGCT(true);
  EXPECT_EQ(img.FGCTSize, 3);
  EXPECT_EQ(img.NumGCTEntries(), 16);
  img.SetHasGCT(false);
  EXPECT_EQ(img.FGCTSize, 3);
  EXPECT_EQ(img.NumGCTEntries(), 0);
}

// Writing FHasGCT directly rather than through SetHasGCT only changes which kind of table the next
// AddFrame gives. Each bitmap is 1 by 1 with pixel index 0, so its colour reads palette entry 0.
// SetGCTEntry repaints that entry only in frame 0, the frame without a local table.
TEST(GifImage, SetGCTEntryReappliesTheTableToFramesWithoutLocalTables) {
  TvkGIFImage img;
  img.SetHasGCT(true);
  img.AddFrame();  // uses the global table
  img.FHasGCT = false;
  img.AddFrame();  // gets a local table
  img.Frame(0).FBitmap.SetSize(1, 1);
  img.Frame(1).FBitmap.SetSize(1, 1);
  img.SetGCTEntry(0, 0x123456);
  EXPECT_EQ(img.Frame(0).FBitmap.PixelColour(0, 0), 0x123456u);
  EXPECT_EQ(img.Frame(1).FBitmap.PixelColour(0, 0), 0u);
  img.Frame(1).SetLCTEntry(0, 0x654321);
  EXPECT_EQ(img.Frame(1).FBitmap.PixelColour(0, 0), 0x654321u);
  EXPECT_EQ(img.Frame(1).NumLCTEntries(), 256);
}

// The search covers the local table when the frame has one and otherwise the global table. The
// lowest matching index is returned, so 3 wins over 9. 0xFFFFFFFF has its top byte set, so it
// never equals a colour.
TEST(GifImage, ColourIndexSearchesTheFramesTableFirstEntryWins) {
  TvkGIFImage img;
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  f.FLocalColourTable.fill(0xFFFFFFFF);  // filler entries never match a colour
  f.FLocalColourTable[3] = 0x00FF00;
  f.FLocalColourTable[9] = 0x00FF00;
  EXPECT_EQ(img.ColourIndex(0x00FF00, 0), 3);
  EXPECT_EQ(img.ColourIndex(0xFFFFFF, 0), -1);
  f.FHasLCT = false;
  img.FGlobalColourTable[1] = 0x00FF00;  // global table searched, present or not
  EXPECT_EQ(img.ColourIndex(0x00FF00, 0), 1);
  ExpectMessage<EInvalidGraphic>([&] { img.ColourIndex(0, 1); }, "Index out of range.");
}

// The messages differ in detail. DeleteFrame and GetHasLCT end with a full stop, and InsertFrame
// has none. GetTransTColour fails inside the list with EListError, which names the index.
// InsertFrame rejects position 1 with one frame present. AssignTo with no frames throws
// EListError.
TEST(GifImage, IndexErrors) {
  TvkGIFImage img;
  img.AddFrame();
  for (int bad : {-1, 1}) {
    ExpectMessage<EInvalidGraphic>([&] { img.DeleteFrame(bad); }, "Index out of range.");
    ExpectMessage<EInvalidGraphic>([&] { img.GetHasLCT(bad); }, "Index out of range.");
  }
  ExpectMessage<EListError>([&] { img.GetTransTColour(5); }, "List index out of bounds (5)");
  ExpectMessage<EInvalidGraphic>([&] { img.InsertFrame(1); }, "Index out of range");
  EXPECT_EQ(img.Count(), 1);
  img.DeleteFrame(0);
  EXPECT_EQ(img.Count(), 0);
  platform::TBitmap dest;
  EXPECT_THROW(img.AssignTo(&dest), EListError);
}

TEST(GifImage, UnsupportedGraphicOperations) {
  TvkGIFImage img;
  TGIFFrame frame;
  ExpectMessage<EInvalidGraphic>([&] { img.Draw(); }, "Function not supported");
  ExpectMessage<EInvalidGraphic>([&] { frame.Draw(); }, "Function not supported");
  ExpectMessage<EInvalidGraphic>([&] { img.LoadFromClipboardFormat(); },
                                 "Clipboard functions not supported");
  ExpectMessage<EInvalidGraphic>([&] { frame.SaveToClipboardFormat(); },
                                 "Clipboard functions not supported");
  std::vector<std::uint8_t> bytes;
  ExpectMessage<EInvalidGraphic>([&] { frame.SaveToStream(bytes); },
                                 "Direct loading and saving not supported.");
  ExpectMessage<EInvalidGraphic>([&] { frame.LoadFromStream(bytes); },
                                 "Direct loading and saving not supported.");
  TvkGIFImage other;
  EXPECT_THROW(frame.AssignTo(&other), platform::EConvertError);
}

// The filter type is clamped into 0 to 4. The transparent index reads the local table while the
// frame has one, and the global table once FHasLCT is false.
TEST(GifImage, FilterTypeClampsAndTransColourReadsTheRightTable) {
  TvkGIFImage img;
  img.SetFilterType(9);
  EXPECT_EQ(img.FFilterType, 4);
  img.SetFilterType(-1);
  EXPECT_EQ(img.FFilterType, 0);
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  f.FTransColour = 4;
  f.FLocalColourTable[4] = 0x111111;
  img.FGlobalColourTable[4] = 0x222222;
  EXPECT_EQ(img.GetTransTColour(0), 0x111111u);
  f.FHasLCT = false;
  EXPECT_EQ(img.GetTransTColour(0), 0x222222u);
}

// The list owns its frames. Insert at 0 shifts the first frame to index 1, and Remove reports the
// index it had or -1 when the frame is absent. Both accessors throw EListError outside the list's
// range.
TEST(FrameList, OwnsAndReportsIndexes) {
  TGIFImageList list;
  auto a = std::make_unique<TGIFFrame>();
  const TGIFFrame* pa = a.get();
  EXPECT_EQ(list.Add(std::move(a)), 0);
  list.Insert(0, std::make_unique<TGIFFrame>());
  EXPECT_EQ(list.IndexOf(pa), 1);
  EXPECT_EQ(list.Remove(pa), 1);
  EXPECT_EQ(list.Remove(pa), -1);
  EXPECT_THROW(list.GetImage(1), EListError);
  EXPECT_THROW(list.SetImage(-1, nullptr), EListError);
}

// --- blank frames and default palettes ------------------------------------

TEST(DefaultPalette, Tables) {
  // These checks pin the default tables. Web-safe steps each channel by 0x33 with blue fastest, so
  // the index is 36 red + 6 green + blue: 1 is 0x330000, 6 is 0x003300, 36 is 0x000033 and 215 is
  // white. Entries 216 to 255 are zero. At 4 bits grey entry i is i times 0x111111, and at 8 bits
  // entry 128 is 0x808080. dpUnchanged copies the source table, and dpEmpty zeroes every entry.
  TvkGIFImage img;
  TColourMap t;
  TColourMap source;
  source.fill(0x0A0B0C);
  img.FDefaultPalette = TDefaultPalettes::dpWebSafe;
  img.DefaultColourTable(t, source);
  EXPECT_EQ(t[0], 0u);
  EXPECT_EQ(t[1], 0x330000u);
  EXPECT_EQ(t[6], 0x003300u);
  EXPECT_EQ(t[36], 0x000033u);
  EXPECT_EQ(t[215], 0xFFFFFFu);
  for (int i = 216; i < 256; ++i) EXPECT_EQ(t[i], 0u);
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  img.DefaultColourTable(t, source);
  EXPECT_EQ(t[4], 0x800000u);   // navy
  EXPECT_EQ(t[9], 0x0000FFu);   // red
  img.FDefaultPalette = TDefaultPalettes::dpGreyScale;
  img.DefaultColourTable(t, source);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], 0x111111u * static_cast<TColor>(i));
  img.FGIFColourDepth = TGIFColourDepth::gcd1bit;
  img.DefaultColourTable(t, source);
  EXPECT_EQ(t[0], 0u);
  EXPECT_EQ(t[1], 0xFFFFFFu);
  img.FGIFColourDepth = TGIFColourDepth::gcd8bit;
  img.DefaultColourTable(t, source);
  EXPECT_EQ(t[128], 0x808080u);
  img.FDefaultPalette = TDefaultPalettes::dpUnchanged;
  img.DefaultColourTable(t, source);
  EXPECT_EQ(t, source);
  img.FDefaultPalette = TDefaultPalettes::dpEmpty;
  img.DefaultColourTable(t, source);
  EXPECT_EQ(t, TColourMap{});
}

// With no global table each blank frame gets a local table. Its size code follows the depth (4
// bits give 3), and the same entries go into the bitmap's palette, so grey entry 15 is white in
// both.
TEST(AddFrame, BlankFramesFollowDepthAndTables) {
  TvkGIFImage img;
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  img.FDefaultPalette = TDefaultPalettes::dpGreyScale;
  EXPECT_EQ(img.AddFrame(), 0);
  EXPECT_EQ(img.AddFrame(), 1);
  const TGIFFrame& f = img.Frame(1);
  EXPECT_EQ(f.FBitmap.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(f.FGIFColourDepth, TGIFColourDepth::gcd4bit);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FLCTSize, 3);
  EXPECT_EQ(f.FLocalColourTable[15], 0xFFFFFFu);
  EXPECT_EQ(f.FBitmap.PaletteEntry(15), 0xFFFFFFu);
  EXPECT_FALSE(img.NoLCTs());
}

// With a global table, only a frame placed at position 0 rebuilds the global table from the
// default palette. dpEmpty turns it all black. A later AddFrame leaves entry 0 as set, while
// InsertFrame(0) rebuilds the table again, here as web-safe.
TEST(AddFrame, FirstBlankFrameRebuildsTheGlobalTableLaterOnesDoNot) {
  TvkGIFImage img;
  img.SetHasGCT(true);
  img.FGlobalColourTable.fill(0x777777);
  img.AddFrame();  // dpEmpty: the global table turns black
  EXPECT_EQ(img.FGlobalColourTable, TColourMap{});
  EXPECT_FALSE(img.Frame(0).FHasLCT);
  img.FGlobalColourTable[0] = 0x777777;
  img.AddFrame();
  EXPECT_EQ(img.FGlobalColourTable[0], 0x777777u);
  img.FDefaultPalette = TDefaultPalettes::dpWebSafe;
  img.InsertFrame(0);  // position 0 counts as the first frame again
  EXPECT_EQ(img.FGlobalColourTable[215], 0xFFFFFFu);
  EXPECT_EQ(img.Count(), 3);
}

}  // namespace
}  // namespace orvane::image
