/*
 * Checks the process-wide load maximum and the per-input budgets derived from it. Byte counts with
 * K, M or G suffixes parse whole or give 0. A budget grows from a floor with input size up to the
 * maximum, and a charge that would pass the limit throws. SetMaxLoadBytes(0) returns to the
 * default, so tests that change the maximum restore it through MaximumRestorer.
 */
#include "platform/load_budget.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace orvane::platform {
namespace {

// Restores the process-wide maximum however a test ends.
struct MaximumRestorer {
  // Runs even when a failed ASSERT returns early.
  ~MaximumRestorer() { SetMaxLoadBytes(0); }
};

TEST(LoadBudget, ParsesByteCounts) {
  struct Case {
    const char* text;
    std::uint64_t bytes;
  };
  const Case cases[] = {
      {"1000", 1000},
      {"64K", 64u << 10},
      {"64k", 64u << 10},
      {"512M", std::uint64_t{512} << 20},
      {"3G", std::uint64_t{3} << 30},
      {"18446744073709551615", UINT64_MAX},
      // Malformed values are refused as a whole, never read in part.
      {"18446744073709551616", 0},
      {"17179869184G", 0},
      {"", 0},
      {"-5", 0},
      {" 5", 0},
      {"5 M", 0},
      {"5MB", 0},
      {"0x10", 0},
  };
  // 0 is the refusal value, so 18446744073709551616 = UINT64_MAX + 1 and 17179869184G = 2^64 must
  // give 0 rather than wrap.
  for (const Case& c : cases) EXPECT_EQ(ParseByteCount(c.text), c.bytes) << c.text;
  EXPECT_EQ(ParseByteCount(nullptr), 0u);
}

TEST(LoadBudget, GrowsWithTheInputUpToTheMaximum) {
  MaximumRestorer restore;
  SetMaxLoadBytes(0);
  EXPECT_EQ(MaxLoadBytes(), kDefaultMaxLoadBytes);  // the tests run without the variable
  EXPECT_EQ(LoadBudgetFor(0), kLoadFloorBytes);
  EXPECT_EQ(LoadBudgetFor(1000), kLoadFloorBytes + 1000 * kLoadBytesPerInputByte);
  // An input of 2^40 bytes would far exceed the default maximum, so the budget is capped there.
  EXPECT_EQ(LoadBudgetFor(std::uint64_t{1} << 40), kDefaultMaxLoadBytes);
  EXPECT_EQ(LoadBudgetFor(UINT64_MAX), kDefaultMaxLoadBytes);

  SetMaxLoadBytes(std::uint64_t{100} << 20);
  EXPECT_EQ(MaxLoadBytes(), std::uint64_t{100} << 20);
  EXPECT_EQ(LoadBudgetFor(1), kLoadFloorBytes + kLoadBytesPerInputByte);
  EXPECT_EQ(LoadBudgetFor(10'000), std::uint64_t{100} << 20);
  // A maximum below the floor bounds even the smallest input.
  SetMaxLoadBytes(1 << 20);
  // Even an empty input gets no more than the 1 MiB maximum.
  EXPECT_EQ(LoadBudgetFor(0), 1u << 20);
  SetMaxLoadBytes(0);
  EXPECT_EQ(MaxLoadBytes(), kDefaultMaxLoadBytes);
}

TEST(LoadBudget, ChargesRefuseBeyondTheLimit) {
  MaximumRestorer restore;
  SetMaxLoadBytes(1000);
  // A zero-byte input's budget is capped by the 1000-byte maximum.
  TLoadBudget budget(0);
  EXPECT_EQ(budget.Limit(), 1000u);
  budget.Charge(600);
  budget.Charge(400);
  EXPECT_EQ(budget.Used(), 1000u);
  try {
    budget.Charge(1);
    FAIL() << "over the limit";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Image too large.");
  }
  // A refused charge leaves Used unchanged.
  EXPECT_EQ(budget.Used(), 1000u);
  TLoadBudget other(0);
  // Used + UINT64_MAX would wrap to a small number, yet the charge must still be refused.
  EXPECT_THROW(other.Charge(UINT64_MAX), EInvalidGraphic);  // no wrap-around
}

}  // namespace
}  // namespace orvane::platform
