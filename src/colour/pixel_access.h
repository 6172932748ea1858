// One pixel index inside a byte of a 1-bit or 4-bit row. Pixel x of a 1-bit
// row is the bit at position (x mod 8) + 1 of byte x div 8 (position 1 is the
// most significant bit); pixel x of a 4-bit row is the nibble at position
// x mod 2 of byte x div 2 (position 0 is the high nibble).
#pragma once

#include <cstdint>

namespace orvane::colour {

constexpr std::uint8_t GetBit(std::uint8_t value, int position) {
  if (position < 1 || position > 8) return 0;
  return (value >> (8 - position)) & 1u;
}

// Value 1 sets the bit, any other value clears it; a position outside 1..8
// leaves the byte as it is.
constexpr void SetBit(std::uint8_t& value, int position, int bit) {
  if (position < 1 || position > 8) return;
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << (8 - position));
  value = bit == 1 ? static_cast<std::uint8_t>(value | mask) : static_cast<std::uint8_t>(value & ~mask);
}

constexpr std::uint8_t GetNibble(std::uint8_t value, int position) {
  if (position == 0) return value >> 4;
  if (position == 1) return value & 0x0Fu;
  return 0;
}

constexpr void SetNibble(std::uint8_t& value, int position, int nibble) {
  if (position == 0)
    value = static_cast<std::uint8_t>((value & 0x0Fu) | ((nibble & 0x0F) << 4));
  else if (position == 1)
    value = static_cast<std::uint8_t>((value & 0xF0u) | (nibble & 0x0F));
}

}  // namespace orvane::colour
