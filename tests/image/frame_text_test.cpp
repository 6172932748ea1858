// Text on frames: the font record, measuring, the antialiased round trip
// through 24 bits, and transparency afterwards.
#include <gtest/gtest.h>

#include "image/gif_image.h"
#include "platform/errors.h"

namespace orvane::image {
namespace {

void Start(TvkGIFImage& img, TGIFColourDepth depth, bool global) {
  img.FGIFColourDepth = depth;
  img.FDefaultPalette = TDefaultPalettes::dpWebSafe;
  if (global) img.SetHasGCT(true);
  img.AddFrame();
  img.ClearImage(80, 30, 0);
}

// The cases show how the angle becomes tenths of a degree: 22.45 gives 225, halves go to the even
// tenth (-0.25 gives -2, 0.25 gives 2, 0.75 gives 8), and 1e30 saturates at INT32_MAX. Escapement
// and orientation always match.
TEST(FrameText, TheLogicalFontRecordFollowsTheSettings) {
  TvkGIFImage img;
  // The name runs past 31 characters, so the face-name check below shows it is cut to its first
  // 31.
  img.FFont.Name = u"A name that is longer than thirty-one characters";
  img.FFont.Height = -12;
  img.FFont.Style = platform::fsBold | platform::fsUnderline;
  img.FAntialias = true;
  struct Case {
    float angle;
    std::int32_t tenths;
  };
  for (const Case k : {Case{0, 0}, Case{22.45f, 225}, Case{-0.25f, -2}, Case{0.25f, 2}, Case{0.75f, 8}, Case{1e30f, INT32_MAX}}) {
    img.FTextAngle = k.angle;
    EXPECT_EQ(img.LogFont(true).lfEscapement, k.tenths) << k.angle;
    EXPECT_EQ(img.LogFont(true).lfOrientation, k.tenths) << k.angle;
  }
  const platform::TLogFont lf = img.LogFont(true);
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWidth, 0);
  // Bold gives weight 700; with no style bits the weight drops to 400, as the last check shows.
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, 1);
  // Quality is 4 only when the argument is true and antialiasing is on; the measuring call, with
  // false, gets 0.
  EXPECT_EQ(lf.lfQuality, 4);
  EXPECT_EQ(img.LogFont(false).lfQuality, 0) << "measuring never smooths";
  EXPECT_EQ(std::u16string(lf.lfFaceName), img.FFont.Name.substr(0, 31));
  img.FFont.Style = 0;
  EXPECT_EQ(img.LogFont(true).lfWeight, 400);
}

// At height -16 one line measures 18. A trailing CR LF adds a second line, while a lone CR does
// not. Empty text and a lone CR have zero width, and turning the angle does not change either
// measure.
TEST(FrameText, MeasuresUnturnedLinesAndEmptyTexts) {
  TvkGIFImage img;
  img.FFont.Height = -16;
  const std::int32_t h = img.TextHeight(u"A");
  EXPECT_EQ(h, 18);
  EXPECT_EQ(img.TextHeight(u"AB\r\n"), 2 * h);
  EXPECT_EQ(img.TextHeight(u"AB\r"), h);
  EXPECT_EQ(img.TextWidth(u""), 0);
  EXPECT_EQ(img.TextHeight(u""), 0);
  EXPECT_EQ(img.TextWidth(u"\r"), 0);
  const std::int32_t w = img.TextWidth(u"Hello");
  img.FTextAngle = 90;
  EXPECT_EQ(img.TextWidth(u"Hello"), w);
  EXPECT_EQ(img.TextHeight(u"A"), h);
  img.FFont.Height = -32;
  EXPECT_GT(img.TextWidth(u"Hello"), w);
}

TEST(FrameText, DrawTextChecksItsIndexAndSkipsEmptyTexts) {
  TvkGIFImage img;
  Start(img, TGIFColourDepth::gcd8bit, false);
  img.FPenColour = 0x123457;
  // Frame 1 does not exist, so the call throws. The pen colour is still absent from frame 0's
  // table afterwards.
  EXPECT_THROW(img.DrawText(0, 0, 1, u"x"), platform::EInvalidGraphic);
  EXPECT_EQ(img.ColourIndex(0x123457, 0), -1);
  // Empty text draws nothing, so the pen colour still does not reach the table. The one-character
  // text does.
  img.DrawText(0, 0, 0, u"");
  EXPECT_EQ(img.ColourIndex(0x123457, 0), -1);
  img.DrawText(0, 0, 0, u"x");
  EXPECT_NE(img.ColourIndex(0x123457, 0), -1);
}

// A frame that used the global table comes back with a local one. Its size code follows the depth:
// 1 bit gives 0, 4 bits give 3, 8 bits give 7. Its bitmap keeps the image's pixel format, and the
// untouched corner at (70, 25) stays white.
TEST(FrameText, SmoothedTextComesBackWithALocalTableAtTheImageDepth) {
  struct Case {
    TGIFColourDepth depth;
    int sizeCode;
  };
  for (const Case k : {Case{TGIFColourDepth::gcd1bit, 0}, Case{TGIFColourDepth::gcd4bit, 3}, Case{TGIFColourDepth::gcd8bit, 7}}) {
    TvkGIFImage img;
    Start(img, k.depth, true);
    ASSERT_FALSE(img.Frame(0).FHasLCT);
    img.FAntialias = true;
    img.FFont.Height = -20;
    img.DrawText(2, 2, 0, u"Smooth");
    const TGIFFrame& frame = img.Frame(0);
    EXPECT_TRUE(frame.FHasLCT);
    EXPECT_EQ(frame.FLCTSize, k.sizeCode);
    EXPECT_EQ(frame.FBitmap.PixelFormat(), PixelFormatOf(k.depth));
    EXPECT_EQ(img.GetPixel(70, 25, 0), 0xFFFFFFu);
  }
  // On 8 bits the smoothing shows as colours between ink and background.
  TvkGIFImage img;
  Start(img, TGIFColourDepth::gcd8bit, false);
  img.FAntialias = true;
  img.FFont.Height = -20;
  img.DrawText(2, 2, 0, u"Smooth");
  // This counts the pixels that are neither black nor white. On 8 bits there must be more than 20
  // of them.
  int between = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const platform::TColor c = img.GetPixel(x, y, 0);
      between += c != 0 && c != 0xFFFFFF;
    }
  EXPECT_GT(between, 20);
}

// With true, white is the transparent entry and survives requantising, so transparency stays on.
// With false, the chosen web-safe colour is in no pixel, so the table rebuilt after smoothing
// loses it and transparency is switched off.
TEST(FrameText, TransparencySurvivesSmoothingOnlyWhenItsColourDoes) {
  for (const bool keepColour : {true, false}) {
    TvkGIFImage img;
    Start(img, TGIFColourDepth::gcd8bit, false);
    TGIFFrame& frame = img.Frame(0);
    // White (the background) or an entry no pixel shows is transparent.
    const int entry = keepColour ? img.ColourIndex(0xFFFFFF, 0) : img.ColourIndex(0x336699, 0);
    ASSERT_NE(entry, -1);
    frame.FIsTransparent = true;
    frame.SetTransColour(static_cast<std::uint8_t>(entry));
    img.FAntialias = true;
    img.DrawText(2, 2, 0, u"Hi");
    EXPECT_EQ(img.Frame(0).FIsTransparent, keepColour);
    if (keepColour) {
      EXPECT_EQ(img.GetTransTColour(0), 0xFFFFFFu);
    }
  }
}

}  // namespace
}  // namespace orvane::image
