/*
 * Checks the bytes TvkGIFImage writes, at fixed offsets: version, screen packed byte, global and
 * local tables, looping and graphic control extensions, descriptors and trailer. Frames come
 * either through the image's AddFrame (AddSizedFrame) or straight onto FGIFImageList
 * (AddRawFrame), so that their fields stay as set. Several outputs are also decoded with giflib or
 * read back by the loader. File saves must leave an existing file untouched on failure and leave
 * no temporaries behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "codec/lzw_test_support.h"
#include "image/gif_image.h"
#include "platform/errors.h"
#include "support/gif_peers.h"

namespace orvane::image {
namespace {

using platform::TBitmap;
using platform::TPixelFormat;
using Bytes = std::vector<std::uint8_t>;

TGIFFrame& AddSizedFrame(TvkGIFImage& img, int w, int h) {
  // AddFrame returns the new frame's index, which is used to fetch it before sizing its bitmap.
  TGIFFrame& f = img.Frame(img.AddFrame());
  f.FBitmap.SetSize(w, h);
  return f;
}

// A frame made directly, bypassing intake: the fields as given.
TGIFFrame& AddRawFrame(TvkGIFImage& img, TBitmap bitmap) {
  auto f = std::make_unique<TGIFFrame>();
  f->FBitmap = std::move(bitmap);
  f->FDisposeMethod = TDisposeMethod::dmUnspecified;
  TGIFFrame& ref = *f;
  // The list takes ownership. The reference stays valid because the frame lives on the heap.
  img.FGIFImageList.Add(std::move(f));
  return ref;
}

Bytes Save(TvkGIFImage& img) {
  Bytes out;
  img.SaveToStream(out);
  return out;
}

bool Contains(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Runs f and returns the text of a platform::Exception it throws, or an empty string when f
// returns normally.
std::string SaveError(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::Exception& e) {
    return e.what();
  }
  return "";
}

TEST(GifWriter, NewImageWithOneAddedFrame) {
  TvkGIFImage img;
  AddSizedFrame(img, 4, 3);
  const Bytes out = Save(img);
  // At least the 13-byte header and screen, an 8-byte graphic control, a 10-byte descriptor and a
  // 768-byte local table.
  ASSERT_GE(out.size(), 13u + 8 + 10 + 768);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), Bytes({'G', 'I', 'F', '8', '9', 'a'}));
  EXPECT_EQ(out[10], 0x70);  // no global table, resolution 7
  EXPECT_EQ(out[11], 0);
  // The graphic control follows the screen directly, and packed 0x04 is disposal 1 with no
  // transparency.
  EXPECT_EQ(Bytes(out.begin() + 13, out.begin() + 17), Bytes({0x21, 0xF9, 0x04, 0x04}));
  EXPECT_EQ(out[21], 0x2C);
  // The descriptor starts at 21, so its packed byte is at 30. 0x87 is a local table of 256 entries
  // filling bytes 31 to 798.
  EXPECT_EQ(out[30], 0x87);
  EXPECT_EQ(out[31 + 768], 8);  // LZW minimum code size right after the local table
  // A single frame gets no looping extension.
  EXPECT_FALSE(Contains(out, Bytes({'N', 'E', 'T', 'S'})));
  EXPECT_EQ(out.back(), 0x3B);
}

TEST(GifWriter, LoopExtensionFollowsTheGlobalTable) {
  TvkGIFImage img;
  img.FHasGCT = true;
  AddSizedFrame(img, 2, 2);
  AddSizedFrame(img, 2, 2);
  // 0x0102 is written low byte first, as 02 01.
  img.FLoopCount = 0x0102;
  Bytes out = Save(img);
  const Bytes loop = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0x02, 0x01, 0};
  // The 19-byte looping extension comes right after the 13 header bytes and the 256-entry global
  // table.
  EXPECT_EQ(Bytes(out.begin() + 13 + 768, out.begin() + 13 + 768 + 19), loop);
  // FHideLoopCount drops the extension even with two frames.
  img.FHideLoopCount = true;
  out = Save(img);
  EXPECT_FALSE(Contains(out, loop));
}

TEST(GifWriter, PlainFramesMakeGif87aWithoutExtensions) {
  TvkGIFImage img;
  img.FLoopCount = 4;
  // Three frames with unspecified disposal and default fields need no graphic control. The file is
  // 87a, and loop count 4 is not written.
  for (int i = 0; i < 3; ++i) AddSizedFrame(img, 3, 3).FDisposeMethod = TDisposeMethod::dmUnspecified;
  const Bytes out = Save(img);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), Bytes({'G', 'I', 'F', '8', '7', 'a'}));
  EXPECT_FALSE(Contains(out, Bytes({0x21, 0xF9})));
  EXPECT_FALSE(Contains(out, Bytes({0x21, 0xFF})));
}

TEST(GifWriter, FirstFrameWithoutLocalTableSuppliesTheGlobalTable) {
  TvkGIFImage img;
  TBitmap a(2, 2, TPixelFormat::pf8bit), b(2, 2, TPixelFormat::pf8bit);
  std::vector<platform::TColor> pal(256, 0);
  pal[1] = 0x0000FF;
  b.SetPalette(pal.data(), 256);
  // Frame a keeps a local table, so b is the first frame without one and its palette becomes the
  // global table during the save.
  AddRawFrame(img, a.Clone()).FHasLCT = true;
  AddRawFrame(img, b.Clone());
  const Bytes out = Save(img);
  EXPECT_TRUE(img.FHasGCT);
  EXPECT_EQ(img.FGlobalColourTable[1], 0x0000FFu);
  // 0xF7 is a 256-entry global table at resolution 7.
  EXPECT_EQ(out[10], 0xF7);
  // The table starts at 13, so entry 1 is bytes 16 to 18. TColor 0x0000FF comes out red first, as
  // FF 00 00.
  EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 19), Bytes({0xFF, 0x00, 0x00}));  // entry 1 red
}

TEST(GifWriter, GlobalTableSizedByDepthAndDescriptors) {
  TvkGIFImage img;
  img.SetHasGCT(true);
  img.SetScreenWidth(100);
  img.SetScreenHeight(100);
  // A 100 x 100 screen with a 30 x 40 frame placed at (10,20).
  TGIFFrame& f = AddRawFrame(img, TBitmap(30, 40, TPixelFormat::pf8bit));
  f.FImageLeft = 10;
  f.FImageTop = 20;
  AddRawFrame(img, TBitmap(5, 0, TPixelFormat::pf8bit));  // empty: left out
  AddRawFrame(img, TBitmap(1, 1, TPixelFormat::pf8bit)).FDelay = 3;
  const Bytes out = Save(img);
  // The screen words and packed 0xF7 come from the image's settings.
  EXPECT_EQ(Bytes(out.begin() + 6, out.begin() + 11), Bytes({100, 0, 100, 0, 0xF7}));
  // Packed 0x00: the frame uses the global table and is not interlaced.
  const Bytes desc = {0x2C, 10, 0, 20, 0, 30, 0, 40, 0, 0x00};
  ASSERT_TRUE(Contains(out, desc));
  const auto peer = testing::DecodeWithGiflib(out);
  ASSERT_TRUE(peer.ok) << peer.error;
  // giflib sees two frames because the 5 x 0 frame is left out; the second is the 1 x 1 frame with
  // delay 3.
  ASSERT_EQ(peer.frames.size(), 2u);
  EXPECT_EQ(peer.frames[1].width, 1);
  EXPECT_EQ(peer.frames[1].delay, 3);
  EXPECT_EQ(peer.loopCount, 0);  // 89a and three frames: the looping extension
}

TEST(GifWriter, NoFramesWithGlobalTableAndMessages) {
  TvkGIFImage img;
  Bytes out = {7};
  EXPECT_EQ(SaveError([&] { img.SaveToStream(out); }), "GIF contains no images.");
  // A failed save writes nothing, so out keeps its single byte.
  EXPECT_EQ(out, Bytes({7}));
  img.FHasGCT = true;
  img.FGlobalColourTable[1] = 0xFFFFFF;
  out.clear();
  img.SaveToStream(out);
  // With a global table but no frames, the save writes an 87a header and a zero screen with packed
  // 0x80 (2 entries). Then come table entries (0,0,0) and white, and the trailer.
  EXPECT_EQ(out, Bytes({'G', 'I', 'F', '8', '7', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3B}));

  TvkGIFImage t;
  AddRawFrame(t, TBitmap(2, 2, TPixelFormat::pf24bit));
  out = {1, 2};
  // A 24-bit frame cannot be written, and out keeps its two bytes.
  EXPECT_EQ(SaveError([&] { t.SaveToStream(out); }), "File format not supported.");
  EXPECT_EQ(out, Bytes({1, 2}));
  // Both ends of the range are checked before the frame's contents; a 0-wide frame is then refused
  // as empty.
  EXPECT_EQ(SaveError([&] { t.SaveFrameToStream(out, 1); }), "Frame index out of range.");
  EXPECT_EQ(SaveError([&] { t.SaveFrameToStream(out, -1); }), "Frame index out of range.");
  AddRawFrame(t, TBitmap(0, 3, TPixelFormat::pf8bit));
  EXPECT_EQ(SaveError([&] { t.SaveFrameToStream(out, 1); }), "Frame is empty.");
  EXPECT_EQ(out, Bytes({1, 2}));
}

TEST(GifWriter, SingleFrameWithLocalTableAndInterlace) {
  TvkGIFImage img;
  TBitmap b = codec::test::RandomBitmap(7, 13, TPixelFormat::pf4bit, 16, 5);
  std::vector<platform::TColor> pal(16);
  for (int i = 0; i < 16; ++i) pal[i] = platform::RGB(i * 16, 255 - i, i);
  b.SetPalette(pal.data(), 16);
  // A random 7 x 13 4-bit frame with its own 16-colour palette, marked as having a local table
  // with size field 3.
  TGIFFrame& f = AddRawFrame(img, b.Clone());
  f.FHasLCT = true;
  f.FLCTSize = 3;
  std::copy(pal.begin(), pal.end(), f.FLocalColourTable.begin());
  f.FInterlaced = true;
  f.FImageLeft = 2;
  img.SetScreenWidth(20);
  Bytes out;
  img.SaveFrameToStream(out, 0);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), Bytes({'G', 'I', 'F', '8', '7', 'a'}));
  EXPECT_EQ(out[6], 20);
  // Saving one frame writes its table as the global one. 0x80 is the table flag, 0x30 is
  // resolution 3 and 3 is the size, giving 16 entries.
  EXPECT_EQ(out[10], 0x80 | 0x30 | 3);
  // The 16 entries take 48 bytes, so the descriptor starts right after them.
  EXPECT_EQ(out[13 + 48], 0x2C);
  EXPECT_EQ(out[13 + 48 + 9], 0x40);  // interlaced, no local table
  const auto peer = testing::DecodeWithGiflib(out);
  ASSERT_TRUE(peer.ok) << peer.error;
  ASSERT_EQ(peer.frames.size(), 1u);
  EXPECT_TRUE(peer.frames[0].interlaced);
  EXPECT_EQ(peer.frames[0].left, 2);
  EXPECT_EQ(peer.frames[0].indexes, codec::test::IndexesOf(b));
  // giflib returns the source indexes in display order, and the 16 colours as given.
  EXPECT_EQ(peer.frames[0].colours, pal);
  // The whole-image save keeps the interlacing too, and our reader undoes it.
  const Bytes whole = Save(img);
  TvkGIFImage back;
  back.LoadFromStream(whole);
  EXPECT_TRUE(back.Frame(0).FInterlaced);
  EXPECT_EQ(codec::test::IndexesOf(back.Frame(0).FBitmap), codec::test::IndexesOf(b));
}

TEST(GifWriter, GraphicControlFollowsTheImageHeaderTheFrame) {
  TvkGIFImage img;
  AddRawFrame(img, TBitmap(1, 1, TPixelFormat::pf1bit));
  TGIFFrame& second = AddRawFrame(img, TBitmap(1, 1, TPixelFormat::pf1bit));
  second.FIsTransparent = true;
  second.FTransColour = 1;
  second.FUserInput = true;
  second.FDisposeMethod = TDisposeMethod::dmRestorePrevious;
  // Delay 0x0304 is written low byte first, as 04 03.
  second.FDelay = 0x0304;
  Bytes out;
  img.SaveFrameToStream(out, 0);
  EXPECT_EQ(out[4], '7');
  // After 13 header bytes and a 6-byte, 2-entry table, frame 0's block is all zeros and the
  // version is 87a.
  EXPECT_EQ(Bytes(out.begin() + 19, out.begin() + 27), Bytes({0x21, 0xF9, 4, 0x00, 0, 0, 0, 0}));
  out.clear();
  img.SaveFrameToStream(out, 1);
  EXPECT_EQ(out[4], '9');
  // Packed 0x0F is transparent (bit 0), user input (bit 1) and disposal 3 for restore-previous.
  // Then come delay 04 03 and transparent index 1.
  EXPECT_EQ(Bytes(out.begin() + 19, out.begin() + 27), Bytes({0x21, 0xF9, 4, 0x0F, 0x04, 0x03, 1, 0}));
}

TEST(GifWriter, UncompressedModeDecodesEverywhere) {
  TvkGIFImage img;
  // With FUseLZW off, the 300-wide 8-bit frame must still decode in giflib to the same indexes.
  img.FUseLZW = false;
  const TBitmap b = codec::test::RandomBitmap(300, 7, TPixelFormat::pf8bit, 256, 8);
  AddRawFrame(img, b.Clone()).FHasLCT = true;
  const auto peer = testing::DecodeWithGiflib(Save(img));
  ASSERT_TRUE(peer.ok) << peer.error;
  EXPECT_EQ(peer.frames[0].indexes, codec::test::IndexesOf(b));
}

TEST(GifWriter, FilesAreReplacedOnlyWhenComplete) {
  testing::TempDir dir;
  const std::string path = dir / "out.gif";
  testing::WriteAll(path, Bytes({1, 2, 3}));
  TvkGIFImage empty;
  EXPECT_EQ(SaveError([&] { empty.SaveToFile(path); }), "GIF contains no images.");
  // A failed save leaves the existing file's bytes as they were.
  EXPECT_EQ(testing::ReadAll(path), Bytes({1, 2, 3}));
  EXPECT_EQ(SaveError([&] { empty.SaveFrameToFile(dir / "new.gif", 0); }), "Frame index out of range.");
  // A failed frame save creates no file at all.
  EXPECT_FALSE(std::filesystem::exists(dir / "new.gif"));

  TvkGIFImage img;
  AddSizedFrame(img, 5, 5);
  img.SaveToFile(path);
  Bytes expected;
  img.SaveToStream(expected);
  // The file holds exactly the bytes SaveToStream produces.
  EXPECT_EQ(testing::ReadAll(path), expected);
  img.SaveFrameToFile(dir / "frame.gif", 0);
  TvkGIFImage back;
  back.LoadFromFile(dir / "frame.gif");
  EXPECT_EQ(back.Count(), 1);
  // Only out.gif and frame.gif remain in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporaries left
  EXPECT_EQ(back.ImageCountFromFile(path), 1);
  // A missing file to read and a missing folder to write both raise EFileError.
  EXPECT_THROW(back.LoadFromFile(dir / "missing.gif"), platform::EFileError);
  EXPECT_THROW(img.SaveToFile(dir / "no-such-folder/x.gif"), platform::EFileError);
}

}  // namespace
}  // namespace orvane::image
