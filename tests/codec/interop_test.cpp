// Our reader against GIFs written by other encoders, and what we write
// against other decoders: giflib linked in, Pillow, ImageMagick and gifsicle
// as programs. Fixtures are generated into a temporary folder at run time.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "codec/lzw_test_support.h"
#include "image/gif_image.h"
#include "platform/errors.h"
#include "support/gif_peers.h"

namespace orvane::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::TPixelFormat;
namespace fs = std::filesystem;

// The ORVANE_SOURCE_DIR environment variable, when set, wins over the path compiled in, so the
// fixture scripts can be found from a tree other than the one the build recorded.
std::string SourceDir() {
  const char* env = std::getenv("ORVANE_SOURCE_DIR");
  return env ? env : ORVANE_SOURCE_DIR;
}

std::string FixtureScripts() { return SourceDir() + "/tests/codec/fixtures"; }

// GIFs written through giflib's own encoder: the block kinds the other tools
// do not produce (plain text and unknown extensions, 1-bit local tables,
// frames at offsets on a 2-bit screen).
Bytes GiflibFixture() {
  Bytes out;
  // giflib calls this for each chunk it writes. UserData is the `&out` passed to EGifOpen, so
  // every chunk is appended to `out`. Returning `n` reports the whole chunk as written.
  auto write = [](GifFileType* f, const GifByteType* b, int n) -> int {
    auto* v = static_cast<Bytes*>(f->UserData);
    v->insert(v->end(), b, b + n);
    return n;
  };
  int err = 0;
  GifFileType* gif = EGifOpen(&out, write, &err);
  // `true` asks giflib for a GIF89 header, which the extensions below need.
  EGifSetGifVersion(gif, true);
  GifColorType global[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* gmap = GifMakeMapObject(4, global);
  // The screen is 19x11 with colour resolution 2, background index 0, and the four-entry global
  // table.
  EGifPutScreenDesc(gif, 19, 11, 2, 0, gmap);
  const char plain[] = "\x0c\x00\x00\x00\x00\x08\x00\x08\x00\x04\x04\x01\x00";
  EGifPutExtension(gif, PLAINTEXT_EXT_FUNC_CODE, 12, plain);
  EGifPutExtension(gif, 0x42, 5, "odd,;");
  // giflib's field order is disposal, user-input flag, delay, transparent index. The first frame
  // therefore carries disposal 2, delay 12 and transparent index 3.
  GraphicsControlBlock gcb{2, false, 12, 3};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  // The first frame covers the whole screen, is not interlaced and has no local table, so its
  // indexes resolve through the global table.
  EGifPutImageDesc(gif, 0, 0, 19, 11, false, nullptr);
  std::vector<GifPixelType> row(19);
  for (int y = 0; y < 11; ++y) {
    // `(x + y) % 4` uses all four global entries. For example, pixel (3, 2) gets index 1.
    for (int x = 0; x < 19; ++x) row[x] = static_cast<GifPixelType>((x + y) % 4);
    EGifPutLine(gif, row.data(), 19);
  }
  GifColorType local[2] = {{10, 20, 30}, {200, 100, 50}};
  ColorMapObject* lmap = GifMakeMapObject(2, local);
  // The second frame sits at left 5, top 3 and is 7x6. The `true` argument marks it interlaced,
  // and it has the two-entry local table.
  EGifPutImageDesc(gif, 5, 3, 7, 6, true, lmap);
  for (int k = 0; k < 6; ++k) {
    // Row `k` gets `(x * k) & 1`. Even rows are all 0, and odd rows alternate 0 and 1 starting
    // from 0.
    for (int x = 0; x < 7; ++x) row[x] = static_cast<GifPixelType>((x * k) & 1);
    EGifPutLine(gif, row.data(), 7);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(gmap);
  GifFreeMapObject(lmap);
  return out;
}

class Interop : public ::testing::Test {
 protected:
  // This runs once before any test in the suite. The shell script fills the folder with fixtures
  // written by the peer tools, and the giflib-made file is added beside them. Tests later require
  // at least 15 fixtures.
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();
    testing::Run("bash '" + FixtureScripts() + "/make_peer_fixtures.sh' '" + dir_->path().string() +
                 "' >/dev/null 2>&1");
    testing::WriteAll(*dir_ / "giflib_blocks.gif", GiflibFixture());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Lists the `.gif` files now in the shared folder, sorted so that the order is the same on each
  // run. Tests also write `ours_`, `cli_` and `indexes_` files here, so the list depends on which
  // tests have already run.
  static std::vector<std::string> Fixtures() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_->path()))
      if (e.path().extension() == ".gif") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static testing::TempDir* dir_;
};
testing::TempDir* Interop::dir_ = nullptr;

// Looks an index up in the frame's local table if it has one, and otherwise in the image's global
// table.
platform::TColor ColourOf(const TvkGIFImage& img, const TGIFFrame& f, unsigned index) {
  return f.FHasLCT ? f.FLocalColourTable[index] : img.FGlobalColourTable[index];
}

// giflib scopes a graphic control extension to the next image only; this
// reader keeps it for every following image until the next one, so the
// peer's frames are compared with the last control seen carried forward.
void CarryControlsForward(testing::PeerImage& peer) {
  // `last` points at the most recent frame that had its own control. Frames before any control
  // keep their own values. With frame 0 (control, delay 12) then frame 1 (no control), frame 1
  // takes delay 12.
  const testing::PeerFrame* last = nullptr;
  for (auto& f : peer.frames) {
    if (f.hasControl) {
      last = &f;
    } else if (last) {
      f.transparent = last->transparent;
      f.delay = last->delay;
      f.disposal = last->disposal;
    }
  }
}

// Our loaded image agrees with giflib's decoding of the same bytes: frames,
// places, sizes, indexes, the colours they stand for, and the timing fields.
void ExpectSameAsPeer(const TvkGIFImage& img, testing::PeerImage peer) {
  // `peer` is a by-value copy, so carrying controls forward here does not change the caller's
  // decoding.
  CarryControlsForward(peer);
  ASSERT_EQ(img.Count(), static_cast<int>(peer.frames.size()));
  for (int i = 0; i < img.Count(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i);
    const TGIFFrame& f = img.Frame(i);
    const testing::PeerFrame& p = peer.frames[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.FImageLeft, p.left);
    EXPECT_EQ(f.FImageTop, p.top);
    ASSERT_EQ(f.FBitmap.Width(), p.width);
    ASSERT_EQ(f.FBitmap.Height(), p.height);
    EXPECT_EQ(f.FInterlaced, p.interlaced);
    const Bytes ours = codec::test::IndexesOf(f.FBitmap);
    // Index equality is asserted first, so the colour loop below walks the same indexes in both
    // decodings.
    ASSERT_EQ(ours, p.indexes);
    for (std::uint8_t index : ours)
      if (index < p.colours.size()) {
        ASSERT_EQ(ColourOf(img, f, index), p.colours[index]) << int(index);
      }
    // A frame without transparency is shown as -1, the same convention the peer frame uses.
    EXPECT_EQ(f.FIsTransparent ? int(f.FTransColour) : -1, p.transparent);
    EXPECT_EQ(f.FDelay, p.delay);
    EXPECT_EQ(static_cast<int>(f.FDisposeMethod), p.disposal);
  }
}

// Per-pixel colours of giflib's decoding, frame by frame.
std::vector<std::vector<std::uint32_t>> PeerColours(const testing::PeerImage& peer) {
  std::vector<std::vector<std::uint32_t>> frames;
  for (const auto& f : peer.frames) {
    std::vector<std::uint32_t> c;
    // An index past the frame's table becomes one fixed value. Two decodings then agree on such
    // pixels whatever their tables hold.
    for (std::uint8_t i : f.indexes) c.push_back(i < f.colours.size() ? f.colours[i] : 0xFF000000u);
    frames.push_back(std::move(c));
  }
  return frames;
}

// Each output line is taken as "path rest". The part after the first space, including its newline,
// is stored under that path. Lines with no space are dropped. If the pipe cannot be opened, the
// map is empty, and the caller's size check fails.
std::map<std::string, std::string> PillowFrameHashes(const std::vector<std::string>& files) {
  std::string cmd = "/usr/bin/python3 '" + FixtureScripts() + "/pillow_frames.py'";
  for (const auto& f : files) cmd += " '" + f + "'";
  std::map<std::string, std::string> result;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return result;
  char line[65536];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string s(line);
    const auto space = s.find(' ');
    if (space == std::string::npos) continue;
    result[s.substr(0, space)] = s.substr(space + 1);
  }
  ::pclose(pipe);
  return result;
}

TEST_F(Interop, PeerFilesReadLikeGiflibReadsThem) {
  const auto names = Fixtures();
  // Without both tools the fixture script cannot have produced the full set.
  if (!testing::HavePillow() || !testing::ToolExists("/usr/bin/gifsicle"))
    GTEST_SKIP() << "Pillow or gifsicle missing";
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Bytes bytes = testing::ReadAll(*dir_ / name);
    const auto peer = testing::DecodeWithGiflib(bytes);
    ASSERT_TRUE(peer.ok) << peer.error;
    TvkGIFImage img;
    img.FLoopCount = 777;
    img.LoadFromStream(bytes);
    ExpectSameAsPeer(img, peer);
    EXPECT_EQ(img.FLoopCount, peer.loopCount >= 0 ? peer.loopCount : 777);
    // Counting frames without a full load must agree with the number of frames loaded.
    EXPECT_EQ(img.ImageCountFromStream(bytes), img.Count());
  }
}

// Whatever we read, we write back so that giflib and Pillow see the same
// pictures as in the original.
TEST_F(Interop, WhatWeWriteBackDecodesToTheSamePictures) {
  const auto names = Fixtures();
  if (!testing::HavePillow()) GTEST_SKIP() << "Pillow missing";
  std::vector<std::string> files;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Bytes bytes = testing::ReadAll(*dir_ / name);
    TvkGIFImage img;
    img.LoadFromStream(bytes);
    Bytes ours;
    img.SaveToStream(ours);
    auto before = testing::DecodeWithGiflib(bytes);
    // Only the original's decoding gets controls carried forward, matching how this reader models
    // them. What we wrote is compared as giflib sees it.
    CarryControlsForward(before);
    const auto after = testing::DecodeWithGiflib(ours);
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(PeerColours(after), PeerColours(before));
    for (std::size_t i = 0; i < after.frames.size(); ++i) {
      EXPECT_EQ(after.frames[i].transparent, before.frames[i].transparent);
      EXPECT_EQ(after.frames[i].left, before.frames[i].left);
      EXPECT_EQ(after.frames[i].top, before.frames[i].top);
    }
    testing::WriteAll(*dir_ / ("ours_" + name), ours);
    files.push_back(*dir_ / name);
    files.push_back(*dir_ / ("ours_" + name));
  }
  const auto hashes = PillowFrameHashes(files);
  // Every path must have been answered, and under a distinct key.
  ASSERT_EQ(hashes.size(), files.size());
  for (std::size_t i = 0; i < files.size(); i += 2)
    EXPECT_EQ(hashes.at(files[i + 1]), hashes.at(files[i])) << files[i];
}

// ORVANE_BINARY_DIR, when set, overrides the compiled-in build folder where the client is looked
// for.
std::string Cli() {
  const char* env = std::getenv("ORVANE_BINARY_DIR");
  return std::string(env ? env : ORVANE_BINARY_DIR) + "/orvane";
}

// The way a page uses the component: ReadFile, then GIFData written out. The
// result shows giflib the same pictures as the original.
TEST_F(Interop, ReadFileThenGIFDataThroughTheClient) {
  if (!testing::ToolExists(Cli())) GTEST_SKIP() << "client not built";
  int checked = 0;
  for (const std::string& name : Fixtures()) {
    // `rfind(prefix, 0) == 0` is a starts-with test. It skips copies that other tests wrote into
    // the shared folder.
    if (name.rfind("ours_", 0) == 0 || name.rfind("indexes_", 0) == 0) continue;
    SCOPED_TRACE(name);
    const std::string out = *dir_ / ("cli_" + name);
    // The client runs ReadFile on the fixture, then writes GIFData into `out`. A non-zero exit
    // fails the test.
    ASSERT_EQ(testing::Run("'" + Cli() + "' 'ReadFile(\"" + (*dir_ / name) + "\")' 'GIFData > " + out +
                           "' >/dev/null"),
              0);
    auto before = testing::DecodeWithGiflib(testing::ReadAll(*dir_ / name));
    CarryControlsForward(before);
    const auto after = testing::DecodeWithGiflib(testing::ReadAll(out));
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(PeerColours(after), PeerColours(before));
    ++checked;
  }
  EXPECT_GE(checked, 15);
  // A failed ReadStream leaves the image as it was.
  const std::string bad = *dir_ / "not_a_gif.bin";
  testing::WriteAll(bad, Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 2, 3}));
  const std::string counts = *dir_ / "counts.txt";
  // `--keep-going` lets the client continue past the failing ReadStream. The expected "4\n6\n"
  // means FrameCount still reports pil_anim.gif's 4 frames after the failure.
  testing::Run("'" + Cli() + "' --keep-going 'ReadFile(\"" + (*dir_ / "pil_anim.gif") +
               "\")' 'ReadStream(Bytes(\"" + bad + "\"))' FrameCount 'Delay(3)' > " + counts + " 2>/dev/null");
  const Bytes text = testing::ReadAll(counts);
  EXPECT_EQ(std::string(text.begin(), text.end()), "4\n6\n");
}

// Random frames of every depth written by us: Pillow reads back exactly the
// indexes we wrote.
TEST_F(Interop, PillowReadsOurIndexes) {
  if (!testing::HavePillow()) GTEST_SKIP() << "Pillow missing";
  struct Case {
    int w, h;
    TPixelFormat pf;
    bool interlaced;
  };
  const Case cases[] = {{13, 7, TPixelFormat::pf1bit, false},
                        {5, 9, TPixelFormat::pf4bit, true},
                        {201, 33, TPixelFormat::pf8bit, false},
                        {1, 1, TPixelFormat::pf8bit, false}};
  std::vector<std::string> files;
  std::vector<Bytes> expected;
  int n = 0;
  for (const Case& c : cases) {
    TvkGIFImage img;
    // The colour count is 2 to the pixel depth: 2, 16 or 256.
    const int colours = 1 << platform::BitsPerPixel(c.pf);
    auto f = std::make_unique<TGIFFrame>();
    // `n` advances by two per case, so each case gets its own seed.
    f->FBitmap = codec::test::RandomBitmap(c.w, c.h, c.pf, static_cast<unsigned>(colours), 40 + n);
    f->FHasLCT = true;
    f->FInterlaced = c.interlaced;
    for (int i = 0; i < 256; ++i) f->FLocalColourTable[i] = platform::RGB(i * 53, i * 31 + 7, 255 - i);
    // All 256 entries are filled, but the bitmap's palette takes only the first `colours`.
    f->FBitmap.SetPalette(f->FLocalColourTable.data(), colours);
    img.FGIFColourDepth = c.pf == TPixelFormat::pf1bit   ? TGIFColourDepth::gcd1bit
                          : c.pf == TPixelFormat::pf4bit ? TGIFColourDepth::gcd4bit
                                                         : TGIFColourDepth::gcd8bit;
    expected.push_back(codec::test::IndexesOf(f->FBitmap));
    img.FGIFImageList.Add(std::move(f));
    Bytes whole, single;
    img.SaveToStream(whole);
    // Both the whole-image save and the single-frame save of frame 0 are written. Each should
    // decode to the same indexes.
    img.SaveFrameToStream(single, 0);
    for (const Bytes* b : {&whole, &single}) {
      files.push_back(*dir_ / ("indexes_" + std::to_string(n++) + ".gif"));
      testing::WriteAll(files.back(), *b);
    }
    // Each case pushes one expected vector and two files. Duplicating the vector keeps
    // `expected[i]` aligned with `files[i]`: case 0 gives files f0, f1 and expected e0, e0.
    expected.push_back(expected.back());
  }
  std::string cmd = "/usr/bin/python3 '" + FixtureScripts() + "/pillow_frames.py' --indexes";
  for (const auto& f : files) cmd += " '" + f + "'";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  // The buffer is static because it is 1 MiB. The 201x33 case gives 6633 pixels, which is 13266
  // hex digits, well inside it.
  static char line[1 << 20];
  while (std::fgets(line, sizeof line, pipe)) lines.emplace_back(line);
  ::pclose(pipe);
  // The script must print one line per file, in the order given.
  ASSERT_EQ(lines.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string name, mode, hex;
    in >> name >> mode >> hex;
    // "P" is Pillow's palette mode, so the indexes were read as indexes and not converted to
    // colours.
    EXPECT_EQ(mode, "P") << name;
    Bytes got;
    // The hex is read two digits at a time. A lone trailing digit is ignored.
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
      got.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    EXPECT_EQ(got, expected[i]) << name;
  }
}

}  // namespace
}  // namespace orvane::image
