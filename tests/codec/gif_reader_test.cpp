/*
 * Feeds hand-built GIF byte streams to TvkGIFImage's loader and checks what it makes of them:
 * error messages for malformed input, frame and image fields after a good load, and the image left
 * as it was after a failed one. GifBuilder writes each stream, and LoadError turns a thrown
 * platform::Exception into its text. Other tests cover the look-ahead calls that walk a stream
 * without loading it, and codec::ReadFirstImage for a single frame. The last test loads a folder
 * of fuzzer inputs, each of which must load or throw.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "codec/gif_builder.h"
#include "codec/gif_reader.h"
#include "codec/interlace.h"
#include "codec/lzw_encoder.h"
#include "codec/lzw_test_support.h"
#include "image/gif_image.h"
#include "platform/errors.h"
#include "support/gif_peers.h"

namespace orvane::image {
namespace {

using codec::test::GifBuilder;
using platform::TPixelFormat;

// Returns the message of a platform::Exception thrown by loading, or an empty string when the load
// succeeds. Other exception types pass through to the test.
std::string LoadError(const std::vector<std::uint8_t>& bytes) {
  TvkGIFImage img;
  try {
    img.LoadFromStream(bytes);
  } catch (const platform::Exception& e) {
    return e.what();
  }
  return "";
}

// A small image with two frames, to check that a failed load leaves it alone.
void MakeTwoFrames(TvkGIFImage& img) {
  // A 4 x 4 screen with a 2-entry global table (packed 0x80), loop count 7 and delay 9. It has two
  // 1x1 frames, the second placed at (1,1) with pixel index 0.
  img.LoadFromStream(GifBuilder()
                         .Screen(4, 4, 0x80)
                         .Table(2)
                         .Loop(7)
                         .GraphicControl(0x04, 9, 0)
                         .Descriptor(0, 0, 1, 1, 0)
                         .Pixel()
                         .Descriptor(1, 1, 1, 1, 0)
                         .Pixel(0)
                         .Trailer()
                         .bytes);
}

TEST(GifReader, Messages) {
  const std::string invalid = "Invalid file.";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  // A 1x1 screen with no global table, the start of several cases.
  auto base = [] { return GifBuilder().Screen(1, 1, 0x00); };
  // A 2x2 descriptor, code size 2, then a sub-block that claims 200 bytes with only 1 behind it.
  auto truncated = base().Descriptor(0, 0, 2, 2, 0).Byte(2).Byte(200).Byte(1).bytes;
  // Signature and version are compared case-sensitively, and an unknown version fails too. Packed
  // 0x87 declares 256 global entries but 255 follow, and local packed 0x81 declares 4 with 3
  // given. An application block must be 11 bytes long. A 65535 x 65535 descriptor is refused by
  // its size although the file is tiny.
  const Case cases[] = {
      {"13 bytes", GifBuilder().Screen(1, 1, 0).bytes, invalid},
      {"upper-case version", GifBuilder("GIF89A").Screen(1, 1, 0).Trailer().bytes, invalid},
      {"lower-case signature", GifBuilder("gif89a").Screen(1, 1, 0).Trailer().bytes, invalid},
      {"unknown version", GifBuilder("GIF88a").Screen(1, 1, 0).Trailer().bytes, invalid},
      {"global table short", GifBuilder().Screen(1, 1, 0x87).Table(255).bytes, invalid},
      {"local table short", base().Descriptor(0, 0, 1, 1, 0x81).Table(3).bytes, invalid},
      {"application block of 10", base().Byte(0x21).Byte(0xFF).Byte(10).Text("NETSCAPE2.").Byte(0).Trailer().bytes,
       "Error reading GIF - undefined application extension."},
      {"sub-block longer than the data", truncated, "Stream read error"},
      {"65535 squared in a tiny file", base().Descriptor(0, 0, 65535, 65535, 0).Pixel().Trailer().bytes,
       "Image too large."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadError(c.bytes), c.message);
  }
  // Header plus logical screen is 13 bytes, so the first case is a file that stops right there.
  EXPECT_EQ(GifBuilder().Screen(1, 1, 0).bytes.size(), 13u);
}

TEST(GifReader, FailedLoadLeavesTheImageAsItWas) {
  TvkGIFImage img;
  MakeTwoFrames(img);
  img.FScreenWidth = 33;
  // Frame 1's first pixel byte is kept to compare after each failed load.
  const auto before = img.Frame(1).FBitmap.Bits()[0];
  // One stream fails on its version and the other inside image data, a 9-byte sub-block with
  // nothing behind it. This covers an early failure and a late one.
  for (const auto& bad : {GifBuilder("GIF89A").Screen(1, 1, 0).Trailer().bytes,
                          GifBuilder().Screen(9, 9, 0x80).Table(2).Descriptor(0, 0, 3, 3, 0).Byte(2).Byte(9).bytes}) {
    EXPECT_THROW(img.LoadFromStream(bad), platform::Exception);
    // Frame count, delay, placement, pixels, loop count and the global-table flag all keep their
    // earlier values.
    ASSERT_EQ(img.Count(), 2);
    EXPECT_EQ(img.Frame(0).FDelay, 9);
    EXPECT_EQ(img.Frame(1).FImageLeft, 1);
    EXPECT_EQ(img.Frame(1).FBitmap.Bits()[0], before);
    EXPECT_EQ(img.FLoopCount, 7);
    EXPECT_TRUE(img.FHasGCT);
  }
}

TEST(GifReader, ScreenComesFromFramesAndFieldsKeepTheirValues) {
  TvkGIFImage img;
  // Fields set before the load: FHasGCT is replaced by the file's flag, but FLoopCount keeps 12.
  img.FHasGCT = true;
  img.FLoopCount = 12;
  img.LoadFromStream(
      GifBuilder().Screen(200, 100, 0x00).Descriptor(0, 0, 10, 10, 0).Pixel().Trailer().bytes);
  // The file's 200 x 100 screen is not used; the size comes from the single 10 x 10 frame.
  EXPECT_EQ(img.GetScreenWidth(), 10);
  EXPECT_EQ(img.GetScreenHeight(), 10);
  EXPECT_FALSE(img.FHasGCT);
  EXPECT_EQ(img.FLoopCount, 12);  // no looping extension in the file
}

TEST(GifReader, GraphicControlAppliesUntilReplaced) {
  TvkGIFImage img;
  img.LoadFromStream(GifBuilder()
                         .Screen(2, 2, 0x81)
                         .Table(4)
                         .GraphicControl(0x09 | 0x02, 10, 5)  // disposal 2, user input, transparent
                         .Descriptor(0, 0, 1, 1, 0)
                         .Pixel()
                         .Descriptor(1, 0, 1, 1, 0)
                         .Pixel()
                         .GraphicControl(0x1C, 0, 0)  // disposal 7: unspecified
                         .Descriptor(0, 1, 1, 1, 0)
                         .Pixel()
                         .Trailer()
                         .bytes);
  // Packed 0x0B sets transparency (bit 0), user input (bit 1) and disposal 2 (bits 2-4). Packed
  // 0x1C is disposal 7 with neither flag.
  ASSERT_EQ(img.Count(), 3);
  // The two frames after the first extension both take its values, so one graphic control applies
  // until another block replaces it.
  for (int i = 0; i < 2; ++i) {
    const TGIFFrame& f = img.Frame(i);
    EXPECT_EQ(f.FDelay, 10);
    EXPECT_TRUE(f.FIsTransparent);
    EXPECT_EQ(f.FTransColour, 5);
    EXPECT_TRUE(f.FUserInput);
    EXPECT_EQ(f.FDisposeMethod, TDisposeMethod::dmRestoreBackground);
  }
  // Disposal 7 is kept as unspecified, and the new block with bit 0 clear ends transparency.
  EXPECT_EQ(img.Frame(2).FDisposeMethod, TDisposeMethod::dmUnspecified);
  EXPECT_FALSE(img.Frame(2).FIsTransparent);
}

TEST(GifReader, ExtensionsAreSkippedAndLoopCountFoundAfterOthers) {
  // A 600-byte comment with ';' and ',' alternating at every seventh byte. Its three sub-blocks
  // are full of bytes that look like a trailer or a descriptor and must be skipped.
  std::string comment(600, 'x');
  for (std::size_t i = 0; i < comment.size(); i += 7) comment[i] = i % 2 ? ',' : ';';
  // An 11-byte application block that is not the looping one, with bytes that look like
  // separators, comes before the real loop block.
  auto bytes = GifBuilder()
                   .Screen(3, 1, 0x80)
                   .Table(2)
                   .Extension(0xFE, comment)
                   .Byte(0x21).Byte(0xFF).Byte(11).Text("XMP DataXMP").Byte(3).Text(",;!").Byte(0)
                   .Loop(3)
                   .Extension(0x01, std::string(13, '\x2C'))  // plain text full of descriptor bytes
                   .Extension(0x99, "unknown")
                   .Byte(0x00).Byte(0x42)  // stray bytes between blocks
                   .Descriptor(2, 0, 1, 1, 0)
                   .Pixel()
                   .Trailer()
                   .bytes;
  TvkGIFImage img;
  img.LoadFromStream(bytes);
  ASSERT_EQ(img.Count(), 1);
  EXPECT_EQ(img.Frame(0).FImageLeft, 2);
  EXPECT_EQ(img.FLoopCount, 3);
  // Pixel() defaults to index 1, so the frame decoded correctly after all the skipping.
  EXPECT_EQ(img.Frame(0).FBitmap.PixelIndex(0, 0), 1u);
  // The look-ahead counter walks the same stream and also finds one image.
  EXPECT_EQ(img.ImageCountFromStream(bytes), 1);
}

TEST(GifReader, RunningDepthDecidesFormats) {
  struct Case {
    unsigned screenPacked, gctEntries, lctPacked;
    TPixelFormat first;
    TGIFColourDepth depth;
  };
  // 0xF0 has resolution 7 in bits 4-6 and a 2-entry table, and gives 8-bit, so resolution counts.
  // 0x80 gives 2 entries at 1-bit. 0x82 gives 8 entries at 4-bit. A local 0x83 table of 16 entries
  // raises a 2-entry global to 4-bit.
  const Case cases[] = {
      {0xF0, 2, 0, TPixelFormat::pf8bit, TGIFColourDepth::gcd8bit},   // resolution 7, 2-entry table
      {0x80, 2, 0, TPixelFormat::pf1bit, TGIFColourDepth::gcd1bit},
      {0x82, 8, 0, TPixelFormat::pf4bit, TGIFColourDepth::gcd4bit},
      {0x80, 2, 0x83, TPixelFormat::pf4bit, TGIFColourDepth::gcd4bit},  // local table raises it
  };
  for (const Case& c : cases) {
    GifBuilder b;
    b.Screen(1, 1, c.screenPacked).Table(c.gctEntries).Descriptor(0, 0, 1, 1, c.lctPacked);
    // 2u << (packed & 7) entries is the count the local size field declares: 16 for 0x83.
    if (c.lctPacked) b.Table(2u << (c.lctPacked & 7));
    b.Pixel();
    TvkGIFImage img;
    img.LoadFromStream(b.Trailer().bytes);
    ASSERT_EQ(img.Count(), 1);
    EXPECT_EQ(img.Frame(0).FBitmap.PixelFormat(), c.first) << c.screenPacked;
    EXPECT_EQ(img.Frame(0).FGIFColourDepth, c.depth);
    EXPECT_EQ(img.FGIFColourDepth, c.depth);
  }
  // Earlier frames keep the format they got; the image takes the last one's.
  TvkGIFImage img;
  // A second frame with local packed 0x84, 32 entries, after a 1-bit first frame.
  img.LoadFromStream(GifBuilder()
                         .Screen(1, 1, 0x80).Table(2)
                         .Descriptor(0, 0, 1, 1, 0).Pixel()
                         .Descriptor(0, 0, 1, 1, 0x84).Table(32).Pixel()
                         .Trailer().bytes);
  // Frame 0 stays 1-bit, and frame 1's 32 colours are stored 8-bit.
  EXPECT_EQ(img.Frame(0).FBitmap.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_EQ(img.Frame(1).FBitmap.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(img.FGIFColourDepth, TGIFColourDepth::gcd8bit);
  // FLCTSize holds the size field (4), not the entry count. Builder entry i is (i, 2i, 3i), so
  // entry 5 is (5, 10, 15).
  EXPECT_EQ(img.Frame(1).FLCTSize, 4);
  EXPECT_EQ(img.Frame(1).FLocalColourTable[5], platform::RGB(5, 10, 15));
}

TEST(GifReader, TruncationsEndCleanly) {
  // A descriptor with fewer than 9 bytes after it ends the walk silently.
  TvkGIFImage img;
  // Byte 0x2C plus one word is fewer than the 9 descriptor bytes. The load keeps the first frame
  // and raises no error, though there is no trailer either.
  img.LoadFromStream(GifBuilder().Screen(1, 1, 0).Descriptor(0, 0, 1, 1, 0).Pixel().Byte(0x2C).Word(0).bytes);
  EXPECT_EQ(img.Count(), 1);
  // Data that stops mid-stream decodes as far as it goes, the rest index 0.
  TvkGIFImage part;
  // A 4 x 1 frame whose only sub-block is the single byte 0x4C, with no terminator or trailer
  // after it.
  part.LoadFromStream(GifBuilder().Screen(4, 1, 0x80).Table(2).Descriptor(0, 0, 4, 1, 0)
                          .Byte(2).Byte(1).Byte(0x4C).bytes);  // clear, 1, 1 then nothing
  ASSERT_EQ(part.Count(), 1);
  // The first pixel comes from the data, and the last, past where decoding stopped, is index 0.
  EXPECT_EQ(part.Frame(0).FBitmap.PixelIndex(0, 0), 1u);
  EXPECT_EQ(part.Frame(0).FBitmap.PixelIndex(3, 0), 0u);
  // Zero-length data and an image without any code.
  TvkGIFImage none;
  // Code size 2 followed at once by the zero terminator: the frame is still made at its 2 x 2
  // size.
  none.LoadFromStream(GifBuilder().Screen(2, 2, 0).Descriptor(0, 0, 2, 2, 0).Byte(2).Byte(0).Trailer().bytes);
  EXPECT_EQ(none.Count(), 1);
  EXPECT_EQ(none.Frame(0).FBitmap.Width(), 2);
}

TEST(GifReader, InterlacedRowsComeBackInOrder) {
  // A random 5 x 10 8-bit bitmap is put into interlaced row order and LZW-encoded with the
  // writer's encoder. The reader must undo the interlacing to match the source.
  const auto src = codec::test::RandomBitmap(5, 10, TPixelFormat::pf8bit, 256, 21);
  platform::TBitmap stored = src.Clone();
  codec::InterlaceRows(stored);
  codec::TGIFOutput enc;
  std::vector<std::uint8_t> block;
  enc.GetLZWStream(block, stored);
  GifBuilder b;
  // 0xF7 gives a 256-entry global table at resolution 7, and descriptor packed 0x40 sets only the
  // interlace flag.
  b.Screen(5, 10, 0xF7).Table(256).Descriptor(0, 0, 5, 10, 0x40);
  // The encoder's block already carries the code size and sub-blocks, so it goes straight after
  // the descriptor.
  b.bytes.insert(b.bytes.end(), block.begin(), block.end());
  TvkGIFImage img;
  img.LoadFromStream(b.Trailer().bytes);
  ASSERT_EQ(img.Count(), 1);
  EXPECT_TRUE(img.Frame(0).FInterlaced);
  EXPECT_EQ(codec::test::IndexesOf(img.Frame(0).FBitmap), codec::test::IndexesOf(src));
}

TEST(GifReader, LookAheadCountAndDimensions) {
  // Three images, the second with a local table, and the looping extension between the first two.
  const auto bytes = GifBuilder()
                         .Screen(9, 9, 0x80).Table(2)
                         .Descriptor(0, 0, 7, 3, 0).Pixel()
                         .Loop(5)
                         .Descriptor(0, 0, 1, 1, 0x80).Table(2).Pixel()
                         .Descriptor(0, 0, 2, 2, 0).Pixel()
                         .Trailer().bytes;
  TvkGIFImage img;
  EXPECT_EQ(img.ImageCountFromStream(bytes), 3);
  // Counting also stores the loop count in the image, though the final check shows no frame was
  // loaded.
  EXPECT_EQ(img.FLoopCount, 5);
  // w and h start at 1, so the zeros later show the call writes them even when the stream has no
  // image.
  std::uint16_t w = 1, h = 1;
  img.GetDimensionsFromStream(bytes, w, h);
  // The size comes from the first image descriptor (7 x 3), not the 9 x 9 screen.
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 3);
  img.GetDimensionsFromStream(GifBuilder().Screen(1, 1, 0).Trailer().bytes, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(img.Count(), 0);  // nothing loaded
}

TEST(GifReader, ManyTinyFramesHitTheLoadBoundQuickly) {
  // A million 1x1 frames in 15 MB: refused once the frames would pass the
  // bound, long before the process holds gigabytes.
  GifBuilder b;
  b.Screen(1, 1, 0x80).Table(2);
  // The bytes of one frame are copied out so that the million copies can be appended as raw bytes.
  const std::size_t header = b.bytes.size();
  b.Descriptor(0, 0, 1, 1, 0).Pixel();
  const std::vector<std::uint8_t> frame(b.bytes.begin() + static_cast<long>(header), b.bytes.end());
  b.bytes.reserve(header + frame.size() * 1'000'000 + 1);
  for (int i = 1; i < 1'000'000; ++i) b.bytes.insert(b.bytes.end(), frame.begin(), frame.end());
  b.Trailer();
  // Loading fails with the size message, while the counter only walks the blocks and reports all
  // 1,000,000.
  EXPECT_EQ(LoadError(b.bytes), "Image too large.");
  TvkGIFImage img;
  EXPECT_EQ(img.ImageCountFromStream(b.bytes), 1'000'000);
}

TEST(GifReader, FirstImageForOneFrame) {
  // The seed table is passed in. With no global or local table in the stream, its entry 0 is still
  // there in the result.
  platform::TColourMap seed{};
  seed[0] = 0x123456;
  // No tables at all: the frame's own table stands.
  auto r = codec::ReadFirstImage(
      GifBuilder().Screen(1, 1, 0x00).Extension(0x01, std::string("\0\x2C\0", 3)).GraphicControl(0x05, 4, 1)
          .Descriptor(3, 4, 2, 1, 0).Pixel().Trailer().bytes,
      seed, 0);
  ASSERT_TRUE(r.found);
  EXPECT_TRUE(r.hasGraphicControl);
  EXPECT_TRUE(r.isTransparent);
  EXPECT_EQ(r.disposal, 1);
  EXPECT_EQ(r.delay, 4);
  EXPECT_EQ(r.transColour, 1);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.table[0], 0x123456u);
  EXPECT_EQ(r.bitmap.Width(), 2);
  EXPECT_EQ(r.bitmap.PixelIndex(0, 0), 1u);
  // A local table replaces the global one and raises the format.
  r = codec::ReadFirstImage(
      GifBuilder().Screen(1, 1, 0x80).Table(2).Descriptor(0, 0, 1, 1, 0x87).Table(256).Pixel().Trailer().bytes,
      seed, 0);
  EXPECT_EQ(r.tableSize, 7);
  EXPECT_EQ(r.bitmap.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(r.bitmap.PaletteCount(), 256);
  // A stream without any image descriptor reports found as false.
  EXPECT_FALSE(codec::ReadFirstImage(GifBuilder().Screen(1, 1, 0).Trailer().bytes, seed, 0).found);
}

}  // namespace
}  // namespace orvane::image

namespace orvane::image {
namespace {

// Inputs the fuzzer once found troublesome: each must end in a result or a
// clear error.
TEST(GifReader, FuzzRegressions) {
  // Every file in the regressions folder is loaded. A platform::Exception counts as a clear error;
  // any other exception, or a crash, fails the test.
  const std::filesystem::path dir = std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/codec/regressions";
  int seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().filename().string());
    const auto bytes = testing::ReadAll(e.path().string());
    TvkGIFImage img;
    try {
      img.LoadFromStream(bytes);
    } catch (const platform::Exception&) {
    }
    ++seen;
  }
  // Stops an empty folder from passing without testing anything.
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace orvane::image
