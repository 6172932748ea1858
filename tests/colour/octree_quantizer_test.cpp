/*
 * Checks the octree colour quantizer, table for table, against PlainOctree, a direct reference
 * tree. Inputs are noise, smooth ramps, photo-like pictures and paletted sources. Quantize runs
 * TColorQuantizer and copies its first ColorCount entries. Plain feeds every pixel through the
 * reference, bottom row first by default, and collects its leaves in tree order. Further tests pin
 * the row order, averages with halves rounded to even, the colour limit, inputs that add nothing,
 * and the assertion texts for out-of-range depth and bitmap size.
 */
#include "colour/octree_quantizer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "platform/assertion.h"
#include "support/photo_picture.h"

namespace orvane::colour {
namespace {

using platform::TBitmap;
using platform::TPixelFormat;

// The quantizer as plainly as it can be written: one heap node per tree
// node, a walk from the root for every pixel, and the rows in a chosen
// order. The library's shortcuts must give exactly its tables.
class PlainOctree {
 public:
  // maxColors caps the leaf count; colorBits is the depth at which new nodes are made leaves.
  PlainOctree(int maxColors, int colorBits) : max_(maxColors), bits_(colorBits) {}

  // Descends from the root choosing child (red bit << 2) | (green bit << 1) | blue bit at bit 7 -
  // level; at level 0, red 0x80, green 0, blue 0x80 pick child 5. It stops at the first leaf,
  // which sits at depth colorBits or is a node reduced earlier. Reduction runs after the pixel is
  // added, so the limit holds again before the next pixel.
  void Add(unsigned r, unsigned g, unsigned b) {
    Node* node = Walk(root_, 0);
    int level = 0;
    while (!node->leaf) {
      const unsigned shift = 7u - static_cast<unsigned>(level);
      const unsigned i = (((r >> shift) & 1u) << 2) | (((g >> shift) & 1u) << 1) | ((b >> shift) & 1u);
      ++level;
      node = Walk(node->child[i], level);
    }
    ++node->count;
    node->red += r;
    node->green += g;
    node->blue += b;
    while (leaves_ > max_) Reduce();
  }

  std::vector<std::array<int, 3>> Table() const {
    std::vector<std::array<int, 3>> out;
    Collect(root_.get(), out);
    return out;
  }

 private:
  // count and the channel sums hold every pixel that reached this node as a leaf or was merged in
  // from its children; next chains the inner nodes of one level for reduction.
  struct Node {
    bool leaf = false;
    long long count = 0, red = 0, green = 0, blue = 0;
    Node* next = nullptr;
    std::unique_ptr<Node> child[8];
  };

  // Creates the node on first visit. At depth bits_ it becomes a leaf and is counted; otherwise it
  // is pushed on the front of its level's list, so each list's head is the newest inner node of
  // that level.
  Node* Walk(std::unique_ptr<Node>& ref, int level) {
    if (!ref) {
      ref = std::make_unique<Node>();
      if (level == bits_) {
        ref->leaf = true;
        ++leaves_;
      } else {
        ref->next = heads_[level];
        heads_[level] = ref.get();
      }
    }
    return ref.get();
  }

  // Picks the deepest level below bits_ whose list is not empty, stopping at level 0, and merges
  // that list's head, the newest node. Deeper lists are empty, so its children are all leaves.
  // Their sums move into it and it becomes one leaf, so three children cut leaves_ by two.
  void Reduce() {
    int level = bits_ - 1;
    while (level > 0 && heads_[level] == nullptr) --level;
    Node* node = heads_[level];
    heads_[level] = node->next;
    int children = 0;
    for (auto& c : node->child) {
      if (!c) continue;
      node->red += c->red;
      node->green += c->green;
      node->blue += c->blue;
      node->count += c->count;
      c.reset();
      ++children;
    }
    node->leaf = true;
    leaves_ -= children - 1;
  }

  // Divides with halves rounded to even. Sum 3 over count 2 gives q 1, with twice the remainder
  // equal to the count and q odd, so 2. Sum 5 stays 2, and sum 7 gives 4.
  static int Round(long long sum, long long count) {
    long long q = sum / count, twice = 2 * (sum % count);
    if (twice > count || (twice == count && (q & 1))) ++q;
    return static_cast<int>(q);
  }

  // Depth-first in child index order, so entries come out in tree order, the order in which the
  // quantizer's table is compared.
  static void Collect(const Node* node, std::vector<std::array<int, 3>>& out) {
    if (node == nullptr) return;
    if (node->leaf) {
      out.push_back({Round(node->red, node->count), Round(node->green, node->count),
                     Round(node->blue, node->count)});
      return;
    }
    for (const auto& c : node->child) Collect(c.get(), out);
  }

  int max_, bits_, leaves_ = 0;
  std::unique_ptr<Node> root_;
  // One list head per level; a colorBits of 8 uses levels 0 to 7.
  Node* heads_[8] = {};
};

std::vector<std::array<int, 3>> Quantize(const TBitmap& bitmap, int maxColors, int colorBits) {
  TColorQuantizer quantizer(maxColors, colorBits);
  quantizer.ProcessImage(bitmap);
  TRGBQuadArray table{};
  quantizer.GetColorTable(table);
  std::vector<std::array<int, 3>> out;
  for (int i = 0; i < quantizer.ColorCount(); ++i)
    out.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
  return out;
}

// With bottomFirst, k = 0 reads row Height - 1, the order the quantizer must match.
std::vector<std::array<int, 3>> Plain(const TBitmap& bitmap, int maxColors, int colorBits,
                                      bool bottomFirst = true) {
  PlainOctree tree(maxColors, colorBits);
  for (int k = 0; k < bitmap.Height(); ++k) {
    const int y = bottomFirst ? bitmap.Height() - 1 - k : k;
    for (int x = 0; x < bitmap.Width(); ++x) {
      const platform::TColor c = bitmap.PixelColour(x, y);
      tree.Add(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
    }
  }
  return tree.Table();
}

// For paletted formats a random palette of 2^bpp colours is set first. Then every byte of every
// stride, padding included, gets a random value ANDed with mask, so mask 0xC0 keeps only the top
// two bits and yields few colours.
TBitmap Noise(int width, int height, TPixelFormat pf, unsigned seed, unsigned mask = 0xFF) {
  std::mt19937 rng(seed);
  TBitmap bitmap(width, height, pf);
  if (platform::IsPaletted(pf)) {
    std::vector<platform::TColor> palette(static_cast<std::size_t>(1 << bitmap.BitsPerPixel()));
    for (auto& c : palette) c = rng() & 0xFFFFFF;
    bitmap.SetPalette(palette.data(), static_cast<int>(palette.size()));
  }
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < bitmap.Stride(); ++i) bitmap.ScanLine(y)[i] = static_cast<std::uint8_t>(rng() & mask);
  return bitmap;
}

// Smooth ramps with a little noise: the tree settles the way it does on
// photographs, with leaves at several depths and many reductions.
TBitmap Ramps(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  TBitmap bitmap(width, height, TPixelFormat::pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      // Bytes are blue, green, red in memory. Blue rises with x, green with y and red along the
      // diagonal from 60, each with a few units of noise; & 0xFF keeps each sum a byte, wrapping
      // values past 255.
      p[0] = static_cast<std::uint8_t>((x * 255 / width + rng() % 5) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y * 255 / height + rng() % 5) & 0xFF);
      p[2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + 60 + rng() % 9) & 0xFF);
    }
  return bitmap;
}

TEST(OctreeQuantizer, TablesMatchThePlainTreeFedBottomRowFirst) {
  struct Case {
    const char* name;
    TBitmap bitmap;
    int maxColors, colorBits;
  };
  // The 7/6 case uses a limit that is not a power of two, and 4/0 makes the root itself the only
  // leaf.
  const Case cases[] = {
      {"noise 24-bit, 256/8", Noise(67, 45, TPixelFormat::pf24bit, 1), 256, 8},
      {"noise 24-bit, 16/4", Noise(67, 45, TPixelFormat::pf24bit, 2), 16, 4},
      {"ramps 24-bit, 256/8", Ramps(160, 120, 3), 256, 8},
      {"ramps 24-bit, 16/4", Ramps(160, 120, 4), 16, 4},
      {"ramps 24-bit, 7/6", Ramps(90, 70, 5), 7, 6},
      {"8-bit source, 16/4", Noise(33, 21, TPixelFormat::pf8bit, 6), 16, 4},
      {"4-bit source, 16/4", Noise(33, 21, TPixelFormat::pf4bit, 7), 16, 4},
      {"1-bit source, 256/8", Noise(35, 9, TPixelFormat::pf1bit, 8), 256, 8},
      {"few colours, 2/1", Noise(40, 40, TPixelFormat::pf24bit, 9, 0xC0), 2, 1},
      {"root level only, 4/0", Noise(10, 10, TPixelFormat::pf24bit, 10), 4, 0},
      // Large enough for the histogram to be gathered by a second thread.
      {"photo 640x420, 256/8", bench::PhotoLikePicture(640, 420), 256, 8},
      {"photo 640x420, 16/4", bench::PhotoLikePicture(640, 420), 16, 4},
      {"8-bit noise 700x400, 256/8", Noise(700, 400, TPixelFormat::pf8bit, 14), 256, 8},
  };
  for (const Case& c : cases) {
    const auto expected = Plain(c.bitmap, c.maxColors, c.colorBits);
    EXPECT_EQ(Quantize(c.bitmap, c.maxColors, c.colorBits), expected) << c.name;
    // Also checks the reference keeps no more than maxColors entries, or one when the limit is
    // below one.
    EXPECT_LE(expected.size(), static_cast<std::size_t>(std::max(c.maxColors, 1))) << c.name;
  }
}

TEST(OctreeQuantizer, RowOrderDecidesTheTable) {
  // Reduction takes the most recently made node, so feeding the rows top
  // first gives another table for this picture; ours must be bottom first.
  const TBitmap bitmap = Ramps(120, 90, 11);
  const auto ours = Quantize(bitmap, 16, 4);
  EXPECT_EQ(ours, Plain(bitmap, 16, 4, true));
  // The top-first reference must differ for this picture, so matching the bottom-first table
  // really tests row order.
  EXPECT_NE(ours, Plain(bitmap, 16, 4, false));
}

TEST(OctreeQuantizer, FewColoursGiveOneEntryPerTopBitsCombination) {
  // Colours sharing their top four bits of red, green and blue share a
  // leaf and are averaged; others keep their own entry.
  TBitmap bitmap(4, 2, TPixelFormat::pf24bit);
  const platform::TColor colours[8] = {platform::RGB(0x10, 0x20, 0x30), platform::RGB(0x1F, 0x2F, 0x3F),
                                       platform::RGB(0xF0, 0x00, 0x00), platform::RGB(0xF0, 0x00, 0x00),
                                       platform::RGB(0x00, 0x00, 0x00), platform::RGB(0x80, 0x80, 0x80),
                                       platform::RGB(0x10, 0x20, 0x30), platform::RGB(0x00, 0xFF, 0x00)};
  for (int i = 0; i < 8; ++i) {
    // Pixel i goes to row i / 4, column i % 4, written as blue, green, red bytes.
    std::uint8_t* p = bitmap.ScanLine(i / 4) + 3 * (i % 4);
    p[0] = platform::BlueOf(colours[i]);
    p[1] = platform::GreenOf(colours[i]);
    p[2] = platform::RedOf(colours[i]);
  }
  // Depth 4 and only five distinct leaves under a limit of 16, so no reduction happens and each
  // leaf keeps its own average.
  const auto table = Quantize(bitmap, 16, 4);
  // Leaf order is tree order: child index red bit * 4 + green * 2 + blue,
  // from the top bits down; black and the 0x10-ish colours part at bit 5.
  const std::vector<std::array<int, 3>> expected = {
      {0x00, 0x00, 0x00},
      // (0x10,0x20,0x30) twice and (0x1F,0x2F,0x3F): 0x3F/3 = 21, 0x6F/3 = 37, 0x9F/3 = 53
      {0x15, 0x25, 0x35},
      {0x00, 0xFF, 0x00}, {0xF0, 0x00, 0x00}, {0x80, 0x80, 0x80}};
  EXPECT_EQ(table, expected);
}

TEST(OctreeQuantizer, SingleColourAndHalfWayAverages) {
  struct Case {
    std::vector<int> reds;
    int colorBits, expectedRed, expectedCount;
  };
  // One leaf at level 0 collects everything; halves go to the even value.
  const Case cases[] = {{{0x42, 0x42, 0x42}, 8, 0x42, 1},
                        {{0, 1}, 0, 0, 1},
                        {{1, 2}, 0, 2, 1},
                        {{2, 3}, 0, 2, 1},
                        {{3, 4}, 0, 4, 1},
                        {{1, 2, 2}, 0, 2, 1}};
  // With colorBits 0 the root is the only leaf, so all reds average into one entry. {1, 2, 2} sums
  // 5 over 3 and rounds to 2, and {3, 4} is a half above 3 and goes to the even 4.
  for (const Case& c : cases) {
    TBitmap bitmap(static_cast<int>(c.reds.size()), 1, TPixelFormat::pf24bit);
    // Only byte 3i + 2, the red channel, is written for each pixel.
    for (std::size_t i = 0; i < c.reds.size(); ++i) bitmap.ScanLine(0)[3 * i + 2] = static_cast<std::uint8_t>(c.reds[i]);
    TColorQuantizer quantizer(256, c.colorBits);
    quantizer.ProcessImage(bitmap);
    TRGBQuadArray table{};
    quantizer.GetColorTable(table);
    EXPECT_EQ(quantizer.ColorCount(), c.expectedCount);
    EXPECT_EQ(table[0].rgbRed, c.expectedRed) << c.reds[0] << "," << c.reds[1];
  }
}

TEST(OctreeQuantizer, ManyColoursNeverExceedTheLimitAndLeaveTheRestUntouched) {
  const TBitmap bitmap = Noise(200, 150, TPixelFormat::pf24bit, 12);
  for (const int limit : {2, 16, 100, 256}) {
    TColorQuantizer quantizer(limit, 8);
    quantizer.ProcessImage(bitmap);
    EXPECT_LE(quantizer.ColorCount(), limit);
    EXPECT_GE(quantizer.ColorCount(), limit - 7);  // one merge removes at most 7 leaves
    TRGBQuadArray table;
    // Reserved 4 in every entry marks what GetColorTable leaves untouched: the entry at index
    // ColorCount must keep it.
    table.fill(TRGBQuad{1, 2, 3, 4});
    quantizer.GetColorTable(table);
    EXPECT_EQ(table[static_cast<std::size_t>(quantizer.ColorCount())].rgbReserved, 4);
  }
}

TEST(OctreeQuantizer, ThirtyTwoBitAndEmptySourcesAddNothing) {
  // A 32-bit bitmap and a default-built one both leave the quantizer with no colours.
  for (const TBitmap& bitmap : {Noise(8, 8, TPixelFormat::pf32bit, 13), TBitmap()}) {
    TColorQuantizer quantizer(256, 8);
    quantizer.ProcessImage(bitmap);
    EXPECT_EQ(quantizer.ColorCount(), 0);
  }
}

TEST(OctreeQuantizer, AssertionsNameTheUnitAndLine) {
  struct Case {
    int colorBits, width, height;
    const char* message;
  };
  const Case cases[] = {
      {9, 1, 1, "Assertion failed (imageprocs/ColorQuantizationLibrary, line 126)"},
      {-1, 1, 1, "Assertion failed (imageprocs/ColorQuantizationLibrary, line 126)"},
      {8, 1, 1 << 20, "Assertion failed (imageprocs/ColorQuantizationLibrary, line 275)"},
      {8, 1 << 20, 1, "Assertion failed (imageprocs/ColorQuantizationLibrary, line 276)"},
  };
  for (const Case& c : cases) {
    try {
      // Depths 9 and -1 must throw EAssertionFailed with the given text; a height or width of 1 <<
      // 20 must throw from ProcessImage with its own message.
      TColorQuantizer quantizer(256, c.colorBits);
      quantizer.ProcessImage(TBitmap(c.width, c.height, TPixelFormat::pf8bit));
      // Reached only when nothing threw, and reports the expected message as the failure.
      ADD_FAILURE() << c.message;
    } catch (const platform::EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Just below the limit is accepted.
  TColorQuantizer quantizer(256, 8);
  // Width (1 << 20) - 1 is one short of the rejected size and passes; this one-row 1-bit picture
  // must yield one colour.
  EXPECT_NO_THROW(quantizer.ProcessImage(TBitmap((1 << 20) - 1, 1, TPixelFormat::pf1bit)));
  EXPECT_EQ(quantizer.ColorCount(), 1);
}

}  // namespace
}  // namespace orvane::colour
