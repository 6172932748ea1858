// The graphics layer's colour matching: the nearest palette entry to a
// colour, Euclidean over red, green and blue, lowest index winning ties.
//
// A matcher is built once per palette and caches its answer per distinct
// colour, so a true-colour picture costs one hash probe per pixel and one
// palette search per distinct colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace orvane::platform {

class NearestColourMatcher {
 public:
  explicit NearestColourMatcher(const std::vector<TColor>& palette);
  NearestColourMatcher(const TColor* palette, int count);

  // Index of the nearest entry; 0 for an empty palette.
  std::uint8_t Match(TColor colour) {
    const std::uint32_t key = (colour & 0xFFFFFFu) + 1;  // 0 marks an empty slot
    std::uint32_t slot = Hash(key) & mask_;
    for (;;) {
      const std::uint32_t k = keys_[slot];
      if (k == key) return values_[slot];
      if (k == 0) return Insert(slot, key);
      slot = (slot + 1) & mask_;
    }
  }

  // The uncached search, exposed for tests.
  std::uint8_t Search(TColor colour) const;

 private:
  static std::uint32_t Hash(std::uint32_t key) { return (key * 0x9E3779B1u) >> 8; }
  std::uint8_t Insert(std::uint32_t slot, std::uint32_t key);
  void Grow();

  // Palette entries sorted by red, so a search can walk outwards from the
  // query's red value and stop once red alone is farther than the best.
  struct Entry {
    int r, g, b, index;
  };
  std::vector<Entry> sorted_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint8_t> values_;
  std::uint32_t mask_ = 0;
  std::uint32_t used_ = 0;
};

}  // namespace orvane::platform
