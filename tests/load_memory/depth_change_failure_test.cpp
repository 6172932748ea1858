// A colour-depth change converts every frame aside and swaps the results in
// only when all conversions succeeded. Here each large allocation of the
// change fails in turn, the first, the second..., until the change
// completes; after every failure the image must be exactly as before, with
// no frame converted and none at a mixed depth.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "image/gif_image.h"
#include "load_memory/counting_allocator.h"

namespace orvane::image {
namespace {

// Everything a depth change may touch, frame by frame.
struct FrameState {
  TGIFColourDepth depth;
  platform::TPixelFormat format;
  int width, height;
  std::vector<std::uint8_t> pixels;
  std::vector<platform::TColor> palette;
  TColourMap table;
  bool hasLct, isTransparent;
  std::uint8_t lctSize, transColour, codeSize;
  bool operator==(const FrameState&) const = default;
};

struct ImageState {
  TGIFColourDepth depth;
  std::uint8_t background, gctSize;
  std::vector<FrameState> frames;
  bool operator==(const ImageState&) const = default;
};

ImageState StateOf(const TvkGIFImage& img) {
  ImageState s{img.FGIFColourDepth, img.FBackgroundColour, img.FGCTSize, {}};
  for (int i = 0; i < img.Count(); ++i) {
    const TGIFFrame& f = img.Frame(i);
    FrameState fs{f.FGIFColourDepth, f.FBitmap.PixelFormat(), f.FBitmap.Width(), f.FBitmap.Height(), {},
                  f.FBitmap.Palette(), f.FLocalColourTable, f.FHasLCT, f.FIsTransparent, f.FLCTSize,
                  f.FTransColour, f.FCodeSize};
    for (int y = 0; y < f.FBitmap.Height(); ++y)
      fs.pixels.insert(fs.pixels.end(), f.FBitmap.ScanLine(y), f.FBitmap.ScanLine(y) + f.FBitmap.Stride());
    s.frames.push_back(std::move(fs));
  }
  return s;
}

// Three frames of 64 x 48 at the depth, each with its own pattern of many
// indexes (so a reduction has to quantise), the middle one transparent.
void MakeImage(TvkGIFImage& img, TGIFColourDepth depth) {
  img.FGIFColourDepth = depth;
  img.FDefaultPalette = TDefaultPalettes::dpGreyScale;
  const unsigned colours = depth == TGIFColourDepth::gcd8bit ? 256 : depth == TGIFColourDepth::gcd4bit ? 16 : 2;
  for (int i = 0; i < 3; ++i) {
    img.AddFrame();
    TGIFFrame& f = img.Frame(i);
    f.FBitmap.SetSize(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        f.FBitmap.SetPixelIndex(x, y, static_cast<unsigned>(x * 7 + y * 13 + i * 31) % colours);
  }
  img.Frame(1).FIsTransparent = true;
  img.Frame(1).FTransColour = 3;
}

TEST(DepthChangeFailure, AFailureAtAnyAllocationLeavesEveryFrameAsItWas) {
  struct Case {
    const char* name;
    TGIFColourDepth from, to;
  };
  const Case cases[] = {
      {"8-bit to 4-bit (quantised)", TGIFColourDepth::gcd8bit, TGIFColourDepth::gcd4bit},
      {"8-bit to 1-bit", TGIFColourDepth::gcd8bit, TGIFColourDepth::gcd1bit},
      {"4-bit to 8-bit (palette kept)", TGIFColourDepth::gcd4bit, TGIFColourDepth::gcd8bit},
  };
  // A frame's bitmap is 3 KiB at 8 bits and 1.5 KiB at 4; this catches each
  // copy and converted bitmap, and whatever else the conversions hold.
  constexpr std::size_t kLarge = 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvkGIFImage reference;
    MakeImage(reference, c.from);
    const ImageState before = StateOf(reference);
    int failures = 0;
    bool completed = false;
    for (std::int64_t ordinal = 1; ordinal <= 1000 && !completed; ++ordinal) {
      TvkGIFImage img;
      MakeImage(img, c.from);
      ASSERT_EQ(StateOf(img), before);
      bool threw = false;
      orvane::testing::FailAllocation(ordinal, kLarge);
      try {
        img.SetGIFColourDepth(c.to);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      const bool failed = orvane::testing::DisarmFailure();
      ASSERT_EQ(threw, failed) << "allocation " << ordinal;
      if (failed) {
        ++failures;
        ASSERT_EQ(StateOf(img), before) << "allocation " << ordinal << " failed, and the image changed";
      } else {
        completed = true;
        const ImageState after = StateOf(img);
        EXPECT_EQ(after.depth, c.to);
        for (const FrameState& f : after.frames) EXPECT_EQ(f.depth, c.to);
      }
    }
    EXPECT_TRUE(completed);
    // Each of the three frames is copied and converted, so failures came in
    // the later frames too, after earlier ones had converted.
    EXPECT_GE(failures, 6);
  }
}

}  // namespace
}  // namespace orvane::image
