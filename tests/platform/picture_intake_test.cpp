// Pictures in: PNG and JPEG files from independent encoders decode to what
// Pillow sees in them, from files and from memory alike, and damaged or
// oversized pictures fail cleanly before memory is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/bitmap_files.h"
#include "platform/bitmap_handles.h"
#include "platform/errors.h"
#include "platform/load_budget.h"
#include "support/gif_peers.h"

namespace orvane::platform {
namespace {

using testing::TempDir;

// The largest difference of any channel between our decode and the peer's.
int LargestDifference(const TBitmap& ours, const std::vector<std::uint8_t>& rgb) {
  // The peer file is packed RGB with no row padding, so pixel (x, y) starts at 3 * (y * Width +
  // x).
  int worst = 0;
  for (int y = 0; y < ours.Height(); ++y)
    for (int x = 0; x < ours.Width(); ++x) {
      const TColor c = ours.PixelColour(x, y);
      const std::uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * ours.Width() + x);
      worst = std::max({worst, std::abs(RedOf(c) - p[0]), std::abs(GreenOf(c) - p[1]), std::abs(BlueOf(c) - p[2])});
    }
  return worst;
}

class PeerPictures : public ::testing::Test {
 protected:
  // The script writes each picture plus a .rgb file of the pixels the peer decodes.
  static void SetUpTestSuite() {
    if (!testing::HavePillow() || !testing::ToolExists("/usr/bin/convert")) return;
    // Held on the heap because it is static for the whole suite; TearDownTestSuite deletes it.
    dir_ = new TempDir;
    const std::string script = std::string(ORVANE_SOURCE_DIR) + "/tests/platform/fixtures/make_intake_pictures.py";
    // made_ is true only when the script exits 0, and SetUp skips every test otherwise.
    made_ = testing::Run("/usr/bin/python3 " + script + " " + dir_->path().string()) == 0;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "Pillow or ImageMagick missing";
  }
  static inline TempDir* dir_ = nullptr;
  static inline bool made_ = false;
};

TEST_F(PeerPictures, DecodeAsThePeerDoesFromFilesAndMemory) {
  struct Case {
    const char* name;
    TPixelFormat format;
    int tolerance;  // JPEG decoders may round colour conversion differently
  };
  // Every file is 67 x 41, and each case gives the pixel format the decode must produce.
  const Case cases[] = {
      {"photo.jpg", TPixelFormat::pf24bit, 2},     {"progressive.jpg", TPixelFormat::pf24bit, 2},
      {"gray.jpg", TPixelFormat::pf24bit, 2},      {"cmyk.jpg", TPixelFormat::pf24bit, 2},
      {"rgb.png", TPixelFormat::pf24bit, 0},       {"rgba.png", TPixelFormat::pf24bit, 1},
      {"la.png", TPixelFormat::pf24bit, 1},        {"p2.png", TPixelFormat::pf4bit, 0},
      {"ptrns.png", TPixelFormat::pf8bit, 1},      {"interlaced.png", TPixelFormat::pf24bit, 0},
      {"deep.png", TPixelFormat::pf24bit, 0},
  };
  for (const Case& c : cases) {
    const std::string path = *dir_ / c.name;
    const TBitmap fromFile = LoadBitmapFile(path);
    EXPECT_EQ(fromFile.Width(), 67) << c.name;
    EXPECT_EQ(fromFile.Height(), 41) << c.name;
    EXPECT_EQ(fromFile.PixelFormat(), c.format) << c.name;
    EXPECT_LE(LargestDifference(fromFile, testing::ReadAll(path + ".rgb")), c.tolerance) << c.name;

    const std::vector<std::uint8_t> bytes = testing::ReadAll(path);
    const HBITMAP handle = LoadBitmapHandleFromBytes(bytes);
    const auto fromMemory = ResolveBitmapHandle(handle);
    ASSERT_TRUE(fromMemory) << c.name;
    // Sizes match before comparing, so std::equal cannot read past the end of the memory decode.
    ASSERT_EQ(fromMemory->Stride() * fromMemory->Height(), fromFile.Stride() * fromFile.Height()) << c.name;
    EXPECT_TRUE(std::equal(fromFile.Bits(), fromFile.Bits() + fromFile.Stride() * fromFile.Height(),
                           fromMemory->Bits()))
        << c.name;
    // Releasing the handle keeps the count steady for the other tests.
    DestroyBitmapHandle(handle);
  }
}

// Camera pictures come in upright, as Pillow's exif_transpose shows them.
TEST_F(PeerPictures, JpegExifOrientationTurnsThePicture) {
  // Eight orientations in both byte orders make 16 files; orientations 5 to 8 turn the 32 x 16
  // picture to 16 x 32.
  for (int orientation = 1; orientation <= 8; ++orientation)
    for (const char* order : {"ii", "mm"}) {
      const std::string name = "orient" + std::to_string(orientation) + order + ".jpg";
      const TBitmap b = LoadBitmapFile(*dir_ / name);
      const bool sideways = orientation >= 5;
      ASSERT_EQ(b.Width(), sideways ? 16 : 32) << name;
      ASSERT_EQ(b.Height(), sideways ? 32 : 16) << name;
      EXPECT_LE(LargestDifference(b, testing::ReadAll(*dir_ / (name + ".rgb"))), 2) << name;
    }
}

TEST_F(PeerPictures, DamagedPicturesFailCleanly) {
  const std::vector<std::uint8_t> jpeg = testing::ReadAll(*dir_ / "photo.jpg");
  const std::vector<std::uint8_t> png = testing::ReadAll(*dir_ / "rgb.png");
  std::vector<std::uint8_t> flippedPng = png;
  flippedPng[png.size() / 2] ^= 0x55;  // inside the image data: its checksum fails
  // Cuts of the JPEG at 3 and 100 bytes and of the PNG at 40, the corrupted PNG, six bytes that
  // start a JPEG and stop, and a bare GIF signature.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {jpeg.begin(), jpeg.begin() + 3},    {jpeg.begin(), jpeg.begin() + 100},
      {png.begin(), png.begin() + 40},     flippedPng,
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02}, {'G', 'I', 'F', '8', '9', 'a'},
  };
  // An unchanged count after the loop shows that no failed load kept a handle.
  const std::size_t handles = BitmapHandleCount();
  for (std::size_t i = 0; i < damaged.size(); ++i)
    EXPECT_THROW(LoadBitmapHandleFromBytes(damaged[i]), EInvalidGraphic) << "case " << i;
  EXPECT_EQ(BitmapHandleCount(), handles);
}

// A header that claims 60000 x 60000 pixels is refused from the header alone.
TEST_F(PeerPictures, OversizedHeadersAreRefusedBeforeDecoding) {
  std::vector<std::uint8_t> png = testing::ReadAll(*dir_ / "rgb.png");
  // IHDR data starts at 16, after the 8-byte signature, 4-byte length and 4-byte type; 0xEA60 is
  // 60000.
  png[16] = 0, png[17] = 0, png[18] = 0xEA, png[19] = 0x60;  // IHDR width
  png[20] = 0, png[21] = 0, png[22] = 0xEA, png[23] = 0x60;  // IHDR height
  // The checksum covers the type and the 13 data bytes, 17 bytes from offset 12, and is stored
  // big-endian at 29 to 32.
  const uLong crc = crc32(0, png.data() + 12, 17);             // a valid chunk checksum again
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  std::vector<std::uint8_t> jpeg = testing::ReadAll(*dir_ / "photo.jpg");
  // Finds the FF C0 frame header; height sits at sof + 5 and width at sof + 7, after the marker,
  // length and precision.
  std::size_t sof = 2;
  while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpeg.size());
  jpeg[sof + 5] = 0xEA, jpeg[sof + 6] = 0x60, jpeg[sof + 7] = 0xEA, jpeg[sof + 8] = 0x60;
  for (const std::vector<std::uint8_t>* bytes : {&png, &jpeg}) {
    try {
      DecodePicture(*bytes, "test");
      ADD_FAILURE() << "decoded an oversized picture";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), kImageTooLarge);
    }
  }
}

// Pictures are charged to the load budget like GIFs: below the process-wide
// maximum they decode, above it they fail before their pixels are allocated.
TEST(PictureIntake, PicturesAreChargedToTheLoadBudget) {
  // The two maxima bracket 600 × 400 × 8 = 1,920,000 bytes by 4096 either way.
  const std::vector<std::uint8_t> png = EncodePng(TBitmap(600, 400, TPixelFormat::pf24bit));
  SetMaxLoadBytes(600 * 400 * 8 + 4096);
  EXPECT_EQ(DecodePicture(png, "fits").Width(), 600);
  SetMaxLoadBytes(600 * 400 * 8 - 4096);
  try {
    DecodePicture(png, "too big");
    ADD_FAILURE() << "decoded past the budget";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), kImageTooLarge);
  }
  SetMaxLoadBytes(0);
}

TEST(PictureIntake, UnknownBytesNameTheirOrigin) {
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  try {
    DecodePicture(text, "upload.dat");
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    // The origin name passed to DecodePicture must appear in the message.
    EXPECT_NE(std::string(e.what()).find("upload.dat"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace orvane::platform
