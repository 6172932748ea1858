// The global operator new of this test program (counting_allocator.cpp): it
// keeps the running total of live bytes and its peak, and can be told to fail
// one allocation, so a test sees what an operation allocates and what it
// leaves behind when an allocation fails part-way. It is a program of its
// own so the other tests keep the usual allocator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::testing {

std::int64_t LiveBytes();
std::int64_t PeakBytes();
// Starts a new peak at what is live now.
void ResetPeak();

// Makes the `ordinal`-th allocation from now on (1: the next one) of at least
// `minBytes` bytes throw std::bad_alloc; 0 disarms. Allocations below the
// size neither fail nor count.
void FailAllocation(std::int64_t ordinal, std::size_t minBytes);
// Whether the armed allocation was reached and failed; disarms.
bool DisarmFailure();

}  // namespace orvane::testing
