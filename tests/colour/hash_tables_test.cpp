/*
 * Tests two integer hash tables that map a colour key to an index, plus the bit and nibble
 * helpers. In these tests the fixed table's home slot is the key mod 4096; it probes forward with
 * wrap-around and returns -1 at the first empty slot. The growing table starts at 4096 slots and
 * doubles while keeping every entry. The helpers number bits 1 to 8 from the top and nibbles 0
 * high and 1 low, ignoring any other position.
 */
#include "colour/hash_tables.h"

#include <gtest/gtest.h>

#include "colour/pixel_access.h"

namespace orvane::colour {
namespace {

TEST(SimpleHash, CollidingKeysProbeForwardAndAreBothFound) {
  TSimpleHash h;
  h.Insert(5, 50);
  h.Insert(4101, 41);  // same home slot 5, lands in 6
  EXPECT_EQ(h.GetIndex(5), 50);
  EXPECT_EQ(h.GetIndex(4101), 41);
  EXPECT_EQ(h.GetIndex(8197), -1);  // probes 5, 6, then the empty 7
  // Key 0's home slot 0 is still empty, so the search stops at once.
  EXPECT_EQ(h.GetIndex(0), -1);
}

TEST(SimpleHash, DuplicateKeysResolveToTheFirstInserted) {
  TSimpleHash h;
  // Key 0x123456 is inserted for i = 3, 13, 23 and so on up to 253, the rest use i * 7919. Lookup
  // returns 3, the value of the first insert, since probing stops at the first match.
  for (int i = 0; i < 256; ++i) h.Insert(i % 10 == 3 ? 0x123456 : i * 7919, i);
  EXPECT_EQ(h.GetIndex(0x123456), 3);
}

TEST(SimpleHash, WrapsAroundTheEndOfTheTable) {
  TSimpleHash h;
  h.Insert(4095, 1);
  h.Insert(8191, 2);  // home 4095 taken: wraps to slot 0
  EXPECT_EQ(h.GetIndex(8191), 2);
  EXPECT_EQ(h.GetIndex(4096), -1);  // home 0 holds another key, then empty
}

TEST(ExpandingHash, GrowsOnThe819thInsertKeepingEveryKey) {
  TExpandingHash h;
  for (int i = 0; i < 818; ++i) h.Insert(i * 4096 + 17, i);  // all share one home slot
  EXPECT_EQ(h.HashLength(), 4096);
  // 818 entries fit in 4096 slots; the 819th insert doubles the table to 8192 and is counted.
  h.Insert(999999, 818);
  EXPECT_EQ(h.HashLength(), 8192);
  EXPECT_EQ(h.Count(), 819);
  // After the rehash each key, all once crowded into one probe chain, is still found with its
  // value.
  for (int i = 0; i < 818; ++i) ASSERT_EQ(h.GetIndex(i * 4096 + 17), i);
  EXPECT_EQ(h.GetIndex(999999), 818);
  EXPECT_EQ(h.GetIndex(12345), -1);
}

TEST(ExpandingHash, NumbersManyDistinctColoursInOrderOfAppearance) {
  TExpandingHash h;
  for (int c = 0; c < 200000; ++c) {
    const int key = (c * 2654435761u) & 0xFFFFFF;
    // Masking to 24 bits can repeat a key, so a key is inserted only when absent, numbered with
    // the current count. The numbers therefore follow first appearance, and the table must grow
    // past 200000 slots.
    if (h.GetIndex(key) == -1) h.Insert(key, h.Count());
  }
  EXPECT_GT(h.HashLength(), 200000);
  EXPECT_EQ(h.GetIndex((0 * 2654435761u) & 0xFFFFFF), 0);
  EXPECT_EQ(h.GetIndex((1 * 2654435761u) & 0xFFFFFF), 1);
}

TEST(PixelAccess, BitsAndNibbles) {
  EXPECT_EQ(GetBit(0x80, 1), 1);
  EXPECT_EQ(GetBit(0x01, 8), 1);
  EXPECT_EQ(GetBit(0x80, 2), 0);
  std::uint8_t b = 0;
  SetBit(b, 3, 1);
  // Bit position 3 is 0x20, counting position 1 as 0x80.
  EXPECT_EQ(b, 0x20);
  SetBit(b, 3, 2);  // any value but 1 clears
  EXPECT_EQ(b, 0x00);
  b = 0x5A;
  // Position 0 is outside 1 to 8 and leaves the byte unchanged.
  SetBit(b, 0, 1);
  EXPECT_EQ(b, 0x5A);
  std::uint8_t n = 0xAB;
  SetNibble(n, 1, 5);
  EXPECT_EQ(n, 0xA5);
  SetNibble(n, 0, 0xC);
  EXPECT_EQ(n, 0xC5);
  // Nibble position 2 is neither half and changes nothing; GetNibble returns 0 for it.
  SetNibble(n, 2, 0);
  EXPECT_EQ(n, 0xC5);
  EXPECT_EQ(GetNibble(0xC5, 0), 0xC);
  EXPECT_EQ(GetNibble(0xC5, 1), 0x5);
  EXPECT_EQ(GetNibble(0xFF, 2), 0);
}

}  // namespace
}  // namespace orvane::colour
