/*
 * Tests how pictures enter a frame or a whole image: from bitmaps of several formats, from other
 * frames, from whole images and from null, and through changes of the image's colour depth. Each
 * result is checked against the image's depth: the pixel format, a local table that mirrors the
 * bitmap palette, and the size and code-size fields. Colour loss is measured as mean colour error
 * against the source, with a limit for each depth. Bad indexes and unsupported sources are checked
 * by their exact exception message. Each test checks which frame and image fields carry over and
 * which are reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "colour/colour_table.h"
#include "image/gif_image.h"
#include "platform/errors.h"
#include "support/photo_picture.h"
#include "support/picture_error.h"

namespace orvane::image {
namespace {

using platform::EInvalidGraphic;
using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

// Runs f and needs it to throw an E whose what() equals message exactly; a normal return is
// recorded as a failure, and an exception of another type is not caught here, so gtest reports it
// as a failure of the test.
template <typename E, typename F>
void ExpectMessage(F&& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "expected " << message;
  } catch (const E& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

// The frame's bitmap, its local table and its sizes agree with the depth.
void ExpectFrameAtDepth(const TGIFFrame& f, TGIFColourDepth depth) {
  // Needs the bitmap format, the frame's depth, a local table, and a table size code and code size
  // that both equal SizeCodeOf(depth).
  EXPECT_EQ(f.FBitmap.PixelFormat(), PixelFormatOf(depth));
  EXPECT_EQ(f.FGIFColourDepth, depth);
  EXPECT_TRUE(f.FHasLCT);
  EXPECT_EQ(f.FLCTSize, SizeCodeOf(depth));
  EXPECT_EQ(f.FCodeSize, SizeCodeOf(depth));
  // Only the first PaletteCount entries are compared, so table entries beyond the bitmap's palette
  // are not checked.
  for (int i = 0; i < f.FBitmap.PaletteCount(); ++i)
    EXPECT_EQ(f.FLocalColourTable[static_cast<std::size_t>(i)], f.FBitmap.PaletteEntry(i)) << i;
}

// A 9x3 1-bit bitmap whose row 1 alternates index 0 and 1, so (0, 1) is RGB(200, 10, 10) and (1,
// 1) is RGB(10, 10, 200), the points later tests read back.
TBitmap TwoColourBitmap() {
  TBitmap b(9, 3, TPixelFormat::pf1bit);
  const TColor palette[2] = {RGB(200, 10, 10), RGB(10, 10, 200)};
  b.SetPalette(palette, 2);
  for (int x = 0; x < 9; ++x) b.SetPixelIndex(x, 1, static_cast<unsigned>(x % 2));
  return b;
}

TEST(AssignToFrame, BitmapsOfEveryFormatComeInAtTheImageDepth) {
  const TBitmap photo = bench::PhotoLikePicture(96, 64);
  TBitmap eight;
  {
    // The 8-bit source is made by an image in this inner scope and cloned out, so it outlives the
    // image that converted it.
    TvkGIFImage img;
    img.AddFrame(&photo);  // a 24-bit source becomes an 8-bit frame
    eight = img.Frame(0).FBitmap.Clone();
  }
  // A 24-bit, an 8-bit and a 1-bit source, each assigned at each of the three depths: nine cases.
  const TBitmap sources[] = {photo.Clone(), std::move(eight), TwoColourBitmap()};
  for (const TGIFColourDepth depth : {TGIFColourDepth::gcd1bit, TGIFColourDepth::gcd4bit, TGIFColourDepth::gcd8bit}) {
    for (const TBitmap& source : sources) {
      TvkGIFImage img;
      // The depth is set before the frame is filled, so AssignToFrame converts to it.
      img.FGIFColourDepth = depth;
      img.AddFrame();
      img.AssignToFrame(&source, 0);
      const TGIFFrame& f = img.Frame(0);
      ExpectFrameAtDepth(f, depth);
      ASSERT_EQ(f.FBitmap.Width(), source.Width());
      // Two colours survive every depth exactly; a photo loses detail (the
      // Python imaging library's octree reaches about 5, 37 and 136 on it).
      const double limit = source.PixelFormat() == TPixelFormat::pf1bit ? 0.0
                           : depth == TGIFColourDepth::gcd8bit     ? 6.0
                           : depth == TGIFColourDepth::gcd4bit     ? 50.0
                                                                   : 110.0;
      // For example the photo at gcd4bit gets the limit 50.0, and TwoColourBitmap gets 0.0 at
      // every depth because its format is pf1bit.
      EXPECT_LE(orvane::testing::MeanColourError(f.FBitmap, source), limit)
          << static_cast<int>(depth) << " from " << static_cast<int>(source.PixelFormat());
    }
  }
}

TEST(AssignToFrame, MessagesAndNullSource) {
  TvkGIFImage img;
  img.AddFrame();
  const TBitmap bitmap(2, 2, TPixelFormat::pf24bit);
  // With one frame only index 0 is valid, so both 1 and -1 fail.
  ExpectMessage<EInvalidGraphic>([&] { img.AssignToFrame(&bitmap, 1); }, "Index out of range.");
  ExpectMessage<EInvalidGraphic>([&] { img.AssignToFrame(&bitmap, -1); }, "Index out of range.");
  // InsertFrame's message is matched exactly and has no final full stop, unlike the others here.
  ExpectMessage<EInvalidGraphic>([&] { img.InsertFrame(1, &bitmap); }, "Index out of range");
  // A plain TPersistent is neither bitmap, frame nor image, so both the image's AssignToFrame and
  // the frame's own Assign reject it.
  const platform::TPersistent stranger;
  ExpectMessage<EInvalidGraphic>([&] { img.AssignToFrame(&stranger, 0); }, "Assignment not supported.");
  ExpectMessage<EInvalidGraphic>([&] { img.Frame(0).Assign(&stranger); }, "Assignment not supported.");
  // CopyFrame fails on its source index 1, and ExchangeFrames fails on its first index 1.
  ExpectMessage<EInvalidGraphic>([&] { img.CopyFrame(0, 1); }, "Index out of range.");
  ExpectMessage<EInvalidGraphic>([&] { img.ExchangeFrames(1, 0); }, "Index out of range.");
  // None of the failed calls added or removed a frame.
  EXPECT_EQ(img.Count(), 1);

  // The delay of 7 lets the test see that a null source replaces the whole frame: even after the
  // bitmap assignment the delay is reset to 0 and the local table is gone.
  img.Frame(0).FDelay = 7;
  img.AssignToFrame(&bitmap, 0);
  img.AssignToFrame(nullptr, 0);  // a fresh empty frame takes the place
  EXPECT_EQ(img.Frame(0).FDelay, 0);
  EXPECT_TRUE(img.Frame(0).GetEmpty());
  EXPECT_FALSE(img.Frame(0).FHasLCT);
}

TEST(AssignToFrame, FrameSourcesKeepTimingPositionAndTransparentColour) {
  TvkGIFImage img;  // 8 bits: the source frame comes in unchanged
  img.AddFrame();
  img.AddFrame();
  // Frame 1 takes the two-colour bitmap through its own Assign; index 1 is RGB(10, 10, 200), the
  // colour the transparent check looks up.
  TGIFFrame& source = img.Frame(1);
  const TBitmap two = TwoColourBitmap();
  source.Assign(&two);
  source.FDelay = 12;
  source.FImageLeft = 3;
  source.FImageTop = 4;
  source.FUserInput = true;
  source.FDisposeMethod = TDisposeMethod::dmRestorePrevious;
  source.FIsTransparent = true;
  source.FTransColour = 1;
  source.FInterlaced = true;
  // The second argument is the source: frame 1 is copied into frame 0.
  img.CopyFrame(0, 1);
  const TGIFFrame& f = img.Frame(0);
  ExpectFrameAtDepth(f, TGIFColourDepth::gcd8bit);
  EXPECT_EQ(f.FDelay, 12);
  EXPECT_EQ(f.FImageLeft, 3);
  EXPECT_EQ(f.FImageTop, 4);
  EXPECT_TRUE(f.FUserInput);
  EXPECT_EQ(f.FDisposeMethod, TDisposeMethod::dmRestorePrevious);
  // Interlacing is the one field set on the source that the copy does not keep.
  EXPECT_FALSE(f.FInterlaced);
  EXPECT_TRUE(f.FIsTransparent);
  // The transparent index is checked through the colour its entry holds, so the test does not
  // depend on where that colour lands in the new table.
  EXPECT_EQ(f.FLocalColourTable[f.FTransColour], RGB(10, 10, 200));

  // A transparent source drawn from the global table finds its colour there.
  TvkGIFImage global;
  // dpUnchanged keeps the two global entries as written; frame 1 has no local table, so its pixel
  // of index 5 draws from the global table.
  global.FDefaultPalette = TDefaultPalettes::dpUnchanged;
  global.SetHasGCT(true);
  global.FGlobalColourTable[0] = RGB(0, 0, 0);
  global.FGlobalColourTable[5] = RGB(90, 80, 70);
  global.AddFrame();
  global.AddFrame();
  TGIFFrame& g = global.Frame(1);
  g.FBitmap.SetSize(2, 1);
  g.FBitmap.SetPixelIndex(1, 0, 5);
  g.FIsTransparent = true;
  g.FTransColour = 5;
  global.CopyFrame(0, 1);
  EXPECT_TRUE(global.Frame(0).FIsTransparent);
  // The copy keeps both the transparency flag and index 5, which holds RGB(90, 80, 70) in the
  // global table.
  EXPECT_EQ(global.Frame(0).FTransColour, 5);
}

TEST(FrameAssign, CopiesFieldsButNotInterlacedAndTakesAnImagesGlobalTable) {
  TGIFFrame source;
  const TBitmap two = TwoColourBitmap();
  source.Assign(&two);
  source.FDelay = 5;
  source.FImageLeft = 6;
  source.FIsTransparent = true;
  source.FTransColour = 1;
  source.FInterlaced = true;
  source.FCodeSize = 2;
  TGIFFrame copy;
  // A frame source copies delay, position, transparency, code size and local table, and resets
  // interlacing.
  copy.Assign(&source);
  EXPECT_EQ(copy.FDelay, 5);
  EXPECT_EQ(copy.FImageLeft, 6);
  EXPECT_TRUE(copy.FIsTransparent);
  EXPECT_EQ(copy.FTransColour, 1);
  EXPECT_EQ(copy.FCodeSize, 2);
  EXPECT_EQ(copy.FLocalColourTable, source.FLocalColourTable);
  EXPECT_FALSE(copy.FInterlaced);
  EXPECT_EQ(copy.FBitmap.PixelColour(1, 1), RGB(10, 10, 200));

  TvkGIFImage empty;
  // An image with no frames fails as a list read at index 0, with EListError rather than
  // EInvalidGraphic.
  ExpectMessage<platform::EListError>([&] { copy.Assign(&empty); }, "List index out of bounds (0)");

  TvkGIFImage img;
  img.FDefaultPalette = TDefaultPalettes::dpUnchanged;
  img.SetHasGCT(true);
  // A size code of 7 and an entry at 200 show that the whole global table becomes the frame's
  // local table, not only its first entries.
  img.FGCTSize = 7;
  img.FGlobalColourTable[200] = RGB(1, 2, 3);
  img.AddFrame();
  copy.Assign(&img);
  EXPECT_TRUE(copy.FHasLCT);
  EXPECT_EQ(copy.FLCTSize, 7);
  EXPECT_EQ(copy.FLocalColourTable[200], RGB(1, 2, 3));

  const TBitmap photo = bench::PhotoLikePicture(40, 30);
  copy.FDelay = 5;
  // The size code stays 7 and the delay of 5 survives the reduction.
  copy.Assign(&photo);  // true colour: reduced to 8 bits with a local table
  EXPECT_EQ(copy.FBitmap.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(copy.FLCTSize, 7);
  EXPECT_EQ(copy.FDelay, 5);
  // Unlike AssignToFrame(nullptr), the frame's own Assign(nullptr) empties the bitmap but keeps
  // the delay.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.GetEmpty());
  EXPECT_EQ(copy.FDelay, 5);
}

TEST(ExchangeFrames, SwapsPicturesAndSameIndexKeepsThePicture) {
  TvkGIFImage img;
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  const TBitmap a = TwoColourBitmap();
  TBitmap b(5, 5, TPixelFormat::pf24bit);
  b.Fill(RGB(0, 128, 0));
  // AddFrame with a source converts it to the 4-bit depth set just above, so the 24-bit green fill
  // also becomes a 4-bit frame.
  img.AddFrame(&a);
  img.AddFrame(&b);
  img.Frame(0).FDelay = 1;
  img.Frame(1).FDelay = 2;
  // Bitmaps and delays move together; afterwards both frames are still at the image's depth.
  img.ExchangeFrames(0, 1);
  EXPECT_EQ(img.Frame(0).FBitmap.Width(), 5);
  EXPECT_EQ(img.Frame(0).FBitmap.PixelColour(2, 2), RGB(0, 128, 0));
  EXPECT_EQ(img.Frame(0).FDelay, 2);
  EXPECT_EQ(img.Frame(1).FBitmap.Width(), 9);
  EXPECT_EQ(img.Frame(1).FDelay, 1);
  ExpectFrameAtDepth(img.Frame(0), TGIFColourDepth::gcd4bit);
  ExpectFrameAtDepth(img.Frame(1), TGIFColourDepth::gcd4bit);
  // Exchanging a frame with itself leaves its pixels as they were, read back through the
  // alternating row 1.
  img.ExchangeFrames(1, 1);
  EXPECT_EQ(img.Frame(1).FBitmap.PixelColour(1, 1), RGB(10, 10, 200));
  EXPECT_EQ(img.Frame(1).FBitmap.PixelColour(0, 1), RGB(200, 10, 10));
}

TEST(AssignImage, BitmapsFramesAndImagesReplaceTheWholeImage) {
  TvkGIFImage img;
  img.AddFrame();
  img.AddFrame();
  const TBitmap two = TwoColourBitmap();
  img.Assign(&two);
  // The two frames added before are gone: a bitmap source leaves exactly one frame.
  ASSERT_EQ(img.Count(), 1);
  EXPECT_TRUE(img.FHasGCT);
  EXPECT_EQ(img.FGCTSize, 0);
  // The 1-bit source sets the image depth to gcd1bit, a global size code of 0, and copies its
  // palette into the global table, while the frame still has its own local table.
  EXPECT_EQ(img.FGIFColourDepth, TGIFColourDepth::gcd1bit);
  EXPECT_EQ(img.FGlobalColourTable[1], RGB(10, 10, 200));
  EXPECT_TRUE(img.Frame(0).FHasLCT);

  const TBitmap photo = bench::PhotoLikePicture(40, 30);
  img.Assign(&photo);
  // The 24-bit photo gives gcd8bit and a global size code of 7.
  EXPECT_EQ(img.FGIFColourDepth, TGIFColourDepth::gcd8bit);
  EXPECT_EQ(img.FGCTSize, 7);
  EXPECT_EQ(img.Frame(0).FBitmap.PixelFormat(), TPixelFormat::pf8bit);

  TGIFFrame frame;
  frame.Assign(&two);
  // When the image takes a frame made from the two-colour bitmap, frame 0 ends up with no local
  // table and the global size code is 0 again.
  img.Assign(&frame);
  EXPECT_FALSE(img.Frame(0).FHasLCT);
  EXPECT_EQ(img.FGCTSize, 0);

  TvkGIFImage source;
  source.FLoopCount = 4;
  source.FBackgroundColour = 3;
  source.FURLUsername = u"me";
  source.AddFrame(&two);
  source.AddFrame(&photo);
  // An image source brings its frame count, loop count, background index and URL user name.
  img.Assign(&source);
  EXPECT_EQ(img.Count(), 2);
  EXPECT_EQ(img.FLoopCount, 4);
  EXPECT_EQ(img.FBackgroundColour, 3);
  EXPECT_EQ(img.FURLUsername, u"me");
  // Point (7, 7) lies inside the 40x30 second frame; equal colours there show that its pixels came
  // across.
  EXPECT_EQ(img.Frame(1).FBitmap.PixelColour(7, 7), source.Frame(1).FBitmap.PixelColour(7, 7));
  // A null source empties the image.
  img.Assign(nullptr);
  EXPECT_EQ(img.Count(), 0);
}

TEST(ColourDepth, DownAndUpKeepFramesTablesAndTransparency) {
  const TBitmap photo = bench::PhotoLikePicture(64, 48);
  TvkGIFImage img;
  img.AddFrame(&photo);
  img.SetGIFColourDepth(TGIFColourDepth::gcd4bit);
  ExpectFrameAtDepth(img.Frame(0), TGIFColourDepth::gcd4bit);
  // Reducing the depth gets the same error limit as assigning the photo at 4 bits.
  EXPECT_LE(orvane::testing::MeanColourError(img.Frame(0).FBitmap, photo), 50.0);
  const TBitmap four = img.Frame(0).FBitmap.Clone();
  img.SetGIFColourDepth(TGIFColourDepth::gcd8bit);  // up: the 16 colours stay exactly
  ExpectFrameAtDepth(img.Frame(0), TGIFColourDepth::gcd8bit);
  EXPECT_EQ(orvane::testing::MeanColourError(img.Frame(0).FBitmap, four), 0.0);

  // Down to 1 bit: two colours by brightness; a transparent colour with an
  // entry within distance 3 moves to it, one without turns the frame opaque.
  struct Case {
    TColor transparent;
    bool staysTransparent;
  };
  for (const Case c : {Case{RGB(7, 7, 7), true}, Case{RGB(120, 0, 120), false}}) {
    TBitmap greys(4, 1, TPixelFormat::pf8bit);
    const TColor palette[4] = {RGB(5, 5, 5), RGB(6, 6, 6), RGB(250, 250, 250), c.transparent};
    greys.SetPalette(palette, 4);
    greys.SetPixelIndex(1, 0, 1);
    greys.SetPixelIndex(2, 0, 2);
    // Pixel 3 is set to index 2, so no pixel uses the transparent entry 3; its colour matters only
    // through the table.
    greys.SetPixelIndex(3, 0, 2);
    TvkGIFImage depth;
    depth.AddFrame(&greys);
    depth.Frame(0).FIsTransparent = true;
    depth.Frame(0).FTransColour = 3;
    depth.SetGIFColourDepth(TGIFColourDepth::gcd1bit);
    const TGIFFrame& f = depth.Frame(0);
    ExpectFrameAtDepth(f, TGIFColourDepth::gcd1bit);
    EXPECT_EQ(f.FLocalColourTable[0], RGB(6, 6, 6));  // dark group: 5,5,5 and 6,6,6 twice... averaged
    EXPECT_EQ(f.FLocalColourTable[1], RGB(250, 250, 250));
    EXPECT_EQ(f.FIsTransparent, c.staysTransparent);
    // The index is 0 in both cases: the matched dark entry, and also when the frame turns opaque.
    EXPECT_EQ(f.FTransColour, 0);
  }
}

TEST(ColourDepth, BackgroundIndexFollowsTheGlobalTable) {
  TvkGIFImage img;
  img.FDefaultPalette = TDefaultPalettes::dpUnchanged;
  img.SetHasGCT(true);
  img.FGCTSize = 7;
  for (int i = 0; i < 256; ++i) img.FGlobalColourTable[static_cast<std::size_t>(i)] = RGB(i, i, i);
  // Every other entry among the first 16 is a grey of at most 15, so entry 3 at (200, 200, 202) is
  // nearest to background 200, an index that lies outside the 4-bit range.
  img.FGlobalColourTable[3] = RGB(200, 200, 202);
  img.FBackgroundColour = 200;  // grey 200: nearest among the first 16 is entry 3
  img.AddFrame();
  img.SetGIFColourDepth(TGIFColourDepth::gcd4bit);
  EXPECT_EQ(img.FBackgroundColour, 3);
  // The global size code drops to 3 and the frame gets a local table.
  EXPECT_EQ(img.FGCTSize, 3);
  EXPECT_TRUE(img.Frame(0).FHasLCT);
  img.SetGIFColourDepth(TGIFColourDepth::gcd4bit);  // same depth: nothing happens
  EXPECT_EQ(img.FGCTSize, 3);
}

}  // namespace
}  // namespace orvane::image
