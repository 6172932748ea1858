// Colour reduction quality against the Python imaging library's fast octree
// quantize of the same picture: our mean colour error must stay in its range.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "colour/paletted_conversion.h"
#include "support/gif_peers.h"
#include "support/photo_picture.h"
#include "support/picture_error.h"

namespace orvane::colour {
namespace {

// Skips rather than fails where Pillow cannot be run, so the comparison only counts on machines
// that have it.
TEST(QualityAgainstPillow, MeanColourErrorIsComparable) {
  if (!testing::HavePillow()) GTEST_SKIP() << "Pillow not installed";
  testing::TempDir dir;
  const TBitmap photo = bench::PhotoLikePicture(480, 270);
  {
    // Writes a binary P6 PPM: a header with width, height and maximum 255, then one red, green,
    // blue byte triple per pixel, row by row. The inner scope closes the stream so the file is
    // complete before the script opens it.
    std::ofstream ppm(dir / "photo.ppm", std::ios::binary);
    ppm << "P6\n" << photo.Width() << " " << photo.Height() << "\n255\n";
    for (int y = 0; y < photo.Height(); ++y)
      for (int x = 0; x < photo.Width(); ++x) {
        const TColor c = photo.PixelColour(x, y);
        ppm << static_cast<char>(platform::RedOf(c)) << static_cast<char>(platform::GreenOf(c))
            << static_cast<char>(platform::BlueOf(c));
      }
  }
  // For 256 and then 16 colours, the script quantizes with the fast octree method, maps back to
  // RGB and averages the per-pixel Euclidean RGB distance. Both means go space-separated into
  // errors.txt, in that order.
  const std::string script =
      "import math, sys\n"
      "from PIL import Image\n"
      "d = sys.argv[1]\n"
      "im = Image.open(d + '/photo.ppm').convert('RGB'); a = im.tobytes()\n"
      "out = []\n"
      "for n in (256, 16):\n"
      "    b = im.quantize(n, method=Image.Quantize.FASTOCTREE).convert('RGB').tobytes()\n"
      "    s = sum(math.sqrt((a[i]-b[i])**2 + (a[i+1]-b[i+1])**2 + (a[i+2]-b[i+2])**2) for i in range(0, len(a), 3))\n"
      "    out.append(s / (len(a) // 3))\n"
      "open(d + '/errors.txt', 'w').write('%f %f' % tuple(out))\n";
  std::ofstream(dir / "peer.py") << script;
  // A nonzero exit status stops the test here, before errors.txt is read.
  ASSERT_EQ(testing::Run("/usr/bin/python3 " + dir / "peer.py" + " " + dir.path().string()), 0);
  double peer256 = 0, peer16 = 0;
  std::ifstream(dir / "errors.txt") >> peer256 >> peer16;
  // The defaults stay 0 if errors.txt is missing or unparsable, so a zero here means no peer value
  // was read.
  ASSERT_GT(peer256, 0.0);

  TBitmap eight, four;
  ConvertToPaletted(photo, eight, TPixelFormat::pf8bit);
  ConvertToPaletted(photo, four, TPixelFormat::pf4bit);
  const double ours256 = orvane::testing::MeanColourError(photo, eight), ours16 = orvane::testing::MeanColourError(photo, four);
  // The bound is 1.5 times Pillow's mean plus one: a peer error of 4.0 allows ours up to just
  // under 7.0.
  EXPECT_LT(ours256, peer256 * 1.5 + 1.0) << "Pillow " << peer256;
  EXPECT_LT(ours16, peer16 * 1.5 + 1.0) << "Pillow " << peer16;
  // Puts the values in the test report, so they can be followed over runs even while the test
  // passes.
  RecordProperty("ours256", std::to_string(ours256));
  RecordProperty("pillow256", std::to_string(peer256));
  std::printf("mean colour error: ours %.2f / %.2f, Pillow %.2f / %.2f (256 / 16 colours)\n", ours256, ours16,
              peer256, peer16);
}

}  // namespace
}  // namespace orvane::colour
