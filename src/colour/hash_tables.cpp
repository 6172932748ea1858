/*
 * Linear-probing maps: TSimpleHash works over a fixed 4096-slot array, and TExpandingHash over a
 * vector that doubles as it fills. Both start at the key's unsigned remainder and step one slot at
 * a time. A lookup stops at the first slot not marked occupied, so an absent key costs a walk to
 * the next gap.
 */
#include "colour/hash_tables.h"

#include <cmath>

namespace orvane::colour {

namespace {

// Keys are documented as never negative; treating them as unsigned keeps a
// stray negative key from indexing before the table.
std::uint32_t HomeSlot(std::int32_t key, std::uint32_t length) {
  return static_cast<std::uint32_t>(key) % length;
}

}  // namespace

void TSimpleHash::Insert(std::int32_t Key, std::int32_t Data) {
  std::uint32_t slot = HomeSlot(Key, kHashSlots);
  // A full table (more keys than slots) drops the key rather than looping.
  for (int probes = 0; probes < kHashSlots; ++probes) {
    THashRecord& r = FHashTable[slot];
    if (r.occupied != hoOccupied) {
      r = {Key, Data, hoOccupied};
      return;
    }
    slot = (slot + 1) % kHashSlots;
  }
}

std::int32_t TSimpleHash::GetIndex(std::int32_t Key) const {
  std::uint32_t slot = HomeSlot(Key, kHashSlots);
  for (int probes = 0; probes < kHashSlots; ++probes) {
    const THashRecord& r = FHashTable[slot];
    // A slot marked deleted ends the search just as an empty one does, and Insert reuses either
    // kind.
    if (r.occupied != hoOccupied) return -1;
    if (r.key == Key) return r.data;
    slot = (slot + 1) % kHashSlots;
  }
  return -1;
}

TExpandingHash::TExpandingHash()
    : FHashTable(kHashSlots), FHashLength(kHashSlots), FCount(0), FFreeSpace(kHashSlots) {}

void TExpandingHash::Place(const THashRecord& record) {
  const std::uint32_t length = static_cast<std::uint32_t>(FHashLength);
  std::uint32_t slot = HomeSlot(record.key, length);
  while (FHashTable[slot].occupied == hoOccupied) slot = (slot + 1) % length;
  FHashTable[slot] = {record.key, record.data, hoOccupied};
}

void TExpandingHash::Insert(std::int32_t Key, std::int32_t Data) {
  Place({Key, Data, hoOccupied});
  ++FCount;
  --FFreeSpace;
  // Halves round to even, as everywhere in the system.
  const double limit = std::nearbyint(0.8 * static_cast<double>(FHashLength));
  if (static_cast<double>(FFreeSpace) <= limit) Grow();
}

void TExpandingHash::Grow() {
  TExpandingHashTable old;
  old.swap(FHashTable);
  // The number of used slots does not change, so free space rises by exactly the old length: 3277
  // + 4096 = 7373 after the first doubling.
  FFreeSpace += FHashLength;
  FHashLength *= 2;
  FHashTable.assign(static_cast<std::size_t>(FHashLength), THashRecord{});
  for (const THashRecord& r : old)
    if (r.occupied == hoOccupied) Place(r);
}

std::int32_t TExpandingHash::GetIndex(std::int32_t Key) const {
  const std::uint32_t length = static_cast<std::uint32_t>(FHashLength);
  std::uint32_t slot = HomeSlot(Key, length);
  for (;;) {
    const THashRecord& r = FHashTable[slot];
    if (r.occupied != hoOccupied) return -1;
    if (r.key == Key) return r.data;
    slot = (slot + 1) % length;
  }
}

}  // namespace orvane::colour
