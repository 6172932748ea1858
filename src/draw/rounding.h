// Rounding to the nearest integer with halves sent to the even neighbour,
// worked out from the value itself so that neither the thread's rounding
// mode nor the build can change the answer.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace orvane::draw {

// Float sums must not depend on the rounding mode a host left its thread
// in: the work runs in round-to-nearest and the caller's mode comes back.
class TNearestRoundingScope {
 public:
  TNearestRoundingScope() : saved_(std::fegetround()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~TNearestRoundingScope() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
  }
  TNearestRoundingScope(const TNearestRoundingScope&) = delete;
  TNearestRoundingScope& operator=(const TNearestRoundingScope&) = delete;

 private:
  int saved_;
};

// |value| must be below 2^62.
inline std::int64_t RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  auto whole = static_cast<std::int64_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) ++whole;
  return whole;
}

// The largest integer not above value, without a library call: floats of
// 2^23 and more are whole already. NaN comes back as NaN.
inline float FloorOf(float value) {
  if (!(std::fabs(value) < 8388608.0f)) return value;
  const float t = static_cast<float>(static_cast<std::int32_t>(value));
  return t > value ? t - 1.0f : t;
}

// |value| must be below 2^31.
inline std::int32_t RoundHalfEven(float value) {
  const float floor = FloorOf(value);
  const float fraction = value - floor;
  auto whole = static_cast<std::int32_t>(floor);
  if (fraction > 0.5f || (fraction == 0.5f && (whole & 1) != 0)) ++whole;
  return whole;
}

// numerator / denominator rounded, exactly, for any signs; denominator not 0.
inline std::int64_t RoundQuotient(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  std::int64_t q = numerator / denominator;
  std::int64_t r = numerator % denominator;
  if (r < 0) {  // floor division
    --q;
    r += denominator;
  }
  const std::int64_t twice = 2 * r;
  if (twice > denominator || (twice == denominator && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace orvane::draw
