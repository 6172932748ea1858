/*
 * Works out the memory one load may take and keeps its running account. MaxLoadBytes prefers a
 * value set through SetMaxLoadBytes, then the environment's value parsed by ParseByteCount, then
 * the default. LoadBudgetFor scales that to the input size, and TLoadBudget fixes its limit when
 * built.
 */
#include "platform/load_budget.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

#include "platform/bitmap.h"
#include "platform/errors.h"

namespace orvane::platform {

namespace {

// The environment's value, read once: a server's limit must not change
// under a running load because something edited the environment.
std::uint64_t EnvironmentMaximum() {
  static const std::uint64_t value = [] {
    const std::uint64_t parsed = ParseByteCount(std::getenv(kMaxLoadBytesVariable));
    return parsed ? parsed : kDefaultMaxLoadBytes;
  }();
  return value;
}

// 0 until a caller sets the maximum explicitly.
std::atomic<std::uint64_t> g_setMaximum{0};

}  // namespace

std::uint64_t ParseByteCount(const char* text) {
  if (!text) return 0;
  std::uint64_t value = 0;
  const char* p = text;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    // Checked before multiplying, so a number past 2^64 gives 0 instead of wrapping.
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  unsigned shift = 0;
  switch (std::toupper(static_cast<unsigned char>(*p))) {
    case 'K': shift = 10; ++p; break;
    case 'M': shift = 20; ++p; break;
    case 'G': shift = 30; ++p; break;
    default: break;
  }
  if (*p != '\0') return 0;
  if (value > (UINT64_MAX >> shift)) return 0;
  return value << shift;
}

std::uint64_t MaxLoadBytes() {
  const std::uint64_t set = g_setMaximum.load(std::memory_order_relaxed);
  return set ? set : EnvironmentMaximum();
}

void SetMaxLoadBytes(std::uint64_t bytes) { g_setMaximum.store(bytes, std::memory_order_relaxed); }

std::uint64_t LoadBudgetFor(std::uint64_t inputBytes) {
  const std::uint64_t maximum = MaxLoadBytes();
  const std::uint64_t room = maximum > kLoadFloorBytes ? maximum - kLoadFloorBytes : 0;
  if (room == 0) return maximum;
  // Dividing room avoids overflowing the product. With the defaults, room is 1984 MiB and the
  // cut-off is 126,976 input bytes; 1,000 bytes get 64 MiB plus 16,384,000.
  return inputBytes >= room / kLoadBytesPerInputByte ? maximum
                                                     : kLoadFloorBytes + inputBytes * kLoadBytesPerInputByte;
}

void TLoadBudget::Charge(std::uint64_t bytes) {
  // Charge compares against limit_ - used_, so used_ + bytes is never computed and cannot
  // overflow. used_ never passes limit_, so the difference never wraps.
  if (bytes > limit_ - used_) throw EInvalidGraphic(kImageTooLarge);
  used_ += bytes;
}

}  // namespace orvane::platform
