// Octree colour quantizer: builds an octree of a bitmap's colours and merges
// its deepest branches until at most MaxColors leaves remain; the leaves'
// average colours form the reduced colour table.
//
// The table is fully determined by the order in which pixels arrive, because
// a reduction always merges the most recently created inner node of the
// deepest level. Rows are fed bottom row first, as the platform numbers the
// rows of its bottom-up device-independent bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "colour/colour_table.h"
#include "platform/bitmap.h"

namespace orvane::colour {

// The output table: 256 blue-green-red-reserved entries.
using TRGBQuadArray = TRGBQuadTable;

struct TOctreeNode;
// Children of a node, and the quantizer's list heads, one per tree level.
using TReducibleNodes = std::array<TOctreeNode*, 8>;

struct TOctreeNode {
  bool IsLeaf = false;
  std::int32_t PixelCount = 0;
  // 64-bit: a single-colour picture of more than 8.4 million pixels would
  // overflow 32-bit sums and come out with a wrong colour.
  std::int64_t RedSum = 0;
  std::int64_t GreenSum = 0;
  std::int64_t BlueSum = 0;
  TOctreeNode* Next = nullptr;  // reducible-node list of the same level; owns nothing
  std::int32_t Level = 0;       // depth in the tree, the root being 0
  TReducibleNodes Child{};      // owned
};

class TColorQuantizer {
 public:
  // Fails an assertion when ColorBits lies outside 0..8.
  TColorQuantizer(int MaxColors, int ColorBits);
  ~TColorQuantizer();
  TColorQuantizer(const TColorQuantizer&) = delete;
  TColorQuantizer& operator=(const TColorQuantizer&) = delete;

  // Adds every pixel of a 1-, 4-, 8- or 24-bit bitmap, bottom row first,
  // reducing after each pixel. Other depths add nothing. Fails an assertion
  // when the height or width is 2^20 or more.
  void ProcessImage(const platform::TBitmap& bitmap);

  // Writes one entry per leaf from entry 0 on, in tree order; entries beyond
  // ColorCount are left untouched.
  void GetColorTable(TRGBQuadArray& table) const;

  int ColorCount() const { return FLeafCount; }

 private:
  TOctreeNode* CreateNode(int level);
  void DestroyNode(TOctreeNode* node);
  void AddColour(unsigned r, unsigned g, unsigned b);
  bool ReduceTree();  // false when no inner node is left to merge
  void AddRow(const std::uint8_t* bgr, int width);
  template <int Depth>
  void AddRowAt(const std::uint8_t* bgr, int width);
  std::size_t CacheSlot(unsigned r, unsigned g, unsigned b) const;

  TOctreeNode* FTree = nullptr;
  std::int32_t FLeafCount = 0;
  TReducibleNodes FReducibleNodes{};
  std::int32_t FMaxColors;
  std::int32_t FColorBits;

  // Node storage: nodes come from blocks and go back to a free list, so
  // building a tree over millions of pixels allocates only a few blocks.
  std::vector<std::unique_ptr<TOctreeNode[]>> blocks_;
  std::size_t blockUsed_ = 0;
  TOctreeNode* freeNodes_ = nullptr;

  // Shortcut past the upper levels: for each prefix of the top cacheDepth_
  // bits of red, green and blue, the node the walk reaches at that level (or
  // a leaf above it), null while unknown. Those nodes are destroyed only by
  // reducing a node above that level, which clears the whole table.
  int cacheDepth_ = 0;
  std::vector<TOctreeNode*> cache_;
};

}  // namespace orvane::colour
