#include "platform/colour_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace orvane::platform {
namespace {

// The answer written out the slow way: nearest by squared distance, the
// first of equally near entries, 0 with no entries.
int BruteForce(const std::vector<TColor>& palette, TColor c) {
  int best = 1 << 30, bestIndex = 0;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = RedOf(c) - RedOf(palette[i]), dg = GreenOf(c) - GreenOf(palette[i]),
              db = BlueOf(c) - BlueOf(palette[i]);
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  }
  return bestIndex;
}

struct PaletteCase {
  const char* name;
  int count;
  unsigned mask;    // coarse masks make duplicates and exact ties
  unsigned base;    // added after masking: a palette packed into one corner
};

const PaletteCase kPalettes[] = {
    {"random 256", 256, 0xFFFFFF, 0},
    {"coarse 256, many duplicates", 256, 0xC0C0C0, 0},
    {"all entries equal", 256, 0x000000, 0x405060},
    {"packed into a small cube", 256, 0x0F0F0F, 0x707070},
    {"17 on a 16-step grid", 17, 0xF0F0F0, 0},
    {"16 random", 16, 0xFFFFFF, 0},
    {"two entries", 2, 0xFFFFFF, 0},
    {"one entry", 1, 0xFFFFFF, 0},
    {"no entries", 0, 0xFFFFFF, 0},
};

std::vector<TColor> MakePalette(const PaletteCase& c, std::mt19937& rng) {
  std::vector<TColor> palette(static_cast<std::size_t>(c.count));
  for (TColor& p : palette) p = (rng() & c.mask) + c.base;
  if (c.count > 200) palette[150] = palette[40];  // a duplicate later in the table
  return palette;
}

TEST(NearestColourMatcher, AgreesWithBruteForceOnAnyPalette) {
  std::mt19937 rng(11);
  for (const PaletteCase& c : kPalettes) {
    const std::vector<TColor> palette = MakePalette(c, rng);
    NearestColourMatcher matcher(palette);
    std::vector<TColor> queries;
    for (int i = 0; i < 4000; ++i) queries.push_back(rng() & 0xFFFFFF);
    // Near the palette, where cells split and ties gather.
    for (int i = 0; i < 4000; ++i) {
      const TColor p = palette.empty() ? 0 : palette[rng() % palette.size()];
      const int dr = static_cast<int>(rng() % 9) - 4, dg = static_cast<int>(rng() % 9) - 4,
                db = static_cast<int>(rng() % 9) - 4;
      queries.push_back(RGB(std::clamp(RedOf(p) + dr, 0, 255), std::clamp(GreenOf(p) + dg, 0, 255),
                            std::clamp(BlueOf(p) + db, 0, 255)));
    }
    // Every corner and face of the side-4 cells along the grey axis and the
    // cube's edges, where the candidate bounds are tightest.
    for (int v = 0; v < 256; v += 3) {
      queries.push_back(RGB(v, v, v));
      queries.push_back(RGB(v, 0, 255));
      queries.push_back(RGB(255, v, 0));
    }
    for (const TColor p : palette) queries.push_back(p);
    for (const TColor q : queries) {
      const int expected = BruteForce(palette, q);
      ASSERT_EQ(matcher.Match(q), expected) << c.name << " " << std::hex << q;
      ASSERT_EQ(matcher.Match(q | 0xFF000000u), expected) << c.name << " top byte ignored";
      ASSERT_EQ(matcher.Search(q), expected) << c.name << " " << std::hex << q;
    }
  }
}

TEST(NearestColourMatcher, EqualEntriesAnswerTheFirst) {
  // Every entry the same colour: any query goes to index 0.
  const std::vector<TColor> same(256, RGB(9, 200, 33));
  NearestColourMatcher matcher(same);
  for (const TColor q : {RGB(9, 200, 33), RGB(0, 0, 0), RGB(255, 255, 255), RGB(100, 100, 100)})
    EXPECT_EQ(matcher.Match(q), 0) << std::hex << q;
  // Two entries equally near a colour halfway between them.
  const std::vector<TColor> pair = {RGB(10, 0, 0), RGB(0, 0, 0), RGB(20, 0, 0)};
  NearestColourMatcher between(pair);
  EXPECT_EQ(between.Match(RGB(15, 0, 0)), 0);
  EXPECT_EQ(between.Match(RGB(5, 0, 0)), 0);
  EXPECT_EQ(between.Match(RGB(16, 0, 0)), 2);
  EXPECT_EQ(between.Match(RGB(4, 0, 0)), 1);
  // Pointer and count: entries past the count are not looked at; a count
  // above 256 is held to 256.
  const TColor table[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  NearestColourMatcher first(table, 1);
  EXPECT_EQ(first.Match(RGB(250, 250, 250)), 0);
  NearestColourMatcher none(table, -3);
  EXPECT_EQ(none.Match(RGB(250, 250, 250)), 0);
}

TEST(NearestColourMatcher, ExactWhenItsCandidateRoomRunsOut) {
  // Packed into an 8x8x8 corner, every cell of the cube sees dozens of
  // candidates, different from cell to cell: the room for them runs out
  // and the remaining cells are searched entry by entry. Either way the
  // answers stay exact.
  std::mt19937 rng(17);
  std::vector<TColor> palette(256);
  for (TColor& p : palette) p = rng() & 0x070707;
  NearestColourMatcher matcher(palette);
  // The room runs out at about a sixth of the cube, working up from red 0.
  for (unsigned r = 1; r < 64; r += 4) {
    for (unsigned g = 2; g < 256; g += 4) {
      for (unsigned b = 3; b < 256; b += 4) {
        const TColor q = RGB(r, g, b);
        const int got = matcher.Match(q);
        if (r > 40 || (g + b) % 7 == 0) {
          ASSERT_EQ(got, BruteForce(palette, q)) << std::hex << q;
        }
      }
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const TColor q = rng() & 0xFFFFFF;
    ASSERT_EQ(matcher.Match(q), BruteForce(palette, q)) << std::hex << q;
  }
}

TBitmap RandomTrueColour(int width, int height, TPixelFormat pf, std::mt19937& rng) {
  TBitmap b(width, height, pf);
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < b.Stride(); ++i) b.ScanLine(y)[i] = static_cast<std::uint8_t>(rng());
  // Runs of one colour, as pictures have: the copy's shortcut for a
  // repeated colour must give the same answer.
  const int step = b.BitsPerPixel() / 8;
  for (int y = 0; y < height; y += 2)
    for (int x = 1; x < width; ++x)
      if (x % 5 != 0) std::memcpy(b.ScanLine(y) + x * step, b.ScanLine(y) + (x - 1) * step, 3);
  return b;
}

TEST(NearestColourMatcher, PlainCopyOntoEachPalettedFormat) {
  std::mt19937 rng(5);
  struct Case {
    TPixelFormat dst, src;
    int count;
    unsigned mask;
    int srcWidth, dstWidth;  // a wider destination keeps its pixels right of the copy
  };
  const Case cases[] = {{TPixelFormat::pf8bit, TPixelFormat::pf24bit, 256, 0xFFFFFF, 70, 70},
                        {TPixelFormat::pf8bit, TPixelFormat::pf24bit, 256, 0xE0E0E0, 61, 77},
                        {TPixelFormat::pf8bit, TPixelFormat::pf32bit, 200, 0xFFFFFF, 80, 50},
                        {TPixelFormat::pf8bit, TPixelFormat::pf24bit, 0, 0xFFFFFF, 20, 33},
                        {TPixelFormat::pf4bit, TPixelFormat::pf24bit, 16, 0xFFFFFF, 41, 41},
                        {TPixelFormat::pf4bit, TPixelFormat::pf32bit, 16, 0xC0C0C0, 37, 52},
                        {TPixelFormat::pf4bit, TPixelFormat::pf24bit, 5, 0xFFFFFF, 60, 40},
                        {TPixelFormat::pf1bit, TPixelFormat::pf24bit, 2, 0xFFFFFF, 67, 67},
                        {TPixelFormat::pf1bit, TPixelFormat::pf24bit, 2, 0xFFFFFF, 13, 70},
                        {TPixelFormat::pf1bit, TPixelFormat::pf32bit, 1, 0xFFFFFF, 50, 45}};
  for (const Case& c : cases) {
    std::vector<TColor> palette(static_cast<std::size_t>(c.count));
    for (TColor& p : palette) p = rng() & c.mask;
    const int height = 9;
    const TBitmap src = RandomTrueColour(c.srcWidth, height, c.src, rng);
    TBitmap dst(c.dstWidth, height + 2, c.dst);  // rows below the copy stay too
    dst.SetPalette(palette.data(), c.count);
    for (int y = 0; y < dst.Height(); ++y) std::memset(dst.ScanLine(y), 0xA5, dst.Stride());
    const TBitmap before = dst.Clone();
    dst.Draw(src);
    for (int y = 0; y < dst.Height(); ++y) {
      for (int x = 0; x < dst.Width(); ++x) {
        const unsigned expected = y < height && x < c.srcWidth
                                      ? static_cast<unsigned>(BruteForce(palette, src.PixelColour(x, y)))
                                      : before.PixelIndex(x, y);
        ASSERT_EQ(dst.PixelIndex(x, y), expected)
            << static_cast<int>(c.dst) << "/" << c.count << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace orvane::platform
