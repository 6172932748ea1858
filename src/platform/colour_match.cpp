#include "platform/colour_match.h"

#include <algorithm>
#include <cstdlib>

namespace orvane::platform {

NearestColourMatcher::NearestColourMatcher(const std::vector<TColor>& palette)
    : NearestColourMatcher(palette.data(), static_cast<int>(palette.size())) {}

NearestColourMatcher::NearestColourMatcher(const TColor* palette, int count) {
  count = std::clamp(count, 0, 256);
  for (int i = 0; i < count; ++i) {
    r_.push_back(RedOf(palette[i]));
    g_.push_back(GreenOf(palette[i]));
    b_.push_back(BlueOf(palette[i]));
  }
  cells_.resize(16 * 16 * 16);
}

std::uint8_t NearestColourMatcher::Search(TColor colour) const {
  const int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
  int best = 1 << 30, bestIndex = 0;
  for (std::size_t i = 0; i < r_.size(); ++i) {
    const int dr = r_[i] - r, dg = g_[i] - g, db = b_[i] - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}

void NearestColourMatcher::ListCandidates(Cell& cell, int cr, int cg, int cb) {
  // An entry can be nearest to some colour of the cell only if its smallest
  // distance to the cell is within the largest distance, over the cell, of
  // the entry that is best in that worst case.
  const int lo[3] = {cr * 16, cg * 16, cb * 16};
  const int hi[3] = {lo[0] + 15, lo[1] + 15, lo[2] + 15};
  const std::size_t n = r_.size();
  std::vector<int> minDist(n);
  int bound = 1 << 30;
  for (std::size_t i = 0; i < n; ++i) {
    const int v[3] = {r_[i], g_[i], b_[i]};
    int dMin = 0, dMax = 0;
    for (int k = 0; k < 3; ++k) {
      const int below = lo[k] - v[k], above = v[k] - hi[k];
      const int near = below > 0 ? below : (above > 0 ? above : 0);
      const int far = std::max(std::abs(v[k] - lo[k]), std::abs(v[k] - hi[k]));
      dMin += near * near;
      dMax += far * far;
    }
    minDist[i] = dMin;
    bound = std::min(bound, dMax);
  }
  cell.start = static_cast<std::int32_t>(candidates_.size());
  for (std::size_t i = 0; i < n; ++i)
    if (minDist[i] <= bound) candidates_.push_back(static_cast<std::uint8_t>(i));
  cell.count = static_cast<std::int32_t>(candidates_.size()) - cell.start;
}

std::uint8_t NearestColourMatcher::SearchInCell(TColor colour) {
  if (r_.empty()) return 0;
  const int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
  Cell& cell = cells_[static_cast<std::size_t>(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4))];
  if (cell.start < 0) ListCandidates(cell, r >> 4, g >> 4, b >> 4);
  // Candidates are in index order, so the first of equally near ones wins.
  const std::uint8_t* c = candidates_.data() + cell.start;
  int best = 1 << 30, bestIndex = 0;
  for (std::int32_t k = 0; k < cell.count; ++k) {
    const std::size_t i = c[k];
    const int dr = r_[i] - r, dg = g_[i] - g, db = b_[i] - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}

}  // namespace orvane::platform
