// Open-addressing maps from a non-negative 32-bit key (a 24-bit colour or a
// table position) to a 32-bit value, step 1, no per-entry allocation. They
// exist so per-pixel colour lookups cost one probe in the common case.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orvane::colour {

enum THashOccupied : std::uint8_t { hoEmpty = 0, hoOccupied = 1, hoDeleted = 2 };

struct THashRecord {
  std::int32_t key = 0;
  std::int32_t data = 0;
  THashOccupied occupied = hoEmpty;
};

inline constexpr int kHashSlots = 4096;
using THashTable = std::array<THashRecord, kHashSlots>;

// A fixed table of 4096 slots, for colour tables of at most 256 entries.
// Insert does not look for an equal key: a key inserted twice takes two
// slots and lookups find the first, so inserting table positions in
// ascending order maps a repeated colour to its lowest position.
class TSimpleHash {
 public:
  void Insert(std::int32_t Key, std::int32_t Data);
  // The data stored for the key, or -1.
  std::int32_t GetIndex(std::int32_t Key) const;

 private:
  THashTable FHashTable{};
};

using TExpandingHashTable = std::vector<THashRecord>;

// The same mapping over a table that starts at 4096 slots and doubles once
// about a fifth of the slots are used. Callers call GetIndex first and
// insert only absent keys, usually with Count as the data, which numbers
// distinct keys 0, 1, 2, ... in order of first appearance.
class TExpandingHash {
 public:
  TExpandingHash();
  void Insert(std::int32_t Key, std::int32_t Data);
  std::int32_t GetIndex(std::int32_t Key) const;
  std::int32_t Count() const { return FCount; }
  std::int32_t HashLength() const { return FHashLength; }

 private:
  void Grow();
  void Place(const THashRecord& record);

  TExpandingHashTable FHashTable;
  std::int32_t FHashLength = 0;
  std::int32_t FCount = 0;
  std::int32_t FFreeSpace = 0;
};

}  // namespace orvane::colour
