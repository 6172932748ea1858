// What loads really allocate, measured in the process by this program's own
// operator new (counting_allocator.h).
#include <gtest/gtest.h>

#include "codec/gif_builder.h"
#include "image/gif_image.h"
#include "load_memory/counting_allocator.h"
#include "platform/errors.h"
#include "platform/load_budget.h"

namespace orvane::image {
namespace {

using codec::test::GifBuilder;

// The most the load of `bytes` took beyond what was live before it, and its
// error message ("" when it loaded).
struct Measured {
  std::int64_t peak = 0;
  std::string error;
  int frames = 0;
};

Measured Load(const std::vector<std::uint8_t>& bytes) {
  Measured m;
  TvkGIFImage image;
  const std::int64_t before = orvane::testing::LiveBytes();
  orvane::testing::ResetPeak();
  try {
    image.LoadFromStream(bytes);
    m.frames = image.Count();
  } catch (const platform::Exception& e) {
    m.error = e.what();
  }
  m.peak = orvane::testing::PeakBytes() - before;
  return m;
}

// LZW data that fills `pixels` pixels of index 0 with as few bytes as the
// format allows: every code after the first is the one being defined, so
// each string is one longer than the last, and a full table repeats its
// longest string.
std::vector<std::uint8_t> DenseData(std::size_t pixels) {
  std::vector<std::uint8_t> out;
  std::uint64_t acc = 0;
  unsigned bits = 0;
  auto put = [&](unsigned code, unsigned width) {
    acc |= static_cast<std::uint64_t>(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, acc >>= 8) out.push_back(static_cast<std::uint8_t>(acc));
  };
  put(4, 3);
  put(0, 3);
  std::size_t done = 1, length = 1;
  unsigned next = 6, width = 3;
  while (done < pixels) {
    if (next < 4096) {
      put(next, width);
      ++next;
      if (next == (1u << width) && width < 12) ++width;
      ++length;
    } else {
      put(4095, 12);
    }
    done += length;
  }
  put(5, width);
  if (bits) out.push_back(static_cast<std::uint8_t>(acc));
  return out;
}

// Frames of w x h that each carry one pixel of data: what a hostile file
// looks like, sizes that cost memory and data that cannot fill them.
std::vector<std::uint8_t> Hollow(unsigned w, unsigned h, int frames, unsigned tableEntries) {
  GifBuilder b;
  const unsigned code = tableEntries == 2 ? 0 : tableEntries == 16 ? 3 : 7;
  b.Screen(w, h, 0x80 | code).Table(tableEntries);
  for (int i = 0; i < frames; ++i) b.Descriptor(0, 0, w, h, 0).Pixel();
  return b.Trailer().bytes;
}

TEST(LoadMemory, HostileFilesStayUnderTheFloor) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      // The largest frames a bitmap may have, 8-bit and 1-bit.
      {"largest 8-bit frames", Hollow(65535, 2730, 60, 256)},
      {"largest 1-bit frames", Hollow(65535, 2730, 90, 2)},
      // Frames that each fit the floor alone, many of them.
      {"many 16-megapixel frames", Hollow(4000, 4000, 60, 256)},
      {"many 1-bit 16-megapixel frames", Hollow(4000, 4000, 90, 2)},
  };
  for (const Case& c : cases) {
    const Measured m = Load(c.bytes);
    EXPECT_LT(c.bytes.size(), 2000u) << c.name;
    EXPECT_EQ(m.error, "Image too large.") << c.name;
    // The input and its gathered data, the floor, and a little bookkeeping.
    EXPECT_LT(m.peak, static_cast<std::int64_t>(platform::LoadBudgetFor(c.bytes.size()) + (1 << 20)))
        << c.name;
    EXPECT_LT(m.peak, static_cast<std::int64_t>(80) << 20) << c.name;
  }
}

TEST(LoadMemory, ALowerMaximumBoundsEveryLoad) {
  platform::SetMaxLoadBytes(8 << 20);
  const Measured m = Load(Hollow(4000, 4000, 60, 256));
  platform::SetMaxLoadBytes(0);
  EXPECT_EQ(m.error, "Image too large.");
  EXPECT_LT(m.peak, 9 << 20);
  EXPECT_GT(m.peak, 0);
}

// A complete animation whose data is as dense as LZW allows loads whole, far
// beyond the floor, and takes no more than its budget.
TEST(LoadMemory, DenseValidAnimationLoadsWithinItsBudget) {
  const unsigned w = 2000, h = 2000;
  const int frames = 30;
  const std::vector<std::uint8_t> data = DenseData(std::size_t{w} * h);
  GifBuilder b;
  b.Screen(w, h, 0xF7).Table(256);
  for (int i = 0; i < frames; ++i) b.Descriptor(0, 0, w, h, 0).Data(2, data);
  b.Trailer();
  const std::uint64_t frameBytes = std::uint64_t{w} * h;
  ASSERT_GT(frameBytes * frames, platform::kLoadFloorBytes);  // really beyond the floor
  const Measured m = Load(b.bytes);
  EXPECT_EQ(m.error, "");
  EXPECT_EQ(m.frames, frames);
  EXPECT_GT(m.peak, static_cast<std::int64_t>(frameBytes * frames));
  EXPECT_LT(m.peak, static_cast<std::int64_t>(platform::LoadBudgetFor(b.bytes.size())));
}

}  // namespace
}  // namespace orvane::image
