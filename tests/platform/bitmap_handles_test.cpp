#include "platform/bitmap_handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "support/gif_peers.h"

namespace orvane::platform {
namespace {

using testing::TempDir;

TBitmap Sample(TPixelFormat pf, int width = 13, int height = 7) {
  TBitmap b(width, height, pf);
  if (IsPaletted(pf)) {
    std::vector<TColor> palette;
    for (int i = 0; i < (1 << b.BitsPerPixel()); ++i) palette.push_back(RGB(i * 37 % 256, i * 11 % 256, 255 - i));
    b.SetPalette(palette.data(), static_cast<int>(palette.size()));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) b.SetPixelIndex(x, y, static_cast<unsigned>(x * 3 + y) % palette.size());
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = b.ScanLine(y) + x * (b.BitsPerPixel() / 8);
        p[0] = static_cast<std::uint8_t>(x * 20);
        p[1] = static_cast<std::uint8_t>(y * 30);
        p[2] = static_cast<std::uint8_t>(x + y);
      }
  }
  return b;
}

void ExpectSamePicture(const TBitmap& a, const TBitmap& b, const std::string& what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.PixelColour(x, y), b.PixelColour(x, y)) << what << " " << x << "," << y;
}

TEST(BitmapHandles, CreateResolveTakeDestroy) {
  const std::size_t before = BitmapHandleCount();
  const HBITMAP a = CreateBitmapHandle(Sample(TPixelFormat::pf8bit));
  const HBITMAP b = CreateBitmapHandle(Sample(TPixelFormat::pf24bit));
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(ResolveBitmapHandle(a));
  EXPECT_EQ(ResolveBitmapHandle(a)->PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_FALSE(ResolveBitmapHandle(0));
  EXPECT_FALSE(ResolveBitmapHandle(a + 1));
  const TBitmap taken = TakeBitmapHandle(a);
  EXPECT_EQ(taken.Width(), 13);
  EXPECT_FALSE(ResolveBitmapHandle(a));
  EXPECT_TRUE(TakeBitmapHandle(a).Empty());  // gone: no bitmap
  EXPECT_TRUE(TakeBitmapHandle(0).Empty());
  EXPECT_TRUE(DestroyBitmapHandle(b));
  EXPECT_FALSE(DestroyBitmapHandle(b));
  EXPECT_FALSE(DestroyBitmapHandle(0));
  EXPECT_EQ(BitmapHandleCount(), before);
}

TEST(BitmapHandles, ThreadsGetDistinctHandles) {
  std::vector<std::vector<HBITMAP>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made)
    threads.emplace_back([&list] {
      for (int i = 0; i < 200; ++i) {
        list.push_back(CreateBitmapHandle(TBitmap(2, 2, TPixelFormat::pf8bit)));
        if (i % 3 == 0) {
          EXPECT_TRUE(DestroyBitmapHandle(list.back()));
          list.pop_back();
        }
      }
    });
  for (auto& t : threads) t.join();
  std::set<HBITMAP> all;
  for (const auto& list : made)
    for (const HBITMAP h : list) {
      EXPECT_TRUE(all.insert(h).second);
      EXPECT_TRUE(ResolveBitmapHandle(h));
    }
  for (const HBITMAP h : all) DestroyBitmapHandle(h);
}

TEST(BitmapFiles, RoundTripsKeepFormatAndPixels) {
  TempDir dir;
  for (const TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf24bit}) {
    for (const char* name : {"a.png", "b.BMP"}) {
      const TBitmap original = Sample(pf);
      const HBITMAP h = CreateBitmapHandle(original.Clone());
      SaveBitmapHandle(h, dir / name);
      DestroyBitmapHandle(h);
      const HBITMAP loaded = LoadBitmapHandle(dir / name);
      const auto bitmap = ResolveBitmapHandle(loaded);
      ASSERT_TRUE(bitmap);
      EXPECT_EQ(bitmap->PixelFormat(), pf) << name;
      ExpectSamePicture(*bitmap, original, name);
      DestroyBitmapHandle(loaded);
    }
  }
  // 32-bit bitmaps are written as 24-bit pictures.
  const TBitmap wide = Sample(TPixelFormat::pf32bit);
  SaveBitmapFile(wide, dir / "c.bmp");
  const TBitmap back = LoadBitmapFile(dir / "c.bmp");
  EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf24bit);
  ExpectSamePicture(back, wide, "32-bit");
}

TEST(BitmapFiles, PeerReadsWhatWeWriteAndAlphaComesInOverWhite) {
  if (!testing::HavePillow()) GTEST_SKIP() << "Pillow not installed";
  TempDir dir;
  SaveBitmapFile(Sample(TPixelFormat::pf24bit), dir / "ours.png");
  SaveBitmapFile(Sample(TPixelFormat::pf8bit), dir / "ours.bmp");
  // Pillow reads our files, and writes an RGBA PNG and a top-down-free BMP.
  const std::string script =
      "from PIL import Image\n"
      "import sys\n"
      "d = sys.argv[1]\n"
      "a = Image.open(d + '/ours.png').convert('RGB'); b = Image.open(d + '/ours.bmp').convert('RGB')\n"
      "open(d + '/pix.txt', 'w').write('%s %s %s' % (a.getpixel((5, 3)), b.getpixel((5, 3)), b.mode))\n"
      "im = Image.new('RGBA', (3, 1)); im.putpixel((0, 0), (255, 0, 0, 255)); im.putpixel((1, 0), (255, 0, 0, 0))\n"
      "im.putpixel((2, 0), (0, 0, 0, 128)); im.save(d + '/alpha.png')\n"
      "Image.new('RGB', (4, 3), (10, 20, 30)).save(d + '/peer.bmp')\n";
  testing::WriteAll(dir / "peer.py", std::vector<std::uint8_t>(script.begin(), script.end()));
  ASSERT_EQ(testing::Run("/usr/bin/python3 " + dir / "peer.py" + " " + dir.path().string()), 0);
  const std::vector<std::uint8_t> text = testing::ReadAll(dir / "pix.txt");
  const TBitmap rgb = Sample(TPixelFormat::pf24bit), pal = Sample(TPixelFormat::pf8bit);
  auto triple = [](TColor c) {
    return "(" + std::to_string(RedOf(c)) + ", " + std::to_string(GreenOf(c)) + ", " + std::to_string(BlueOf(c)) + ")";
  };
  EXPECT_EQ(std::string(text.begin(), text.end()), triple(rgb.PixelColour(5, 3)) + " " + triple(pal.PixelColour(5, 3)) + " RGB");

  const TBitmap alpha = LoadBitmapFile(dir / "alpha.png");
  EXPECT_EQ(alpha.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(alpha.PixelColour(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(alpha.PixelColour(1, 0), RGB(255, 255, 255));
  EXPECT_NEAR(RedOf(alpha.PixelColour(2, 0)), 127, 2);  // half black over white
  const TBitmap peer = LoadBitmapFile(dir / "peer.bmp");
  EXPECT_EQ(peer.PixelColour(3, 2), RGB(10, 20, 30));
}

TEST(BitmapFiles, DamagedOrForeignFilesFailCleanly) {
  TempDir dir;
  const std::vector<std::uint8_t> png = EncodePng(Sample(TPixelFormat::pf24bit, 40, 40));
  const std::vector<std::uint8_t> bmp = EncodeBmp(Sample(TPixelFormat::pf8bit, 40, 40));
  std::vector<std::uint8_t> hugeBmp = bmp;
  hugeBmp[18] = 0xFF;  // width 0x...FF: far beyond the file's bytes
  hugeBmp[21] = 0x7F;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"short.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 60)},
                        {"short.bmp", std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 300)},
                        {"huge.bmp", hugeBmp},
                        {"text.png", {'h', 'e', 'l', 'l', 'o'}}};
  for (const Case& c : cases) {
    testing::WriteAll(dir / c.name, c.bytes);
    EXPECT_THROW(LoadBitmapFile(dir / c.name), EInvalidGraphic) << c.name;
  }
  EXPECT_THROW(LoadBitmapFile(dir / "missing.png"), EFileError);
  EXPECT_THROW(SaveBitmapFile(Sample(TPixelFormat::pf8bit), dir / "x.jpg"), EInvalidGraphic);
  EXPECT_THROW(SaveBitmapHandle(0, dir / "x.png"), EInvalidGraphic);
}

}  // namespace
}  // namespace orvane::platform
