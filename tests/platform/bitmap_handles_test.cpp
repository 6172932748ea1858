/*
 * Tests for the shared bitmap handle table and for the PNG and BMP file code that loads and saves
 * through it. Sample builds a fixed picture in any pixel format, and ExpectSamePicture compares
 * two bitmaps by colour rather than by stored bytes, so pictures in different formats can be
 * compared. The handle tests check that create, resolve, take and destroy leave the table count
 * where it started, and that threads creating at once never get the same live handle. The file
 * tests round-trip through a temporary directory, check results against Pillow run as a Python
 * subprocess when it is installed, and feed damaged, oversized or crafted bytes to the decoders,
 * expecting particular exceptions.
 */
#include "platform/bitmap_handles.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "support/gif_peers.h"

namespace orvane::platform {
namespace {

using testing::TempDir;

// The default 13 x 7 size has an odd width, so rows need padding and the packed formats end
// partway through a byte.
TBitmap Sample(TPixelFormat pf, int width = 13, int height = 7) {
  TBitmap b(width, height, pf);
  if (IsPaletted(pf)) {
    std::vector<TColor> palette;
    // The table has one entry per possible index, 1 << bpp: two for 1-bit and 256 for 8-bit. Entry
    // i is RGB(i*37 mod 256, i*11 mod 256, 255-i), so neighbouring entries differ in every
    // channel.
    for (int i = 0; i < (1 << b.BitsPerPixel()); ++i) palette.push_back(RGB(i * 37 % 256, i * 11 % 256, 255 - i));
    b.SetPalette(palette.data(), static_cast<int>(palette.size()));
    // Index (x*3 + y) modulo the table size, so every entry gets used and the pattern changes
    // along both axes.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) b.SetPixelIndex(x, y, static_cast<unsigned>(x * 3 + y) % palette.size());
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Steps BitsPerPixel/8 bytes per pixel, so a 32-bit pixel is 4 bytes wide and its fourth
        // byte is left unset.
        std::uint8_t* p = b.ScanLine(y) + x * (b.BitsPerPixel() / 8);
        // Pixels are stored blue first, so this byte is blue, the next is green and p[2] is red.
        // At x=12, y=6 that gives blue 240, green 180 and red 18.
        p[0] = static_cast<std::uint8_t>(x * 20);
        p[1] = static_cast<std::uint8_t>(y * 30);
        p[2] = static_cast<std::uint8_t>(x + y);
      }
  }
  return b;
}

// Compares PixelColour, not indexes or raw bytes, so a 32-bit source can be checked against the
// 24-bit picture it loads back as.
void ExpectSamePicture(const TBitmap& a, const TBitmap& b, const std::string& what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.PixelColour(x, y), b.PixelColour(x, y)) << what << " " << x << "," << y;
}

TEST(BitmapHandles, CreateResolveTakeDestroy) {
  // Starts from the current count rather than zero, because other tests may leave handles in the
  // table.
  const std::size_t before = BitmapHandleCount();
  const HBITMAP a = CreateBitmapHandle(Sample(TPixelFormat::pf8bit));
  const HBITMAP b = CreateBitmapHandle(Sample(TPixelFormat::pf24bit));
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(ResolveBitmapHandle(a));
  EXPECT_EQ(ResolveBitmapHandle(a)->PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_FALSE(ResolveBitmapHandle(0));
  // Assumes a + 1 is not a live handle; only the two handles made above are known to exist.
  EXPECT_FALSE(ResolveBitmapHandle(a + 1));
  // Take removes the entry and hands the bitmap back by value, so a resolve or take that follows
  // must fail.
  const std::optional<TBitmap> taken = TakeBitmapHandle(a);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Width(), 13);
  EXPECT_FALSE(ResolveBitmapHandle(a));
  EXPECT_FALSE(TakeBitmapHandle(a));  // gone: no bitmap
  EXPECT_FALSE(TakeBitmapHandle(0));
  EXPECT_TRUE(DestroyBitmapHandle(b));
  // A second destroy of the same handle reports false instead of failing, and so does handle 0.
  EXPECT_FALSE(DestroyBitmapHandle(b));
  EXPECT_FALSE(DestroyBitmapHandle(0));
  EXPECT_EQ(BitmapHandleCount(), before);
}

// Four threads each create 200 handles and destroy every third one at once (i = 0, 3, ..., 198, so
// 67 of them), leaving 133 live handles each and 532 in total.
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
      // A handle seen twice would mean two threads got the same live handle. Destroyed handles
      // were popped from the lists, so a handle that was reused after being freed is not counted.
      EXPECT_TRUE(all.insert(h).second);
      EXPECT_TRUE(ResolveBitmapHandle(h));
    }
  // Frees every handle left so the count stays balanced for later tests.
  for (const HBITMAP h : all) DestroyBitmapHandle(h);
}

TEST(BitmapFiles, RoundTripsKeepFormatAndPixels) {
  TempDir dir;
  for (const TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf24bit}) {
    // The upper-case ".BMP" must still be recognised, since an unknown extension makes saving
    // throw, as the ".jpg" case below shows.
    for (const char* name : {"a.png", "b.BMP"}) {
      const TBitmap original = Sample(pf);
      // A clone goes into the handle so that original stays available for the pixel comparison.
      const HBITMAP h = CreateBitmapHandle(original.Clone());
      SaveBitmapHandle(h, dir / name);
      // The handle is destroyed before loading, so the loaded picture can only come from the file.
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
  // The fourth byte of each 32-bit pixel is never set by Sample and is dropped, so only the three
  // colour channels are compared.
  SaveBitmapFile(wide, dir / "c.bmp");
  const TBitmap back = LoadBitmapFile(dir / "c.bmp");
  EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf24bit);
  ExpectSamePicture(back, wide, "32-bit");
}

TEST(BitmapFiles, PeerReadsWhatWeWriteAndAlphaComesInOverWhite) {
  // Skips rather than fails where Python has no Pillow, because the expected values come only from
  // Pillow.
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
  // The directory path is passed as argv[1], and every file the script reads or writes lives in
  // it.
  ASSERT_EQ(testing::Run("/usr/bin/python3 " + dir / "peer.py" + " " + dir.path().string()), 0);
  const std::vector<std::uint8_t> text = testing::ReadAll(dir / "pix.txt");
  const TBitmap rgb = Sample(TPixelFormat::pf24bit), pal = Sample(TPixelFormat::pf8bit);
  // Formats a colour the way Python prints an (r, g, b) tuple, so the two sides can be compared as
  // text.
  auto triple = [](TColor c) {
    return "(" + std::to_string(RedOf(c)) + ", " + std::to_string(GreenOf(c)) + ", " + std::to_string(BlueOf(c)) + ")";
  };
  // Pillow reports b.mode after its own convert('RGB'), so the trailing " RGB" only confirms that
  // the script ran to the end.
  EXPECT_EQ(std::string(text.begin(), text.end()), triple(rgb.PixelColour(5, 3)) + " " + triple(pal.PixelColour(5, 3)) + " RGB");

  const TBitmap alpha = LoadBitmapFile(dir / "alpha.png");
  EXPECT_EQ(alpha.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(alpha.PixelColour(0, 0), RGB(255, 0, 0));
  // A fully transparent red pixel shows as white, so alpha is composited over white and the hidden
  // colour is ignored.
  EXPECT_EQ(alpha.PixelColour(1, 0), RGB(255, 255, 255));
  // Black at alpha 128 over white gives about 255 * (1 - 128/255) = 127; the margin of 2 allows
  // for rounding.
  EXPECT_NEAR(RedOf(alpha.PixelColour(2, 0)), 127, 2);  // half black over white
  const TBitmap peer = LoadBitmapFile(dir / "peer.bmp");
  // Reads the far corner of a BMP written by another program, which checks row order as well as
  // channel order.
  EXPECT_EQ(peer.PixelColour(3, 2), RGB(10, 20, 30));
}

TEST(BitmapFiles, DamagedOrForeignFilesFailCleanly) {
  TempDir dir;
  // 40 x 40 pictures make the files long enough that the truncations below cut into pixel data
  // rather than only the headers.
  const std::vector<std::uint8_t> png = EncodePng(Sample(TPixelFormat::pf24bit, 40, 40));
  const std::vector<std::uint8_t> bmp = EncodeBmp(Sample(TPixelFormat::pf8bit, 40, 40));
  std::vector<std::uint8_t> hugeBmp = bmp;
  // The BMP width field is little-endian at offset 18, so byte 21 is its top byte; 0x7F there
  // keeps the width positive but far larger than the file's pixel data.
  hugeBmp[18] = 0xFF;  // width 0x...FF: far beyond the file's bytes
  hugeBmp[21] = 0x7F;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The PNG is cut to 60 bytes and the BMP to 300; both stop before their pixel data ends.
  const Case cases[] = {{"short.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 60)},
                        {"short.bmp", std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 300)},
                        {"huge.bmp", hugeBmp},
                        {"text.png", {'h', 'e', 'l', 'l', 'o'}}};
  for (const Case& c : cases) {
    testing::WriteAll(dir / c.name, c.bytes);
    // All four broken inputs must raise EInvalidGraphic, not crash or return a partial bitmap.
    EXPECT_THROW(LoadBitmapFile(dir / c.name), EInvalidGraphic) << c.name;
  }
  // A missing file is a file error, kept apart from a file whose contents are bad.
  EXPECT_THROW(LoadBitmapFile(dir / "missing.png"), EFileError);
  EXPECT_THROW(SaveBitmapFile(Sample(TPixelFormat::pf8bit), dir / "x.jpg"), EInvalidGraphic);
  // Handle 0 never names a bitmap, so saving it throws instead of writing a file.
  EXPECT_THROW(SaveBitmapHandle(0, dir / "x.png"), EInvalidGraphic);
}

}  // namespace
}  // namespace orvane::platform

namespace orvane::platform {
namespace {

// A PNG chunk with its length and CRC.
std::vector<std::uint8_t> Chunk(const char* type, const std::vector<std::uint8_t>& data, std::uint32_t claimed) {
  // The length field is written big-endian from claimed, not from data.size(), so a chunk can
  // state a length its bytes do not have.
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(claimed >> 24), static_cast<std::uint8_t>(claimed >> 16),
                                   static_cast<std::uint8_t>(claimed >> 8), static_cast<std::uint8_t>(claimed)};
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The PNG CRC covers the four type bytes and then the data, not the length; the inner crc32
  // hashes the type and the outer one carries on over the data.
  const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(::crc32(0, out.data() + 4, 4), data.data(),
                                                               static_cast<uInt>(data.size())));
  out.insert(out.end(), {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                         static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
  return out;
}

// `png` with `chunk` inserted right after IHDR (at byte 33), or before IEND.
std::vector<std::uint8_t> WithChunk(std::vector<std::uint8_t> png, const std::vector<std::uint8_t>& chunk,
                                    bool afterImage = false) {
  // The PNG signature (8 bytes) and the IHDR chunk (4 length, 4 type, 13 data, 4 CRC) end at byte
  // 33. The empty IEND chunk is the last 12 bytes, so end() - 12 puts the chunk just before it.
  png.insert(afterImage ? png.end() - 12 : png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

// `png` with its header claiming another size.
std::vector<std::uint8_t> Claiming(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  // Copies the 13 IHDR data bytes, which start after the 8-byte signature and the 8-byte chunk
  // header.
  std::vector<std::uint8_t> ihdr(png.begin() + 16, png.begin() + 29);
  for (int i = 0; i < 4; ++i) {
    // Width and height are the first two big-endian 32-bit fields of IHDR; the other five bytes
    // are kept as they were.
    ihdr[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    ihdr[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  const std::vector<std::uint8_t> chunk = Chunk("IHDR", ihdr, 13);
  // The rebuilt IHDR has the same length as the old one, so it overwrites it in place from byte 8
  // with a valid CRC, and only the stated size is false.
  std::copy(chunk.begin(), chunk.end(), png.begin() + 8);
  return png;
}

// No chunk makes the decoder allocate what the file cannot hold: chunks the
// picture does not need are skipped unread, and the picture is charged to
// the load budget before its rows exist.
TEST(BitmapFiles, PngLimitsComeFromTheLoadBudget) {
  // A 4 x 3 picture, so any case that loads can be checked by its width of 4.
  const std::vector<std::uint8_t> png = EncodePng(Sample(TPixelFormat::pf24bit, 4, 3));
  std::vector<std::uint8_t> text(40, 'x');
  std::vector<std::uint8_t> bomb(1 << 16, 0);  // stands for compressed text: never inflated
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;  // "" when it loads; "PNG error:" stands for any damage report
  };
  // 'abCd' starts with a lower-case letter, which the PNG standard uses to mark a chunk as
  // optional, so it is skipped like the text chunks. The zTXt case states its true length of 65536
  // bytes, so it must load, being skipped rather than inflated.
  const Case cases[] = {
      {"text chunk claiming 2 GB", WithChunk(png, Chunk("tEXt", text, 0x7FFFFFF0)), "PNG error:"},
      {"unknown chunk claiming 2 GB", WithChunk(png, Chunk("abCd", text, 0x7FFFFFF0)), "PNG error:"},
      {"text chunk claiming more than the file", WithChunk(png, Chunk("tEXt", text, 1 << 20)), "PNG error:"},
      {"text before and after the image", WithChunk(WithChunk(png, Chunk("tEXt", text, 40)), Chunk("zTXt", bomb, 1 << 16), true), ""},
      {"beyond the bitmap limit", Claiming(png, 100000, 100000), "Image too large."},
      {"within the bitmap limit, beyond the budget", Claiming(png, 10000, 10000), "Image too large."},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      const TBitmap b = DecodePng(c.bytes);
      // Reached only if decoding succeeds; error then stays empty, which fails any case that
      // expected an error.
      EXPECT_EQ(b.Width(), 4) << c.name;
    } catch (const Exception& e) {
      error = e.what();
    }
    // rfind(prefix, 0) == 0 is a starts-with test, so any message that begins with "PNG error:"
    // passes.
    if (c.error == "PNG error:")
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    else
      EXPECT_EQ(error, c.error) << c.name;
  }
}

// Every colour type comes in as Pillow shows it, transparency over white.
TEST(BitmapFiles, PngColourTypesAgreeWithPillow) {
  // Needs Pillow for the expected colours; without it the test is skipped.
  if (!testing::HavePillow()) GTEST_SKIP() << "Pillow not installed";
  TempDir dir;
  const std::string script =
      "from PIL import Image\n"
      "import sys\n"
      "d = sys.argv[1]\n"
      "base = Image.new('RGBA', (7, 5))\n"
      "for y in range(5):\n"
      "    for x in range(7):\n"
      "        base.putpixel((x, y), (37 * x % 256, 51 * y % 256, (x * y * 29) % 256, (x * 40 + y * 20) % 256))\n"
      "kinds = {'rgb': base.convert('RGB'), 'rgba': base, 'l': base.convert('L'), 'la': base.convert('LA'),\n"
      "         'one': base.convert('1'), 'p': base.convert('RGB').convert('P', palette=Image.ADAPTIVE, colors=12)}\n"
      "p = kinds['p'].copy(); p.info['transparency'] = 3; kinds['ptrns'] = p\n"
      "out = []\n"
      "for name, im in kinds.items():\n"
      "    im.save(d + '/' + name + '.png', **({'transparency': 3} if name == 'ptrns' else {}))\n"
      "    rgba = Image.open(d + '/' + name + '.png').convert('RGBA')\n"
      "    white = Image.new('RGBA', rgba.size, (255, 255, 255, 255))\n"
      "    flat = Image.alpha_composite(white, rgba).convert('RGB')\n"
      "    out.append(name + ' ' + ' '.join('%d,%d,%d' % flat.getpixel((x, y)) for y in range(5) for x in range(7)))\n"
      "open(d + '/expected.txt', 'w').write('\\n'.join(out))\n";
  testing::WriteAll(dir / "peer.py", std::vector<std::uint8_t>(script.begin(), script.end()));
  // The script writes one line per colour type: the name, then 35 "r,g,b" triples in row order,
  // each the pixel composited over white.
  ASSERT_EQ(testing::Run("/usr/bin/python3 " + dir / "peer.py" + " " + dir.path().string()), 0);
  const std::vector<std::uint8_t> raw = testing::ReadAll(dir / "expected.txt");
  std::istringstream lines(std::string(raw.begin(), raw.end()));
  std::string line;
  int kinds = 0;
  // Each line names the PNG to load, so every colour type the script saved is loaded back here.
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    const TBitmap b = LoadBitmapFile(dir / (name + ".png"));
    ++kinds;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        std::string rgb;
        fields >> rgb;
        unsigned r = 0, g = 0, bl = 0;
        // If a triple fails to parse, r, g and bl stay 0, and the near-comparisons below then fail
        // for any pixel that is not black.
        std::sscanf(rgb.c_str(), "%u,%u,%u", &r, &g, &bl);
        const TColor got = b.PixelColour(x, y);
        // Pillow rounds the composite its own way: one step apart at most.
        EXPECT_NEAR(RedOf(got), r, 1) << name << " " << x << "," << y;
        EXPECT_NEAR(GreenOf(got), g, 1) << name << " " << x << "," << y;
        EXPECT_NEAR(BlueOf(got), bl, 1) << name << " " << x << "," << y;
      }
  }
  // Seven lines mean rgb, rgba, l, la, one, p and ptrns were all compared.
  EXPECT_EQ(kinds, 7);
}

}  // namespace
}  // namespace orvane::platform
