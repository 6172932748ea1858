// The graphics layer's rectangle: left and top inside, right and bottom just
// outside, so (0, 0, 10, 10) covers pixels 0..9 both ways. Coordinates are
// 32-bit as the layer keeps them; sizes are worked out in 64 bits so no pair
// of coordinates can overflow.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvane::platform {

struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  static constexpr TRect FromSize(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height) {
    return {left, top, Clamp32(std::int64_t{left} + width), Clamp32(std::int64_t{top} + height)};
  }

  constexpr std::int64_t Width() const { return std::int64_t{Right} - Left; }
  constexpr std::int64_t Height() const { return std::int64_t{Bottom} - Top; }
  // True when the rectangle covers no pixel (also when it is inside out).
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= Left && x < Right && y >= Top && y < Bottom;
  }
  // Moved by (dx, dy); coordinates saturate at the 32-bit range instead of
  // wrapping round.
  constexpr TRect Offset(std::int64_t dx, std::int64_t dy) const {
    return {Clamp32(Left + dx), Clamp32(Top + dy), Clamp32(Right + dx), Clamp32(Bottom + dy)};
  }
  constexpr bool operator==(const TRect&) const = default;

  static constexpr std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  }
};

// The pixels both cover; an empty rectangle at a's top-left when they do not meet.
constexpr TRect Intersect(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{a.Left, a.Top, a.Left, a.Top} : r;
}

}  // namespace orvane::platform
