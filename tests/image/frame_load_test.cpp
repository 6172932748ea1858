/*
 * Tests loading a single frame from GIF bytes or a GIF file into one existing frame of an image.
 * The bytes come from the image's own SaveToStream of a 48x32 photo-like picture, with or without
 * graphic-control fields. The loaded pixels are converted to the receiving image's depth with a
 * matching local table, while position and control fields come from the stream. Bad bytes and bad
 * frame indexes raise EInvalidGraphic, and the frame is left as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/gif_image.h"
#include "platform/errors.h"
#include "support/photo_picture.h"

namespace orvane::image {
namespace {

using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

// A one-frame GIF of the photo-like picture at 8 bits, written by our writer,
// with the given graphic control fields (a 89a file) or none (87a).
std::vector<std::uint8_t> PhotoGif(bool control) {
  TvkGIFImage img;
  const TBitmap photo = bench::PhotoLikePicture(48, 32);
  img.AddFrame(&photo);
  TGIFFrame& f = img.Frame(0);
  f.FImageLeft = 5;
  f.FImageTop = 6;
  // Delay 30, transparent index 9, user input and restore-background are the values the first load
  // test then expects at each depth.
  if (control) {
    f.FDelay = 30;
    f.FIsTransparent = true;
    f.FTransColour = 9;
    f.FUserInput = true;
    f.FDisposeMethod = TDisposeMethod::dmRestoreBackground;
  } else {
    // Position 5, 6 is set in both variants, so the load tests can see it arrive with or without
    // graphic control.
    f.FDisposeMethod = TDisposeMethod::dmUnspecified;
  }
  std::vector<std::uint8_t> bytes;
  img.SaveToStream(bytes);
  return bytes;
}

TEST(LoadFrameFromStream, ConvertsToTheImageDepthWithAMatchingLocalTable) {
  const std::vector<std::uint8_t> gif = PhotoGif(true);
  TvkGIFImage reference;
  // Loading the whole file gives the reference pixels for the 8-bit comparison below.
  reference.LoadFromStream(gif);
  const TBitmap& decoded = reference.Frame(0).FBitmap;
  for (const TGIFColourDepth depth : {TGIFColourDepth::gcd1bit, TGIFColourDepth::gcd4bit, TGIFColourDepth::gcd8bit}) {
    TvkGIFImage img;
    img.FGIFColourDepth = depth;
    img.AddFrame();
    img.AddFrame();
    // The bytes go into frame 1 of two, so the last check can see that frame 0 is still empty.
    img.LoadFrameFromStream(gif, 1);
    const TGIFFrame& f = img.Frame(1);
    EXPECT_EQ(f.FBitmap.PixelFormat(), PixelFormatOf(depth));
    EXPECT_EQ(f.FBitmap.Width(), 48);
    EXPECT_TRUE(f.FHasLCT);
    EXPECT_EQ(f.FLCTSize, SizeCodeOf(depth));
    EXPECT_EQ(f.FCodeSize, SizeCodeOf(depth));
    for (int i = 0; i < f.FBitmap.PaletteCount(); ++i)
      ASSERT_EQ(f.FLocalColourTable[static_cast<std::size_t>(i)], f.FBitmap.PaletteEntry(i));
    EXPECT_EQ(f.FImageLeft, 5);
    EXPECT_EQ(f.FImageTop, 6);
    EXPECT_EQ(f.FDelay, 30);
    EXPECT_TRUE(f.FIsTransparent);
    EXPECT_EQ(f.FTransColour, 9);
    EXPECT_TRUE(f.FUserInput);
    EXPECT_EQ(f.FDisposeMethod, TDisposeMethod::dmRestoreBackground);
    // Only at 8 bits must the pixels match the reference exactly; lower depths are checked for
    // format and table only.
    if (depth == TGIFColourDepth::gcd8bit) {
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(f.FBitmap.PixelColour(x, y), decoded.PixelColour(x, y));
    }
    EXPECT_TRUE(img.Frame(0).GetEmpty());  // other frames untouched
  }
}

TEST(LoadFrameFromStream, WithoutGraphicControlResetsDelayAndTransparencyKeepsDisposal) {
  TvkGIFImage img;
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  f.FDelay = 40;
  f.FIsTransparent = true;
  f.FDisposeMethod = TDisposeMethod::dmRestorePrevious;
  f.FUserInput = true;
  // Bytes without graphic control reset the delay and the transparency to 0 and false, but
  // disposal and user input keep the values set on the frame.
  img.LoadFrameFromStream(PhotoGif(false), 0);
  EXPECT_EQ(f.FDelay, 0);
  EXPECT_FALSE(f.FIsTransparent);
  EXPECT_EQ(f.FTransColour, 0);
  EXPECT_EQ(f.FDisposeMethod, TDisposeMethod::dmRestorePrevious);
  EXPECT_TRUE(f.FUserInput);
  EXPECT_EQ(f.FBitmap.Width(), 48);
}

// The extension's fields that apply at once do; its delay waits for an image
// descriptor that never comes.
TEST(LoadFrameFromStream, GraphicControlWithoutAnImageSetsNoDelay) {
  TvkGIFImage img;
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  f.FDelay = 40;
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                         0x21, 0xF9, 4, 0x0B, 77, 0, 3, 0,  // transparent, user input, no dispose, delay 77
                                         0x3B};
  img.LoadFrameFromStream(gif, 0);
  // The delay set before, 40, is cleared, and the delay in the bytes is not applied because no
  // image follows it.
  EXPECT_EQ(f.FDelay, 0);
  EXPECT_TRUE(f.FIsTransparent);
  EXPECT_TRUE(f.FUserInput);
  EXPECT_EQ(f.FDisposeMethod, TDisposeMethod::dmRestoreBackground);
}

TEST(LoadFrameFromStream, FailuresLeaveTheFrameAsItWas) {
  TvkGIFImage img;
  img.AddFrame();
  TGIFFrame& f = img.Frame(0);
  TBitmap before(3, 2, TPixelFormat::pf8bit);
  img.AssignToFrame(&before, 0);
  f.FDelay = 11;
  std::vector<std::uint8_t> gif = PhotoGif(true);
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  std::vector<std::uint8_t> truncated(gif.begin(), gif.begin() + 40);  // inside the global table
  std::vector<std::uint8_t> badSignature = gif;
  badSignature[3] = '9';
  badSignature[4] = '0';
  // An empty stream, a changed version field and a cut-off stream all raise the same message.
  const Case cases[] = {{{}, "Invalid file."}, {badSignature, "Invalid file."}, {truncated, "Invalid file."}};
  for (const Case& c : cases) {
    try {
      img.LoadFrameFromStream(c.bytes, 0);
      ADD_FAILURE() << c.message;
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // After each failure the delay of 11 and the 3-pixel width of the assigned 3x2 bitmap remain,
    // so the frame was not written before the error.
    EXPECT_EQ(f.FDelay, 11);
    EXPECT_EQ(f.FBitmap.Width(), 3);
  }
  // With one frame, -1 and 1 are both out of range; the text differs from the drawing methods'
  // "Index out of range.".
  for (const int index : {-1, 1}) {
    try {
      img.LoadFrameFromStream(gif, index);
      ADD_FAILURE();
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Frame index out of range.");
    }
    try {
      img.LoadFrameFromFile("/nonexistent/x.gif", index);  // checked before the file is opened
      ADD_FAILURE();
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Frame index out of range.");
    }
  }
}

TEST(LoadFrameFromFile, ReadsTheFirstImageOfAFile) {
  const std::string path = std::string(ORVANE_BINARY_DIR) + "/frame_load_test.gif";
  const std::vector<std::uint8_t> gif = PhotoGif(true);
  // The bytes are written under the build directory; if the file cannot be opened, the test stops
  // before writing anything.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(gif.data(), 1, gif.size(), file);
  std::fclose(file);
  TvkGIFImage img;
  img.FGIFColourDepth = TGIFColourDepth::gcd4bit;
  img.AddFrame();
  img.LoadFrameFromFile(path, 0);
  // The file is read at the image's 4-bit depth, keeping the picture's height of 32.
  EXPECT_EQ(img.Frame(0).FBitmap.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(img.Frame(0).FBitmap.Height(), 32);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace orvane::image
