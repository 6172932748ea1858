/*
 * Tests the resampling filters and the stretch built on them. The filter table maps each filter
 * number to a name, a support radius and a kernel. BuildContributors turns a kernel and two
 * lengths into per-output lists of source indexes and weights, and ResampleStretchUsing applies a
 * kernel along the scalar or the vector path. The checks cover exact kernel values, hand-worked
 * outputs including ties, contributor-list rules, degenerate sizes, a refused empty source,
 * agreement between the paths, and hashes that must hold on every build and in any rounding mode.
 */
#include "draw/resample.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "draw/image_procs.h"
#include "picture_fixtures.h"
#include "platform/errors.h"

namespace orvane::draw {
namespace {

using namespace testing;

TEST(FilterTable, RowsHoldNameSupportAndKernel) {
  struct Row {
    int filterType;
    const char* name;
    float support;
    std::vector<std::pair<float, float>> samples;  // x, k(x)
  };
  // Kernel samples are compared exactly. Hermite at 0.25 is 2 * 0.015625 - 3 * 0.0625 + 1 =
  // 0.84375. Bell at 1 is 0.5 * (1.5 - 1)^2 = 0.125. B-Spline at 1.5 is 0.5^3 / 6 = 1/48.
  const Row rows[] = {
      {1, "Triangle", 1.0f, {{0.0f, 1.0f}, {0.5f, 0.5f}, {-0.25f, 0.75f}, {1.0f, 0.0f}, {3.0f, 0.0f}}},
      {2, "Hermite", 1.0f, {{0.0f, 1.0f}, {0.5f, 0.5f}, {-0.25f, 0.84375f}, {1.0f, 0.0f}}},
      {3, "Bell", 1.5f, {{0.0f, 0.75f}, {0.5f, 0.5f}, {-1.0f, 0.125f}, {1.5f, 0.0f}}},
      {4, "B-Spline", 2.0f,
       {{0.0f, static_cast<float>(2.0 / 3.0)}, {1.0f, static_cast<float>(1.0 / 6.0)}, {-1.5f, static_cast<float>(1.0 / 48.0)},
        {2.0f, 0.0f}}},
  };
  for (const Row& row : rows) {
    const TFilter& f = FilterFor(row.filterType);
    EXPECT_STREQ(f.Name, row.name);
    EXPECT_EQ(f.Support, row.support) << row.name;
    for (auto [x, k] : row.samples) EXPECT_EQ(f.Kernel(x), k) << row.name << " at " << x;
    // Nothing beyond the support.
    EXPECT_EQ(f.Kernel(row.support), 0.0f) << row.name;
    // Just past the negative support checks the other side of the kernel as well.
    EXPECT_EQ(f.Kernel(-row.support - 0.01f), 0.0f) << row.name;
  }
}

TBitmap Resampled(const TBitmap& source, int width, int height, int filterType,
                  TResamplePath path = TResamplePath::Vector) {
  // The copy keeps the shared source untouched. The destination is created at the target size in
  // 24-bit.
  TBitmap src = source.Clone();
  TBitmap dst(width, height, TPixelFormat::pf24bit);
  const TFilter& f = FilterFor(filterType);
  ResampleStretchUsing(path, src, dst, f.Kernel, f.Support);
  return dst;
}

TEST(ResampleStretch, TwoPixelsToThree) {
  struct Case {
    int filterType;
    std::vector<int> source, expected;
  };
  const Case cases[] = {
      // The ends sit on the source pixels; the middle samples 0.5.
      {1, {0, 200}, {0, 100, 200}},
      // Wider kernels mix in the neighbour and the mirrored neighbour even at
      // the ends: 200 * (1/6 + 1/6), 200 * (1/48 + 23/48 + 1/48), 200 * (2/3 + 1/6).
      {4, {0, 200}, {67, 104, 167}},
      // Sums of exactly 100.5 and 101.5 go to the even neighbour.
      {1, {100, 101}, {100, 100, 101}},
      {1, {101, 102}, {101, 102, 102}},
  };
  // Both paths must reach the hand-worked values, not merely agree with each other.
  for (const Case& c : cases)
    for (TResamplePath path : {TResamplePath::Scalar, TResamplePath::Vector})
      EXPECT_EQ(Blues(Resampled(GreyRow(c.source), 3, 1, c.filterType, path)), c.expected)
          << FilterFor(c.filterType).Name << (path == TResamplePath::Scalar ? " scalar" : " vector");
}

TEST(ResampleStretch, ContributorsAreNonZeroInOrderAndInsideTheSource) {
  for (int filterType = 1; filterType <= 4; ++filterType) {
    const TFilter& f = FilterFor(filterType);
    // The pairs cover a stretch from one pixel, small and very large stretches, a 3-to-1 shrink
    // and a halving.
    for (auto [src, dst] : {std::pair{1, 5}, std::pair{2, 7}, std::pair{3, 1}, std::pair{640, 320}, std::pair{7, 1000}}) {
      const TContributors list = BuildContributors(src, dst, f.Kernel, f.Support);
      // First holds offsets: output i owns entries First[i] up to First[i + 1], so there is one
      // more offset than there are outputs.
      ASSERT_EQ(list.First.size(), static_cast<std::size_t>(dst) + 1);
      for (int i = 0; i < dst; ++i) {
        ASSERT_GT(list.Count(i), 0) << f.Name << " " << src << "->" << dst << " output " << i;
        double total = 0;
        // Every entry must carry a nonzero weight and an index inside the source, even at the
        // edges.
        for (int e = list.First[static_cast<std::size_t>(i)]; e < list.First[static_cast<std::size_t>(i) + 1]; ++e) {
          EXPECT_NE(list.Weight[static_cast<std::size_t>(e)], 0.0f);
          EXPECT_GE(list.Index[static_cast<std::size_t>(e)], 0);
          EXPECT_LT(list.Index[static_cast<std::size_t>(e)], src);
          total += list.Weight[static_cast<std::size_t>(e)];
        }
        // Unwidened kernels on a shrink need not add up to 1, but never far off.
        EXPECT_NEAR(total, 1.0, 0.35) << f.Name << " " << src << "->" << dst << " output " << i;
      }
    }
  }
}

TEST(ResampleStretch, OnePixelSourceRowIsTakenByEveryOutputRow) {
  const TBitmap row = TestPicture(9, 1);
  for (int filterType = 1; filterType <= 4; ++filterType) {
    // A one-row source stretched to five rows must give five identical rows.
    const TBitmap out = Resampled(row, 9, 5, filterType);
    // Triangle and Hermite give every source pixel back at the same width;
    // Bell and B-Spline blur the row, but the same way for every output row.
    const TBitmap same = filterType <= 2 ? row.Clone() : Resampled(row, 9, 1, filterType);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Blues(out, y), Blues(same)) << FilterFor(filterType).Name << " row " << y;
  }
}

TEST(ResampleStretch, OnePixelWideOutputSamplesTheMiddle) {
  EXPECT_EQ(Blues(Resampled(GreyRow({10, 50, 90}), 1, 1, 1)), std::vector<int>{50});
  // The centre of the single output falls at 1.5, between the two middle pixels. The weights are
  // symmetric there, giving (0 + 200) / 2 = 100.
  EXPECT_EQ(Blues(Resampled(GreyRow({0, 0, 200, 200}), 1, 1, 1)), std::vector<int>{100});
}

TEST(ResampleStretch, EmptySourceIsRefusedAndDestKeepsItsSize) {
  TBitmap src(0, 4, TPixelFormat::pf24bit);
  TBitmap dst(5, 6, TPixelFormat::pf24bit);
  try {
    // A zero-width source must raise platform::Exception with this exact message and must leave
    // the destination's size as it was.
    ResampleStretch(src, dst, TriangleFilter, 1.0f);
    FAIL() << "expected a failure";
  } catch (const platform::Exception& e) {
    EXPECT_STREQ(e.what(), "Source bitmap too small");
  }
  EXPECT_EQ(dst.Width(), 5);
  EXPECT_EQ(dst.Height(), 6);
}

TEST(ResampleStretch, ScalarAndVectorPathsGiveTheSameBytes) {
  const TBitmap picture = TestPicture(53, 37, 7);
  for (int filterType = 1; filterType <= 4; ++filterType)
    for (auto [w, h] : {std::pair{106, 74}, std::pair{26, 18}, std::pair{1, 37}, std::pair{53, 1}, std::pair{17, 91},
                        std::pair{6, 5}, std::pair{200, 3}})
      EXPECT_TRUE(SamePixels(Resampled(picture, w, h, filterType, TResamplePath::Scalar),
                             Resampled(picture, w, h, filterType, TResamplePath::Vector)))
          << FilterFor(filterType).Name << " to " << w << "x" << h;
}

// The bytes of every kernel on a fixed picture, so that a change of
// compiler, word size or vector path cannot move a single value unseen.
TEST(ResampleStretch, ResultsAreTheSameOnEveryBuild) {
  const TBitmap picture = TestPicture(64, 48, 3);
  // Indexed by filter number minus one. Within each pair, the first hash is the enlargement to
  // 101x77 and the second the reduction to 30x20.
  const std::uint64_t expected[4][2] = {{0xf4ee998af96bd43bull, 0xbd87d45d0ced301bull},
                                       {0x1c37ad3b661558d5ull, 0x87d7369af474d668ull},
                                       {0x7177444cbf29e2d8ull, 0x8a495f88d044d1c9ull},
                                       {0x4f831dfad71d6ab3ull, 0x3cb19e30c5dc7b38ull}};
  for (int filterType = 1; filterType <= 4; ++filterType) {
    const std::uint64_t up = PixelHash(Resampled(picture, 101, 77, filterType));
    const std::uint64_t down = PixelHash(Resampled(picture, 30, 20, filterType));
    EXPECT_EQ(up, expected[filterType - 1][0]) << FilterFor(filterType).Name << " 0x" << std::hex << up;
    EXPECT_EQ(down, expected[filterType - 1][1]) << FilterFor(filterType).Name << " 0x" << std::hex << down;
  }
}

TEST(ResampleStretch, ThreadRoundingModeDoesNotChangeTheBytes) {
  const TBitmap picture = TestPicture(31, 29, 5);
  const TBitmap nearest = Resampled(picture, 45, 40, 3);
  const int saved = std::fegetround();
  // The mode is restored before any assertion runs, so later tests see the original rounding mode.
  // The results are compared with the run made in the default mode.
  std::fesetround(FE_UPWARD);
  const TBitmap vector = Resampled(picture, 45, 40, 3, TResamplePath::Vector);
  const TBitmap scalar = Resampled(picture, 45, 40, 3, TResamplePath::Scalar);
  std::fesetround(saved);
  EXPECT_TRUE(SamePixels(nearest, vector));
  EXPECT_TRUE(SamePixels(nearest, scalar));
}

}  // namespace
}  // namespace orvane::draw
