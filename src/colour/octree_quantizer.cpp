/*
 * Reduces the colours of a 24-bit or paletted bitmap to at most MaxColors by building a colour
 * octree in which each level splits on one more bit of red, green and blue. Whenever the leaf
 * count exceeds the limit, the deepest reducible node is merged into a leaf. Nodes come from
 * blocks of 1024 and return to a free list, which shares the Next link with the per-level
 * reducible lists. A cache indexed by the top cacheDepth_ bits of each component lets most pixels
 * skip the upper walk. GetColorTable then averages each leaf's sums.
 */
#include "colour/octree_quantizer.h"

#include <algorithm>

#include "platform/assertion.h"
#include "platform/pixel_rows.h"

namespace orvane::colour {

namespace {

constexpr const char* kUnit = "imageprocs/ColorQuantizationLibrary";
constexpr int kLineColorBits = 126;
constexpr int kLineHeight = 275;
constexpr int kLineWidth = 276;
constexpr int kMaxDimension = 1 << 20;
constexpr std::size_t kBlockNodes = 1024;
// Deeper shortcuts skip more steps but are invalidated by more reductions;
// four levels (4096 prefixes) keeps the table in the first-level cache.
constexpr int kCacheDepth = 4;

unsigned ChildIndex(unsigned r, unsigned g, unsigned b, int level) {
  const unsigned shift = 7u - static_cast<unsigned>(level);
  // Takes bit 7 - level of each component, with red highest. At level 0, r = 200, g = 100 and b =
  // 130 give bits 1, 0, 1, which is child 5.
  return (((r >> shift) & 1u) << 2) | (((g >> shift) & 1u) << 1) | ((b >> shift) & 1u);
}

// Average of a leaf's component sum, halves to the even neighbour.
std::uint8_t RoundedAverage(std::int64_t sum, std::int64_t count) {
  if (count <= 0) return 0;
  std::int64_t q = sum / count;
  const std::int64_t twice = 2 * (sum % count);
  // Rounds half to even: a sum of 5 over 2 stays 2, and a sum of 7 over 2 becomes 4.
  if (twice > count || (twice == count && (q & 1) != 0)) ++q;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(q, 0, 255));
}

}  // namespace

TColorQuantizer::TColorQuantizer(int MaxColors, int ColorBits)
    : FMaxColors(MaxColors), FColorBits(ColorBits) {
  // Below 0 the walk would never meet the leaf level.
  platform::Assert(ColorBits >= 0 && ColorBits <= 8, kUnit, kLineColorBits);
  cacheDepth_ = std::min(kCacheDepth, FColorBits);
  // Four levels give 2^12 = 4096 slots. With ColorBits 0 there is no cache, and every pixel goes
  // through AddColour.
  if (cacheDepth_ > 0) cache_.resize(std::size_t{1} << (3 * cacheDepth_));
}

TColorQuantizer::~TColorQuantizer() = default;  // the blocks hold every node

TOctreeNode* TColorQuantizer::CreateNode(int level) {
  TOctreeNode* node;
  // A freed node is taken first and reset, since it still holds old sums and its free-list link.
  if (freeNodes_ != nullptr) {
    node = freeNodes_;
    freeNodes_ = node->Next;
    *node = TOctreeNode{};
  } else {
    if (blocks_.empty() || blockUsed_ == kBlockNodes) {
      blocks_.push_back(std::make_unique<TOctreeNode[]>(kBlockNodes));
      blockUsed_ = 0;
    }
    node = &blocks_.back()[blockUsed_++];
  }
  node->Level = level;
  if (level == FColorBits) {
    node->IsLeaf = true;
    ++FLeafCount;
  } else {
    // Each non-leaf goes on its level's list, newest first, so ReduceTree merges the most recently
    // created node of the deepest listed level.
    node->Next = FReducibleNodes[static_cast<std::size_t>(level)];
    FReducibleNodes[static_cast<std::size_t>(level)] = node;
  }
  return node;
}

void TColorQuantizer::DestroyNode(TOctreeNode* node) {
  for (TOctreeNode*& child : node->Child) {
    if (child != nullptr) {
      DestroyNode(child);
      child = nullptr;
    }
  }
  // A freed node is never still on a reducible list. ReduceTree merges only at the deepest listed
  // level, and the children there are leaves.
  node->Next = freeNodes_;
  freeNodes_ = node;
}

bool TColorQuantizer::ReduceTree() {
  int level = FColorBits - 1;
  while (level > 0 && FReducibleNodes[static_cast<std::size_t>(level)] == nullptr) --level;
  // Nothing left to merge (a limit below one colour): stop rather than loop.
  if (level < 0 || FReducibleNodes[static_cast<std::size_t>(level)] == nullptr) return false;
  TOctreeNode* node = FReducibleNodes[static_cast<std::size_t>(level)];
  FReducibleNodes[static_cast<std::size_t>(level)] = node->Next;

  std::int64_t red = 0, green = 0, blue = 0;
  int children = 0;
  for (TOctreeNode*& child : node->Child) {
    if (child == nullptr) continue;
    red += child->RedSum;
    green += child->GreenSum;
    blue += child->BlueSum;
    node->PixelCount += child->PixelCount;
    DestroyNode(child);
    child = nullptr;
    ++children;
  }
  node->IsLeaf = true;
  node->RedSum = red;
  node->GreenSum = green;
  node->BlueSum = blue;
  FLeafCount -= children - 1;
  // A merge above the cache depth frees nodes the cache may point to, so every slot is cleared.
  // Merges at or below that depth keep every cached node in the tree.
  if (level < cacheDepth_) std::fill(cache_.begin(), cache_.end(), nullptr);
  return true;
}

std::size_t TColorQuantizer::CacheSlot(unsigned r, unsigned g, unsigned b) const {
  const unsigned shift = 8u - static_cast<unsigned>(cacheDepth_);
  const unsigned d = static_cast<unsigned>(cacheDepth_);
  // At depth 4, r = 200, g = 100 and b = 30 give top bits 12, 6 and 1, so the slot is 12 << 8 | 6
  // << 4 | 1 = 3169.
  return ((r >> shift) << (2 * d)) | ((g >> shift) << d) | (b >> shift);
}

void TColorQuantizer::AddColour(unsigned r, unsigned g, unsigned b) {
  TOctreeNode* node = cacheDepth_ > 0 ? cache_[CacheSlot(r, g, b)] : nullptr;
  if (node == nullptr) {
    TOctreeNode** ref = &FTree;
    int level = 0;
    for (;;) {
      if (*ref == nullptr) *ref = CreateNode(level);
      node = *ref;
      // The walk stops at the cache depth even when deeper nodes exist, so every colour sharing a
      // prefix caches the same node.
      if (node->IsLeaf || level == cacheDepth_) break;
      ref = &node->Child[ChildIndex(r, g, b, level)];
      ++level;
    }
    if (cacheDepth_ > 0) cache_[CacheSlot(r, g, b)] = node;
  }
  while (!node->IsLeaf) {
    TOctreeNode*& child = node->Child[ChildIndex(r, g, b, node->Level)];
    if (child == nullptr) child = CreateNode(node->Level + 1);
    node = child;
  }
  ++node->PixelCount;
  node->RedSum += r;
  node->GreenSum += g;
  node->BlueSum += b;
  // Merging repeats until the leaf count is within the limit or ReduceTree has nothing left to
  // merge.
  while (FLeafCount > FMaxColors && ReduceTree()) {
  }
}

template <int Depth>
void TColorQuantizer::AddRowAt(const std::uint8_t* bgr, int width) {
  // Depth 0 means "whatever cacheDepth_ is"; a fixed depth lets the
  // compiler turn the prefix into constant shifts on the common path.
  for (int x = 0; x < width; ++x, bgr += 3) {
    const unsigned r = bgr[2], g = bgr[1], b = bgr[0];
    // The common case once the tree has settled: the walk from the cached
    // node meets an existing leaf, which only counts the pixel; no node is
    // made, so nothing needs reducing.
    const std::size_t slot = Depth == 0 ? CacheSlot(r, g, b)
                                        : (((r >> (8 - Depth)) << (2 * Depth)) |
                                           ((g >> (8 - Depth)) << Depth) | (b >> (8 - Depth)));
    if (TOctreeNode* node = cache_[slot]) {
      while (!node->IsLeaf) {
        TOctreeNode* child = node->Child[ChildIndex(r, g, b, node->Level)];
        // A missing child means a node must be made. Only AddColour does that, with its leaf
        // counting and reduction.
        if (child == nullptr) break;
        node = child;
      }
      if (node->IsLeaf) {
        ++node->PixelCount;
        node->RedSum += r;
        node->GreenSum += g;
        node->BlueSum += b;
        continue;
      }
    }
    AddColour(r, g, b);
  }
}

void TColorQuantizer::AddRow(const std::uint8_t* bgr, int width) {
  // Depth 4 is the usual case and gets the constant-shift version. A shallower depth, from a small
  // ColorBits, uses the general one.
  if (cacheDepth_ == kCacheDepth) {
    AddRowAt<kCacheDepth>(bgr, width);
  } else if (cacheDepth_ > 0) {
    AddRowAt<0>(bgr, width);
  } else {
    for (int x = 0; x < width; ++x, bgr += 3) AddColour(bgr[2], bgr[1], bgr[0]);
  }
}

void TColorQuantizer::ProcessImage(const platform::TBitmap& bitmap) {
  using platform::TPixelFormat;
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  platform::Assert(height < kMaxDimension, kUnit, kLineHeight);
  platform::Assert(width < kMaxDimension, kUnit, kLineWidth);
  if (width <= 0 || height <= 0) return;

  const TPixelFormat pf = bitmap.PixelFormat();
  if (pf == TPixelFormat::pf24bit) {
    // Rows go from last to first; the tree, and so the palette, can depend on the order in which
    // colours arrive.
    for (int y = height - 1; y >= 0; --y) AddRow(bitmap.ScanLine(y), width);
    return;
  }
  if (!platform::IsPaletted(pf)) return;

  // Paletted rows become blue-green-red triples through the bitmap's own
  // table, one reused row buffer at a time.
  std::uint8_t lut[256][3];
  // All 256 positions are filled, so any unpacked index has an entry, whatever the format.
  for (int i = 0; i < 256; ++i) {
    const platform::TColor c = bitmap.PaletteEntry(i);
    lut[i][0] = platform::BlueOf(c);
    lut[i][1] = platform::GreenOf(c);
    lut[i][2] = platform::RedOf(c);
  }
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    platform::UnpackIndexes(bitmap.ScanLine(y), pf, width, indexes.data());
    std::uint8_t* out = bgr.data();
    for (int x = 0; x < width; ++x, out += 3) {
      const std::uint8_t* c = lut[indexes[static_cast<std::size_t>(x)]];
      out[0] = c[0];
      out[1] = c[1];
      out[2] = c[2];
    }
    AddRow(bgr.data(), width);
  }
}

void TColorQuantizer::GetColorTable(TRGBQuadArray& table) const {
  std::size_t next = 0;
  // Children are visited 0 to 7, so colours come out in octree order. Leaves beyond the table's
  // size are skipped, and entries past the last leaf are left untouched.
  auto walk = [&](auto&& self, const TOctreeNode* node) -> void {
    if (node == nullptr) return;
    if (node->IsLeaf) {
      if (next < table.size()) {
        TRGBQuad& q = table[next++];
        q.rgbRed = RoundedAverage(node->RedSum, node->PixelCount);
        q.rgbGreen = RoundedAverage(node->GreenSum, node->PixelCount);
        q.rgbBlue = RoundedAverage(node->BlueSum, node->PixelCount);
        q.rgbReserved = 0;
      }
      return;
    }
    for (const TOctreeNode* child : node->Child) self(self, child);
  };
  walk(walk, FTree);
}

}  // namespace orvane::colour
