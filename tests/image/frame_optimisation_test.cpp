// Animations between difference frames and full frames, checked against the
// pictures independent renderers compose (Pillow, ImageMagick's coalesce)
// and against the rules for the cases where those renderers are not the
// measure.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "colour/colour_table.h"
#include "colour/index_operations.h"
#include "image/gif_image.h"
#include "support/gif_peers.h"

namespace orvane::image {
namespace {

using orvane::testing::TempDir;
using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

constexpr int kScreenW = 24, kScreenH = 16;
constexpr std::uint8_t kTrans = 200;

// Every entry distinct, so colours and indexes stand for each other.
TColourMap DistinctTable() {
  TColourMap t{};
  for (unsigned i = 0; i < 256; ++i) t[i] = RGB(i, 255 - i, (i * 7) & 255);
  return t;
}

// One frame of an animation on the global table.
struct FrameSpec {
  int left, top, width, height;
  TDisposeMethod disposal;
  bool transparent;
  std::uint32_t seed;  // picks the pixels; about a quarter are kTrans
};

TvkGIFImage Animation(const std::vector<FrameSpec>& frames, TPixelFormat pf = TPixelFormat::pf8bit) {
  TvkGIFImage img;
  img.FGIFColourDepth = pf == TPixelFormat::pf4bit ? TGIFColourDepth::gcd4bit : TGIFColourDepth::gcd8bit;
  img.FHasGCT = true;
  img.FGCTSize = img.MapSize();
  img.FGlobalColourTable = DistinctTable();
  img.FBackgroundColour = 3;
  const int colours = pf == TPixelFormat::pf4bit ? 15 : 40;
  const std::uint8_t trans = pf == TPixelFormat::pf4bit ? 15 : kTrans;
  for (const FrameSpec& s : frames) {
    const TColourMap global = img.FGlobalColourTable;
    const int i = img.AddFrame();
    img.FGlobalColourTable = global;
    TGIFFrame& f = img.Frame(i);
    f.FHasLCT = false;
    f.FBitmap = TBitmap(s.width, s.height, pf);
    colour::SetColourTable(f.FBitmap, img.FGlobalColourTable, img.MapSize());
    std::mt19937 rng(s.seed);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const unsigned v = rng() % 100;
        // Runs of equal pixels, so consecutive frames share content.
        f.FBitmap.SetPixelIndex(x, y, s.transparent && v < 25 ? trans : static_cast<unsigned>((x / 3 + y / 2 + v / 60) % colours));
      }
    f.FImageLeft = static_cast<std::uint16_t>(s.left);
    f.FImageTop = static_cast<std::uint16_t>(s.top);
    f.FDisposeMethod = s.disposal;
    f.FIsTransparent = s.transparent;
    f.FTransColour = trans;
    f.FDelay = 5;
  }
  img.FScreenWidth = kScreenW;
  img.FScreenHeight = kScreenH;
  return img;
}

// One composed picture: 0x00BBGGRR per pixel, or kSeeThrough.
constexpr std::uint32_t kSeeThrough = 0xFF000000u;
using Picture = std::vector<std::uint32_t>;

Picture PictureOf(const TvkGIFImage& img, int i) {
  const TGIFFrame& f = img.Frame(i);
  Picture p;
  for (int y = 0; y < f.GetHeight(); ++y)
    for (int x = 0; x < f.GetWidth(); ++x) {
      const unsigned index = f.FBitmap.PixelIndex(x, y);
      p.push_back(f.FIsTransparent && index == f.FTransColour ? kSeeThrough
                                                               : img.TableOf(f)[index] & 0xFFFFFFu);
    }
  return p;
}

std::vector<Picture> FromRGBA(const std::vector<std::uint8_t>& bytes, int w, int h) {
  std::vector<Picture> frames;
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    Picture p;
    for (std::size_t k = at; k < at + size; k += 4)
      p.push_back(bytes[k + 3] == 0 ? kSeeThrough : RGB(bytes[k], bytes[k + 1], bytes[k + 2]));
    frames.push_back(std::move(p));
  }
  return frames;
}

// The pictures Pillow composes for a GIF, frame by frame.
std::vector<Picture> PillowPictures(const std::vector<std::uint8_t>& gif, int w, int h) {
  TempDir dir;
  orvane::testing::WriteAll(dir / "in.gif", gif);
  orvane::testing::WriteAll(dir / "coalesce.py", {});
  const std::string script =
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nout = open(sys.argv[2], 'wb')\n"
      "for n in range(im.n_frames):\n    im.seek(n)\n    out.write(im.convert('RGBA').tobytes())\n";
  orvane::testing::WriteAll(dir / "coalesce.py", std::vector<std::uint8_t>(script.begin(), script.end()));
  const int rc = orvane::testing::Run("/usr/bin/python3 " + (dir / "coalesce.py") + " " + (dir / "in.gif") + " " +
                                      (dir / "out.rgba"));
  EXPECT_EQ(rc, 0);
  return FromRGBA(orvane::testing::ReadAll(dir / "out.rgba"), w, h);
}

// ImageMagick's coalesce of the same GIF.
std::vector<Picture> MagickPictures(const std::vector<std::uint8_t>& gif, int w, int h) {
  TempDir dir;
  orvane::testing::WriteAll(dir / "in.gif", gif);
  const int rc = orvane::testing::Run("/usr/bin/convert " + (dir / "in.gif") + " -coalesce -depth 8 rgba:" +
                                      (dir / "out.rgba") + " 2>/dev/null");
  EXPECT_EQ(rc, 0);
  return FromRGBA(orvane::testing::ReadAll(dir / "out.rgba"), w, h);
}

std::vector<std::uint8_t> Bytes(TvkGIFImage& img) {
  std::vector<std::uint8_t> out;
  img.SaveToStream(out);
  return out;
}

int Mismatches(const Picture& a, const Picture& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
  return n;
}

constexpr auto kNone = TDisposeMethod::dmNoDispose;
constexpr auto kUnspecified = TDisposeMethod::dmUnspecified;
constexpr auto kPrevious = TDisposeMethod::dmRestorePrevious;
constexpr auto kBackground = TDisposeMethod::dmRestoreBackground;

struct AnimationCase {
  const char* name;
  std::vector<FrameSpec> frames;
};

// Frame 0 covers the screen: what a renderer shows outside frame 0 is not
// the measure here (see the frame 0 tests below).
const std::vector<AnimationCase>& RendererCases() {
  static const std::vector<AnimationCase> cases = {
      {"opaque, offsets, no disposal",
       {{0, 0, 24, 16, kNone, false, 1}, {3, 2, 10, 8, kNone, false, 2}, {12, 5, 12, 11, kNone, false, 3}}},
      {"transparency and offsets, unspecified disposal",
       {{0, 0, 24, 16, kUnspecified, false, 4}, {5, 1, 9, 9, kUnspecified, true, 5},
        {0, 7, 20, 9, kUnspecified, true, 6}, {14, 0, 10, 16, kNone, true, 7}}},
      {"restore previous in the middle",
       {{0, 0, 24, 16, kNone, true, 8}, {2, 2, 12, 10, kPrevious, true, 9}, {8, 4, 10, 10, kPrevious, true, 10},
        {1, 1, 6, 6, kNone, true, 11}}},
      {"transparent frame 0, later frames see through",
       {{0, 0, 24, 16, kNone, true, 12}, {4, 4, 16, 8, kNone, true, 13}, {0, 0, 24, 16, kUnspecified, true, 14}}},
  };
  return cases;
}

TEST(UnOptimise, EveryFrameIsThePictureRenderersCompose) {
  ASSERT_TRUE(orvane::testing::HavePillow());
  for (const AnimationCase& c : RendererCases()) {
    TvkGIFImage img = Animation(c.frames);
    const std::vector<std::uint8_t> before = Bytes(img);
    const std::vector<Picture> pillow = PillowPictures(before, kScreenW, kScreenH);
    const std::vector<Picture> magick = MagickPictures(before, kScreenW, kScreenH);
    ASSERT_EQ(pillow.size(), c.frames.size()) << c.name;
    ASSERT_EQ(magick.size(), c.frames.size()) << c.name;
    img.UnOptimise();
    for (int i = 0; i < img.Count(); ++i) {
      const TGIFFrame& f = img.Frame(i);
      EXPECT_EQ(f.FImageLeft, 0);
      EXPECT_EQ(f.FImageTop, 0);
      ASSERT_EQ(f.GetWidth(), kScreenW);
      ASSERT_EQ(f.GetHeight(), kScreenH);
      EXPECT_EQ(f.FDisposeMethod, c.frames[static_cast<std::size_t>(i)].disposal);
      EXPECT_EQ(Mismatches(PictureOf(img, i), pillow[static_cast<std::size_t>(i)]), 0) << c.name << " frame " << i;
      EXPECT_EQ(Mismatches(PictureOf(img, i), magick[static_cast<std::size_t>(i)]), 0) << c.name << " frame " << i;
    }
  }
}

TEST(UnOptimise, RestoreBackgroundFillsTheFramesRectangle) {
  // Frame 1 is opaque and restores to the background: frame 2 sees frame 0
  // with frame 1's rectangle in the global background entry (index 3).
  TvkGIFImage img = Animation({{0, 0, 24, 16, kNone, false, 20}, {4, 3, 8, 5, kBackground, false, 21},
                               {10, 6, 4, 4, kNone, true, 22}});
  TvkGIFImage original = Animation({{0, 0, 24, 16, kNone, false, 20}, {4, 3, 8, 5, kBackground, false, 21},
                                    {10, 6, 4, 4, kNone, true, 22}});
  img.UnOptimise();
  const TGIFFrame& f0 = original.Frame(0);
  const TGIFFrame& f2 = original.Frame(2);
  const TBitmap& out = img.Frame(2).FBitmap;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      unsigned expected = f0.FBitmap.PixelIndex(x, y);
      if (x >= 4 && x < 12 && y >= 3 && y < 8) expected = 3;
      if (x >= 10 && x < 14 && y >= 6 && y < 10 && f2.FBitmap.PixelIndex(x - 10, y - 6) != kTrans)
        expected = f2.FBitmap.PixelIndex(x - 10, y - 6);
      ASSERT_EQ(out.PixelIndex(x, y), expected) << x << "," << y;
    }

  // A transparent frame restoring to the background leaves its transparent
  // colour behind: later frames show through to nothing there.
  TvkGIFImage clear = Animation({{0, 0, 24, 16, kNone, true, 23}, {2, 2, 6, 6, kBackground, true, 24},
                                 {0, 0, 1, 1, kNone, true, 25}});
  clear.UnOptimise();
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x) EXPECT_EQ(clear.Frame(2).FBitmap.PixelIndex(x, y), kTrans) << x << "," << y;
}

TEST(UnOptimise, FrameZeroRules) {
  // Frame 0 restoring to previous: its saved picture is taken after it is
  // drawn, so frame 1 is drawn over frame 0 (renderers clear it instead).
  TvkGIFImage img = Animation({{0, 0, 24, 16, kPrevious, false, 30}, {0, 0, 4, 4, kNone, false, 31}});
  TvkGIFImage original = Animation({{0, 0, 24, 16, kPrevious, false, 30}, {0, 0, 4, 4, kNone, false, 31}});
  img.UnOptimise();
  EXPECT_EQ(img.Frame(1).FBitmap.PixelIndex(10, 10), original.Frame(0).FBitmap.PixelIndex(10, 10));

  // A small opaque frame 0: the rest of the screen is the global background
  // entry; without a global table it is black.
  TvkGIFImage small = Animation({{2, 2, 5, 5, kNone, false, 32}, {0, 0, 1, 1, kNone, false, 33}});
  small.UnOptimise();
  EXPECT_EQ(small.Frame(0).FBitmap.PixelIndex(20, 12), 3u);
  EXPECT_EQ(small.Frame(0).FBitmap.PixelIndex(2, 2), Animation({{2, 2, 5, 5, kNone, false, 32}}).Frame(0).FBitmap.PixelIndex(0, 0));

  // Frame 0's transparent pixels are drawn as colours: when the transparent
  // colour also sits at a lower index, they land there and stop being
  // transparent (renderers keep them see-through).
  TvkGIFImage twin = Animation({{0, 0, 24, 16, kNone, true, 34}, {0, 0, 1, 1, kNone, true, 35}});
  twin.FGlobalColourTable[kTrans] = twin.FGlobalColourTable[7];
  twin.SetGCTEntry(kTrans, twin.FGlobalColourTable[7]);
  TvkGIFImage same = Animation({{0, 0, 24, 16, kNone, true, 34}});
  twin.UnOptimise();
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if (same.Frame(0).FBitmap.PixelIndex(x, y) == kTrans) {
        ASSERT_EQ(twin.Frame(0).FBitmap.PixelIndex(x, y), 7u);
      }

  // Frames keep their transparency flags: an opaque frame after transparent
  // ones shows the transparent colour's entry where renderers show nothing.
  TvkGIFImage opaqueLast = Animation({{0, 0, 24, 16, kNone, true, 36}, {0, 0, 2, 2, kNone, false, 37}});
  opaqueLast.UnOptimise();
  const Picture shown = PictureOf(opaqueLast, 1);
  int behind = 0;
  for (int k = 0; k < kScreenW * kScreenH; ++k)
    if (k % kScreenW >= 2 && opaqueLast.Frame(0).FBitmap.PixelIndex(k % kScreenW, k / kScreenW) == kTrans) {
      ++behind;
      EXPECT_EQ(shown[static_cast<std::size_t>(k)], DistinctTable()[kTrans]);
    }
  EXPECT_GT(behind, 0);
}

TEST(UnOptimise, FewerThanTwoFramesAndFourBitFrames) {
  TvkGIFImage one = Animation({{3, 3, 5, 5, kNone, true, 40}});
  one.UnOptimise();
  EXPECT_EQ(one.Frame(0).FImageLeft, 3);
  EXPECT_EQ(one.Frame(0).GetWidth(), 5);

  // 4-bit frames at odd offsets: nibbles land where they belong.
  TvkGIFImage four = Animation({{0, 0, 24, 16, kNone, false, 41}, {3, 1, 7, 5, kNone, true, 42}}, TPixelFormat::pf4bit);
  const std::vector<std::uint8_t> bytes = Bytes(four);
  const std::vector<Picture> pillow = PillowPictures(bytes, kScreenW, kScreenH);
  four.UnOptimise();
  ASSERT_EQ(pillow.size(), 2u);
  EXPECT_EQ(four.Frame(1).FBitmap.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(Mismatches(PictureOf(four, 1), pillow[1]), 0);
}

// Optimising and writing: a decoder composing the frames shows the same
// pictures as before.
TEST(OptimiseFrames, ComposedPicturesSurviveOptimisationAndWriting) {
  ASSERT_TRUE(orvane::testing::HavePillow());
  for (const AnimationCase& c : RendererCases()) {
    bool restores = false;
    for (const FrameSpec& s : c.frames) restores = restores || s.disposal == kPrevious || s.disposal == kBackground;
    if (restores) continue;
    TvkGIFImage img = Animation(c.frames);
    const std::vector<Picture> before = PillowPictures(Bytes(img), kScreenW, kScreenH);
    img.OptimiseFrames();
    const std::vector<std::uint8_t> after = Bytes(img);
    const std::vector<Picture> pillow = PillowPictures(after, kScreenW, kScreenH);
    const std::vector<Picture> magick = MagickPictures(after, kScreenW, kScreenH);
    ASSERT_EQ(pillow.size(), before.size()) << c.name;
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(Mismatches(pillow[i], before[i]), 0) << c.name << " frame " << i;
      EXPECT_EQ(Mismatches(magick[i], before[i]), 0) << c.name << " frame " << i;
    }
  }
}

TEST(OptimiseFrames, OpaqueRules) {
  // Two identical frames with a free index: frame 1 is all that index,
  // transparent, whole at (0, 0), not disposed.
  TvkGIFImage same = Animation({{0, 0, 24, 16, kUnspecified, false, 50}, {0, 0, 24, 16, kUnspecified, false, 50}});
  const Picture first = PictureOf(same, 0);
  same.OptimiseFrames();
  const TGIFFrame& f1 = same.Frame(1);
  ASSERT_TRUE(f1.FIsTransparent);
  EXPECT_EQ(f1.GetWidth(), 24);
  EXPECT_EQ(f1.FImageLeft, 0);
  EXPECT_EQ(colour::CountIndexes(f1.FBitmap)[f1.FTransColour], 24u * 16u);
  EXPECT_EQ(f1.FDisposeMethod, kNone);
  EXPECT_EQ(same.Frame(0).FDisposeMethod, kNone);
  EXPECT_EQ(PictureOf(same, 0), first);

  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // pixels of frame 1 that differ
    int left, top, width, height;              // frame 1 afterwards
  };
  const Case cases[] = {
      {"3 x 2 block", {{10, 5}, {11, 5}, {12, 5}, {10, 6}, {11, 6}, {12, 6}}, 10, 5, 3, 2},
      {"one row", {{0, 7}, {23, 7}}, 0, 0, 24, 16},
      {"one column", {{4, 2}, {4, 9}}, 0, 0, 24, 16},
      {"two corners", {{1, 1}, {20, 13}}, 1, 1, 20, 13},
  };
  for (const Case& c : cases) {
    TvkGIFImage img = Animation({{0, 0, 24, 16, kNone, false, 51}, {0, 0, 24, 16, kNone, false, 51}});
    for (const auto& [x, y] : c.changed) img.Frame(1).FBitmap.SetPixelIndex(x, y, 250);
    img.OptimiseFrames();
    const TGIFFrame& f = img.Frame(1);
    EXPECT_EQ(f.FImageLeft, c.left) << c.name;
    EXPECT_EQ(f.FImageTop, c.top) << c.name;
    EXPECT_EQ(f.GetWidth(), c.width) << c.name;
    EXPECT_EQ(f.GetHeight(), c.height) << c.name;
    EXPECT_EQ(f.FBitmap.PixelIndex(c.changed[0].first - c.left, c.changed[0].second - c.top), 250u) << c.name;
  }

  // Every index in use: no transparency, equal pixels stay, still cropped.
  TvkGIFImage full = Animation({{0, 0, 16, 16, kNone, false, 52}, {0, 0, 16, 16, kNone, false, 52}});
  for (TGIFFrame* f : {&full.Frame(0), &full.Frame(1)})
    for (int k = 0; k < 256; ++k) f->FBitmap.SetPixelIndex(k % 16, k / 16, static_cast<unsigned>(k));
  full.FScreenWidth = full.FScreenHeight = 16;
  // Two pixels swap values, so every index stays in use.
  full.Frame(1).FBitmap.SetPixelIndex(5, 5, 6 * 16 + 6);
  full.Frame(1).FBitmap.SetPixelIndex(6, 6, 5 * 16 + 5);
  full.OptimiseFrames();
  EXPECT_FALSE(full.Frame(1).FIsTransparent);
  EXPECT_EQ(full.Frame(1).FImageLeft, 5);
  EXPECT_EQ(full.Frame(1).GetWidth(), 2);
  EXPECT_EQ(full.Frame(1).FBitmap.PixelIndex(0, 0), 6u * 16u + 6u);
  EXPECT_EQ(full.Frame(1).FBitmap.PixelIndex(1, 0), 5u * 16u + 6u);  // an equal pixel kept
}

TEST(OptimiseFrames, TransparentPassMarksOnlyFramesThatKeepTheirPicture) {
  TvkGIFImage img = Animation({{0, 0, 24, 16, kNone, true, 60}, {0, 0, 24, 16, kNone, true, 60},
                               {0, 0, 24, 16, kUnspecified, true, 60}});
  img.Frame(1).FBitmap.SetPixelIndex(3, 4, 9);
  img.Frame(1).FBitmap.SetPixelIndex(5, 6, 9);
  TvkGIFImage full = Animation({{0, 0, 24, 16, kNone, true, 60}, {0, 0, 24, 16, kNone, true, 60},
                                {0, 0, 24, 16, kUnspecified, true, 60}});
  full.Frame(1).FBitmap.SetPixelIndex(3, 4, 9);
  full.Frame(1).FBitmap.SetPixelIndex(5, 6, 9);
  full.UnOptimise();
  img.OptimiseFrames();
  // Frame 1 (no disposal): every pixel equal to frame 0 becomes transparent.
  // Its box is that of its pixels that were not transparent before, so it
  // stays whole.
  const TGIFFrame& f1 = img.Frame(1);
  EXPECT_EQ(f1.GetWidth(), 24);
  EXPECT_EQ(f1.FBitmap.PixelIndex(3, 4), 9u);
  EXPECT_EQ(f1.FBitmap.PixelIndex(5, 6), 9u);
  EXPECT_EQ(colour::CountIndexes(f1.FBitmap)[kTrans], 24u * 16u - 2u);
  EXPECT_EQ(f1.FDisposeMethod, kNone);
  // Frame 2 (unspecified disposal) keeps its full picture and its disposal.
  EXPECT_EQ(img.Frame(2).FDisposeMethod, kUnspecified);
  EXPECT_EQ(PictureOf(img, 2), PictureOf(full, 2));
}

TEST(OptimiseFrames, NothingToDoForFewerThanTwoFrames) {
  TvkGIFImage none;
  none.OptimiseFrames();
  EXPECT_EQ(none.Count(), 0);
  TvkGIFImage one = Animation({{3, 3, 5, 5, kUnspecified, true, 70}});
  one.OptimiseFrames();
  EXPECT_EQ(one.Frame(0).FImageLeft, 3);
  EXPECT_EQ(one.Frame(0).FDisposeMethod, kUnspecified);
}

TEST(CountColours, DistinctValuesOrMinusOne) {
  TBitmap bits(3, 1, TPixelFormat::pf1bit);
  bits.SetPixelIndex(0, 0, 1);
  bits.SetPixelIndex(2, 0, 1);
  EXPECT_EQ(colour::CountColours(bits), 2);
  EXPECT_EQ(colour::CountColours(TBitmap(0, 5, TPixelFormat::pf8bit)), -1);
  EXPECT_EQ(colour::CountColours(TBitmap(4, 4, TPixelFormat::pf32bit)), -1);
  TBitmap rgb(3, 2, TPixelFormat::pf24bit);
  rgb.ScanLine(1)[0] = 7;
  EXPECT_EQ(colour::CountColours(rgb), 2);
}

}  // namespace
}  // namespace orvane::image
