/*
 * Replaces global new and delete with malloc-backed versions that add each block's usable size to
 * a shared live total and subtract it on release, raising a shared peak as they go. A failure
 * armed through FailAllocation is decided by ShouldFail, and DisarmFailure reads it back.
 */
#include "load_memory/counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace orvane::testing {
namespace {

std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};
std::atomic<std::int64_t> g_fail_countdown{0};
std::atomic<std::size_t> g_fail_min_bytes{0};
std::atomic<bool> g_failed{false};

// With ordinal 3 and minBytes 256, the third allocation of at least 256 bytes throws. Smaller ones
// never decrement the countdown, and after the hit it rests at 0.
bool ShouldFail(std::size_t n) {
  if (g_fail_countdown.load() <= 0 || n < g_fail_min_bytes.load()) return false;
  if (--g_fail_countdown != 0) return false;
  g_failed = true;
  return true;
}

void* Allocate(std::size_t n) {
  if (ShouldFail(n)) throw std::bad_alloc();
  // A zero-byte request takes one byte so that a null from malloc means failure.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const std::int64_t live = g_live += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = g_peak.load();
  // On failure compare_exchange_weak reloads peak, so the loop stops once peak is at least this
  // total, even under concurrent raises.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  g_live -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

std::int64_t LiveBytes() { return g_live.load(); }
std::int64_t PeakBytes() { return g_peak.load(); }
void ResetPeak() { g_peak = g_live.load(); }

void FailAllocation(std::int64_t ordinal, std::size_t minBytes) {
  g_failed = false;
  g_fail_min_bytes = minBytes;
  g_fail_countdown = ordinal;
}

bool DisarmFailure() {
  g_fail_countdown = 0;
  return g_failed.exchange(false);
}

}  // namespace orvane::testing

using orvane::testing::Allocate;
using orvane::testing::Release;

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
// A forced or real failure becomes nullptr here; the nothrow array form forwards to this one.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
