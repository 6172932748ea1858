#include "platform/colour_match.h"

#include <algorithm>

namespace orvane::platform {

NearestColourMatcher::NearestColourMatcher(const std::vector<TColor>& palette)
    : NearestColourMatcher(palette.data(), static_cast<int>(palette.size())) {}

NearestColourMatcher::NearestColourMatcher(const TColor* palette, int count) {
  sorted_.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const TColor c = palette[i];
    sorted_.push_back({RedOf(c), GreenOf(c), BlueOf(c), i});
  }
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const Entry& a, const Entry& b) { return a.r < b.r; });
  keys_.assign(1024, 0);
  values_.assign(1024, 0);
  mask_ = 1023;
}

std::uint8_t NearestColourMatcher::Search(TColor colour) const {
  if (sorted_.empty()) return 0;
  const int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
  // Start at the first entry whose red is not below the query's red and walk
  // both ways; red distance alone bounds the whole distance from below.
  const auto start = std::lower_bound(sorted_.begin(), sorted_.end(), r,
                                      [](const Entry& e, int red) { return e.r < red; });
  int best = 1 << 30;
  int bestIndex = 256;
  auto consider = [&](const Entry& e) {
    const int dr = e.r - r, dg = e.g - g, db = e.b - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best || (d == best && e.index < bestIndex)) {
      best = d;
      bestIndex = e.index;
    }
  };
  auto up = start;
  auto down = start;
  bool upOpen = up != sorted_.end();
  bool downOpen = down != sorted_.begin();
  while (upOpen || downOpen) {
    if (upOpen) {
      const int dr = up->r - r;
      if (dr * dr > best) {
        upOpen = false;
      } else {
        consider(*up);
        ++up;
        upOpen = up != sorted_.end();
      }
    }
    if (downOpen) {
      const Entry& e = *(down - 1);
      const int dr = e.r - r;
      if (dr * dr > best) {
        downOpen = false;
      } else {
        consider(e);
        --down;
        downOpen = down != sorted_.begin();
      }
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}

std::uint8_t NearestColourMatcher::Insert(std::uint32_t slot, std::uint32_t key) {
  const std::uint8_t value = Search(key - 1);
  keys_[slot] = key;
  values_[slot] = value;
  if (++used_ * 2 > mask_) Grow();
  return value;
}

void NearestColourMatcher::Grow() {
  std::vector<std::uint32_t> oldKeys(keys_.size() * 2, 0);
  std::vector<std::uint8_t> oldValues(values_.size() * 2, 0);
  oldKeys.swap(keys_);
  oldValues.swap(values_);
  mask_ = static_cast<std::uint32_t>(keys_.size() - 1);
  for (std::size_t i = 0; i < oldKeys.size(); ++i) {
    if (oldKeys[i] == 0) continue;
    std::uint32_t slot = Hash(oldKeys[i]) & mask_;
    while (keys_[slot] != 0) slot = (slot + 1) & mask_;
    keys_[slot] = oldKeys[i];
    values_[slot] = oldValues[i];
  }
}

}  // namespace orvane::platform
