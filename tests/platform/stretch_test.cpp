#include "platform/stretch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "draw/picture_fixtures.h"
#include "support/gif_peers.h"
#include "support/photo_picture.h"

namespace orvane::platform {
namespace {

// ImageMagick's -scale averages the source area under each destination
// pixel, weighting partly covered pixels by the part covered: the same
// definition, worked out independently (its 16-bit arithmetic may round a
// value the other way).
TEST(StretchHalftone, AgreesWithImageMagicksAreaAveragingScale) {
  const TBitmap picture = draw::testing::TestPicture(37, 23, 5);
  const orvane::testing::TempDir dir;
  ASSERT_TRUE(orvane::bench::WritePpm(picture, dir / "in.ppm"));
  for (auto [w, h] : {std::pair{10, 7}, std::pair{80, 50}, std::pair{37, 5}, std::pair{1, 1}, std::pair{100, 23},
                      std::pair{12, 46}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    ASSERT_EQ(orvane::testing::Run("convert " + dir / "in.ppm" + " -scale " + size + "! -depth 8 rgb:" +
                                   dir / "out.rgb"),
              0);
    const std::vector<std::uint8_t> peer = orvane::testing::ReadAll(dir / "out.rgb");
    ASSERT_EQ(peer.size(), static_cast<std::size_t>(w) * h * 3) << size;
    TBitmap ours(w, h, TPixelFormat::pf24bit);
    StretchHalftone(picture, ours);
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          const int mine = ours.ScanLine(y)[3 * x + 2 - c];  // rgb order on the peer's side
          worst = std::max(worst, std::abs(mine - peer[(static_cast<std::size_t>(y) * w + x) * 3 + c]));
        }
    EXPECT_LE(worst, 1) << size;
  }
}

TEST(StretchColourOnColour, TrueColourPixelsAreRepeatedOrDropped) {
  const TBitmap picture = draw::testing::TestPicture(5, 3, 2);
  TBitmap wide(10, 6, TPixelFormat::pf24bit), narrow(2, 1, TPixelFormat::pf24bit);
  StretchColourOnColour(picture, wide);
  StretchColourOnColour(picture, narrow);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(wide.PixelColour(x, y), picture.PixelColour(x / 2, y / 2));
  EXPECT_EQ(narrow.PixelColour(0, 0), picture.PixelColour(0, 0));
  EXPECT_EQ(narrow.PixelColour(1, 0), picture.PixelColour(2, 0));
}

}  // namespace
}  // namespace orvane::platform
