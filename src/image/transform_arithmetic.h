// Exact size and offset arithmetic of the geometric transforms: value x
// num / den rounded (halves to even) without floating point, saturating
// instead of overflowing so that an absurd size is refused, not wrapped.
#pragma once

#include <cstdint>
#include <limits>

#include "draw/rounding.h"
#include "platform/bitmap.h"

namespace orvane::image {

inline std::int64_t Scaled(std::int64_t value, std::int64_t num, std::int64_t den) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(value, num, &product))
    return (value < 0) != (num < 0) ? std::numeric_limits<std::int64_t>::min()
                                     : std::numeric_limits<std::int64_t>::max();
  return draw::RoundQuotient(product, den);
}

// "Image too large." for a size no bitmap can have; otherwise the size as int.
inline void CheckNewSize(std::int64_t width, std::int64_t height) {
  constexpr auto kMax = static_cast<std::int64_t>(platform::kMaxBitmapPixels);
  if (width > kMax || height > kMax) platform::CheckBitmapSize(kMax, kMax);  // throws
  platform::CheckBitmapSize(width, height);
}

}  // namespace orvane::image
