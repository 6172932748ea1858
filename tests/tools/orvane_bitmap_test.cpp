// Bitmap handles in the command-line client: Bitmap("x.png") as a value and
// a handle result written > out.png or > out.bmp.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap_handles.h"
#include "support/gif_peers.h"
#include "support/photo_picture.h"

namespace {

using namespace orvane;
using platform::TBitmap;

// Puts each step in single quotes and sends standard output and error together to `log`. It
// returns the exit status, or -1 when the client did not exit normally. A step holding a single
// quote would break that quoting.
int RunOrvane(const std::vector<std::string>& steps, const std::string& log) {
  std::string cmd = "'" + std::string(ORVANE_BINARY_DIR) + "/orvane'";
  for (const std::string& s : steps) cmd += " '" + s + "'";
  const int raw = std::system((cmd + " >" + log + " 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Mean Euclidean RGB distance between `a` and a decoded GIF frame given as row-major palette
// indexes: pixel (3, 2) of a 200-wide picture reads indexes[403]. `indexes` must hold Width ×
// Height entries, and each of them must be below colours.size().
double MeanError(const TBitmap& a, const std::vector<std::uint8_t>& indexes, const std::vector<std::uint32_t>& colours) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const platform::TColor p = a.PixelColour(x, y);
      const platform::TColor q = colours[indexes[static_cast<std::size_t>(y * a.Width() + x)]];
      const double dr = platform::RedOf(p) - platform::RedOf(q), dg = platform::GreenOf(p) - platform::GreenOf(q),
                   db = platform::BlueOf(p) - platform::BlueOf(q);
      sum += std::sqrt(dr * dr + dg * dg + db * db);
    }
  return sum / (static_cast<double>(a.Width()) * a.Height());
}

TEST(OrvaneBitmap, PhotoInThroughFrameHandleOutAsGifAndPng) {
  orvane::testing::TempDir dir;
  const TBitmap photo = bench::PhotoLikePicture(200, 150);
  platform::SaveBitmapFile(photo, dir / "photo.png");
  // One client run loads the PNG into a new frame and writes it as a GIF. It then reduces to
  // ColorDepth 4 and writes again, then writes the frame itself as a PNG and as a BMP with an
  // upper-case extension.
  const int status = RunOrvane({"AddFrame", "FrameHandle(0) = Bitmap(\"" + dir / "photo.png" + "\")",
                                "GIFData > " + dir / "eight.gif", "ColorDepth = 4", "GIFData > " + dir / "four.gif",
                                "FrameHandle(0) > " + dir / "back.png", "FrameHandle(0) > " + dir / "back.BMP"},
                               dir / "log.txt");
  const std::vector<std::uint8_t> log = orvane::testing::ReadAll(dir / "log.txt");
  ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());

  // giflib decodes what we wrote; the pictures stay close to the photo.
  struct Case {
    const char* file;
    double limit;
  };
  // The 16-colour file gets a far looser bound than the 256-colour one. The largest possible error
  // is about 441.7, the distance from black to white.
  for (const Case c : {Case{"eight.gif", 6.0}, Case{"four.gif", 50.0}}) {
    const orvane::testing::PeerImage gif = orvane::testing::DecodeWithGiflib(orvane::testing::ReadAll(dir / c.file));
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 1u);
    ASSERT_EQ(gif.frames[0].width, 200);
    EXPECT_LT(MeanError(photo, gif.frames[0].indexes, gif.frames[0].colours), c.limit) << c.file;
  }
  for (const char* name : {"back.png", "back.BMP"}) {
    const TBitmap back = platform::LoadBitmapFile(dir / name);
    // ColorDepth = 4 ran before the frame was written, so both files are expected to load as 4-bit
    // pictures.
    EXPECT_EQ(back.PixelFormat(), platform::TPixelFormat::pf4bit) << name;
    EXPECT_EQ(back.Width(), 200);
  }

  // Reusing log.txt works because the shell truncates it. A missing source file must end the run
  // with status 1 and the message checked below.
  EXPECT_EQ(RunOrvane({"AddFrame", "FrameHandle(0) = Bitmap(\"" + dir / "none.png" + "\")"}, dir / "log.txt"), 1);
  const std::vector<std::uint8_t> error = orvane::testing::ReadAll(dir / "log.txt");
  EXPECT_NE(std::string(error.begin(), error.end()).find("cannot load bitmap"), std::string::npos);
}

TEST(OrvaneBitmap, JpegPhotoBecomesAFrame) {
  // Skips rather than fails without Pillow, since the JPEG can only be made through it.
  if (!orvane::testing::HavePillow()) GTEST_SKIP() << "Pillow not installed";
  orvane::testing::TempDir dir;
  const TBitmap photo = bench::PhotoLikePicture(160, 120);
  platform::SaveBitmapFile(photo, dir / "photo.png");
  // Pillow both encodes the JPEG at quality 92 and decodes it back to decoded.png, so the
  // reference carries the same JPEG losses as the file the client reads.
  ASSERT_EQ(orvane::testing::Run("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + dir / "photo.png" +
                                 "').save('" + dir / "photo.jpg" + "', quality=92); "
                                 "Image.open('" + dir / "photo.jpg" + "').save('" + dir / "decoded.png" + "')\""),
            0);
  const int status = RunOrvane({"AddFrame", "FrameHandle(0) = Bitmap(\"" + dir / "photo.jpg" + "\")",
                                "GIFData > " + dir / "photo.gif"},
                               dir / "log.txt");
  const std::vector<std::uint8_t> log = orvane::testing::ReadAll(dir / "log.txt");
  ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());
  const orvane::testing::PeerImage gif = orvane::testing::DecodeWithGiflib(orvane::testing::ReadAll(dir / "photo.gif"));
  ASSERT_TRUE(gif.ok) << gif.error;
  ASSERT_EQ(gif.frames[0].width, 160);
  ASSERT_EQ(gif.frames[0].height, 120);
  // Close to the peer's own decode of the JPEG: only the reduction to 256 colours
  // apart (JPEG noise makes that reduction dearer than for the PNG photo).
  const TBitmap decoded = platform::LoadBitmapFile(dir / "decoded.png");
  EXPECT_LT(MeanError(decoded, gif.frames[0].indexes, gif.frames[0].colours), 20.0);
}

}  // namespace
