#include "platform/colour_match.h"

#include <algorithm>

namespace orvane::platform {

NearestColourMatcher::NearestColourMatcher(const std::vector<TColor>& palette)
    : NearestColourMatcher(palette.data(), static_cast<int>(palette.size())) {}

NearestColourMatcher::NearestColourMatcher(const TColor* palette, int count) {
  count_ = std::clamp(count, 0, 256);
  for (int i = 0; i < count_; ++i) {
    r_[i] = RedOf(palette[i]);
    g_[i] = GreenOf(palette[i]);
    b_[i] = BlueOf(palette[i]);
  }
}

std::uint8_t NearestColourMatcher::Search(TColor colour) const {
  return SearchAll(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

std::uint8_t NearestColourMatcher::SearchAll(unsigned r, unsigned g, unsigned b) const {
  int best = 1 << 30, bestIndex = 0;
  for (int i = 0; i < count_; ++i) {
    const int dr = r_[i] - static_cast<int>(r), dg = g_[i] - static_cast<int>(g), db = b_[i] - static_cast<int>(b);
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}

// Made on first use: a matcher asked only to Search never pays for it.
void NearestColourMatcher::Prepare() {
  blockLists_.assign(1, List{});
  coarse_.assign(kCoarseCells, List{});
}

NearestColourMatcher::Slab& NearestColourMatcher::SlabOf(unsigned r) {
  std::unique_ptr<Slab>& slab = slabs_[r >> 5];
  if (!slab) slab = std::make_unique<Slab>();
  return *slab;
}

void NearestColourMatcher::MatchRow(const std::uint8_t* bgr, int step, int count, std::uint8_t* out) {
  if (coarse_.empty()) Prepare();
  // The tables in locals: stores to `out` cannot be taken to change them, so
  // they stay in registers; they change only when a new cell is worked out.
  const Slab* slabs[8];
  for (int i = 0; i < 8; ++i) slabs[i] = slabs_[i].get();
  const Quad* quads = quads_.data();
  // Neighbouring pixels often share a colour: remember the last answer.
  TColor last = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  for (int x = 0; x < count; ++x, bgr += step) {
    const unsigned r = bgr[2], g = bgr[1], b = bgr[0];
    const TColor colour = RGB(r, g, b);
    if (colour != last) {
      last = colour;
      const Slab* slab = slabs[r >> 5];
      const std::uint32_t cell = slab != nullptr ? slab->fine[FineKey(r, g, b)] : kUnknown;
      if (cell - 1 >= kWholePalette - 1u) [[unlikely]] {
        lastIndex = MatchNewCell(r, g, b);
        slabs[r >> 5] = slabs_[r >> 5].get();
        quads = quads_.data();
      } else {
        lastIndex = Nearest(quads + (cell - 1), r, g, b);
      }
    }
    out[x] = lastIndex;
  }
}

std::uint8_t NearestColourMatcher::MatchNewCell(unsigned r, unsigned g, unsigned b) {
  if (coarse_.empty()) Prepare();
  Slab& slab = SlabOf(r);
  std::uint16_t& block = slab.middle[MiddleKey(r, g, b)];
  if (block == 0) block = MiddleCell(slab, r, g, b);
  std::uint16_t& cell = slab.fine[FineKey(r, g, b)];
  if (cell == kUnknown) cell = FineCell(r, g, b, block);
  if (cell == kWholePalette) return SearchAll(r, g, b);
  return Nearest(&quads_[cell - 1], r, g, b);
}

// Leaves in narrowed_ the entries of `from` that can be nearest to some
// colour of the cell of side `side` holding (r, g, b). An entry qualifies
// when its smallest distance to the cell is not above the smallest largest
// distance of any entry: one farther than that loses to that entry
// everywhere in the cell. Order is kept.
void NearestColourMatcher::Narrow(const std::uint8_t* from, std::uint32_t fromCount, unsigned r, unsigned g,
                                  unsigned b, unsigned side) {
  const int lo[3] = {static_cast<int>(r & ~(side - 1)), static_cast<int>(g & ~(side - 1)),
                     static_cast<int>(b & ~(side - 1))};
  const int hi[3] = {lo[0] + static_cast<int>(side) - 1, lo[1] + static_cast<int>(side) - 1,
                     lo[2] + static_cast<int>(side) - 1};
  int bound = 1 << 30;
  near_.resize(fromCount);
  for (std::uint32_t k = 0; k < fromCount; ++k) {
    const int i = from[k];
    const int c[3] = {r_[i], g_[i], b_[i]};
    int farthest = 0, closest = 0;  // squared distances to the cell
    for (int a = 0; a < 3; ++a) {
      const int up = c[a] - lo[a], down = hi[a] - c[a];
      const int most = std::max(up, down);
      farthest += most * most;
      const int outside = up < 0 ? -up : down < 0 ? -down : 0;
      closest += outside * outside;
    }
    bound = std::min(bound, farthest);
    near_[k] = closest;
  }
  narrowed_.clear();
  for (std::uint32_t k = 0; k < fromCount; ++k)
    if (near_[k] <= bound) narrowed_.push_back(from[k]);
}

// Keeps the list just narrowed in the pool, for narrowing further later.
NearestColourMatcher::List NearestColourMatcher::Keep() {
  List list;
  list.offset = static_cast<std::uint32_t>(pool_.size());
  list.count = static_cast<std::uint32_t>(narrowed_.size());
  list.ready = true;
  pool_.insert(pool_.end(), narrowed_.begin(), narrowed_.end());
  return list;
}

const NearestColourMatcher::List& NearestColourMatcher::Coarse(unsigned r, unsigned g, unsigned b) {
  List& list = coarse_[((r >> 5) << 6) | ((g >> 5) << 3) | (b >> 5)];
  if (!list.ready) {
    std::uint8_t all[256];
    for (int i = 0; i < count_; ++i) all[i] = static_cast<std::uint8_t>(i);
    Narrow(all, static_cast<std::uint32_t>(count_), r, g, b, 32);
    list = Keep();
  }
  return list;
}

// The cell value for the candidates in narrowed_: their quads, shared with
// any earlier cell of the same candidates.
std::uint16_t NearestColourMatcher::QuadsOfNarrowed() {
  const std::uint32_t count = std::max<std::uint32_t>(static_cast<std::uint32_t>(narrowed_.size()), 1);
  const std::uint32_t quads = (count + 3) / 4;
  std::string candidates(narrowed_.begin(), narrowed_.end());
  if (const auto it = shared_.find(candidates); it != shared_.end()) return it->second;
  if (quads_.size() + quads > kMaxQuads) return kWholePalette;
  const std::uint32_t first = static_cast<std::uint32_t>(quads_.size());
  quads_.resize(quads_.size() + quads);
  for (std::uint32_t q = 0; q < quads; ++q) {
    Quad& quad = quads_[first + q];
    quad.more = q == 0 ? quads - 1 : 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
      // No candidates only with no palette: index 0 answers.
      const int i = narrowed_.empty() ? 0 : narrowed_[std::min(4 * q + k, count - 1)];
      quad.redGreen[2 * k] = static_cast<std::int16_t>(r_[i]);
      quad.redGreen[2 * k + 1] = static_cast<std::int16_t>(g_[i]);
      quad.blue[2 * k] = static_cast<std::int16_t>(b_[i]);
      quad.blue[2 * k + 1] = 0;
      quad.index[k] = i | kKeyBias;
    }
  }
  const auto cell = static_cast<std::uint16_t>(first + 1);
  shared_.emplace(std::move(candidates), cell);
  return cell;
}

// A new block of side-4 cells for the side-8 cell of (r, g, b): all eight
// answered by the same quad when at most four entries are candidates,
// otherwise each worked out when first used.
std::uint16_t NearestColourMatcher::MiddleCell(Slab& slab, unsigned r, unsigned g, unsigned b) {
  const List coarse = Coarse(r, g, b);
  Narrow(pool_.data() + coarse.offset, coarse.count, r, g, b, 8);
  const auto block = static_cast<std::uint16_t>(blockLists_.size());
  if (narrowed_.size() <= 4) {
    const std::uint16_t cell = QuadsOfNarrowed();
    const unsigned r0 = r & ~7u, g0 = g & ~7u, b0 = b & ~7u;
    for (unsigned k = 0; k < 8; ++k)
      slab.fine[FineKey(r0 + (k & 4), g0 + ((k & 2) << 1), b0 + ((k & 1) << 2))] = cell;
    blockLists_.push_back(List{});
  } else {
    blockLists_.push_back(Keep());
  }
  return block;
}

std::uint16_t NearestColourMatcher::FineCell(unsigned r, unsigned g, unsigned b, std::uint32_t block) {
  const List parent = blockLists_[block];
  Narrow(pool_.data() + parent.offset, parent.count, r, g, b, 4);
  return QuadsOfNarrowed();
}

}  // namespace orvane::platform
