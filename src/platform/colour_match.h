// The graphics layer's colour matching: the nearest palette entry to a
// colour, Euclidean over red, green and blue, lowest index winning ties.
//
// Built once per palette. Colour space is split into 16x16x16 cells; the
// first colour that falls into a cell lists the few entries that can be
// nearest to anything in it, so a search scans a handful of entries instead
// of the whole palette. A small direct-mapped cache in front remembers the
// answer per distinct colour, so repeated colours cost one probe.
#pragma once

#include <array>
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
    colour &= 0xFFFFFFu;
    Slot& s = cache_[(colour * 0x9E3779B1u) >> (32 - kCacheBits)];
    if (s.key == (colour | kValid)) return s.index;
    s.key = colour | kValid;
    s.index = SearchInCell(colour);
    return s.index;
  }

  // The same answer by a scan of the whole palette; for tests.
  std::uint8_t Search(TColor colour) const;

 private:
  static constexpr int kCacheBits = 12;
  static constexpr std::uint32_t kValid = 0x80000000u;
  struct Slot {
    std::uint32_t key = 0;
    std::uint8_t index = 0;
  };
  struct Cell {
    std::int32_t start = -1;  // -1: candidates not listed yet
    std::int32_t count = 0;
  };

  std::uint8_t SearchInCell(TColor colour);
  void ListCandidates(Cell& cell, int cr, int cg, int cb);

  std::vector<std::int32_t> r_, g_, b_;
  std::vector<Cell> cells_;
  std::vector<std::uint8_t> candidates_;
  std::array<Slot, 1u << kCacheBits> cache_{};
};

}  // namespace orvane::platform
