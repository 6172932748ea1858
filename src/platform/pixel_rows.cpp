/*
 * Converts paletted rows between their packed form and one index per byte, and swaps the outer
 * bytes of three-byte pixels. Both index routines put the first pixel in the high bits of each
 * byte: for pf4bit that is the high nibble, and for pf1bit it is bit 7. A row unpacked and packed
 * again therefore keeps its pixels. A count of zero or less returns at once and touches neither
 * pointer.
 */
#include "platform/pixel_rows.h"

#include <cstring>

namespace orvane::platform {

// An empty row may come with null pointers (a bitmap of width 0 has no
// storage), which no copy may be handed even for zero bytes.
void UnpackIndexes(const std::uint8_t* row, TPixelFormat pf, int count, std::uint8_t* out) {
  if (count <= 0) return;
  switch (pf) {
    case TPixelFormat::pf8bit:
      std::memcpy(out, row, static_cast<std::size_t>(count));
      return;
    case TPixelFormat::pf4bit: {
      int x = 0;
      // Two pixels share a byte, and x >> 1 picks it: x = 6 reads byte 3, sending the high nibble
      // to out[6] and the low nibble to out[7].
      for (; x + 1 < count; x += 2) {
        const std::uint8_t b = row[x >> 1];
        out[x] = b >> 4;
        out[x + 1] = b & 0x0F;
      }
      // An odd count leaves one pixel in the high nibble of the last byte; the low nibble there is
      // padding and is never read.
      if (x < count) out[x] = row[x >> 1] >> 4;
      return;
    }
    case TPixelFormat::pf1bit: {
      int x = 0;
      // Whole bytes come first, eight pixels each. The tail loop then reads count mod 8 pixels
      // from the last byte, so count 11 reads bits 7, 6 and 5 of byte 1.
      for (; x + 8 <= count; x += 8) {
        const std::uint8_t b = row[x >> 3];
        for (int k = 0; k < 8; ++k) out[x + k] = (b >> (7 - k)) & 1;
      }
      for (; x < count; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      return;
    }
    default:
      // Any other format gives all zero indexes rather than leaving `out` as it was.
      std::memset(out, 0, static_cast<std::size_t>(count));
      return;
  }
}

void PackIndexes(const std::uint8_t* in, int count, TPixelFormat pf, std::uint8_t* row) {
  if (count <= 0) return;
  switch (pf) {
    case TPixelFormat::pf8bit:
      std::memcpy(row, in, static_cast<std::size_t>(count));
      return;
    case TPixelFormat::pf4bit: {
      int x = 0;
      for (; x + 1 < count; x += 2)
        row[x >> 1] = static_cast<std::uint8_t>(((in[x] & 0x0F) << 4) | (in[x + 1] & 0x0F));
      // The low nibble of the last byte is written as zero, which is how the padding gets cleared.
      if (x < count) row[x >> 1] = static_cast<std::uint8_t>((in[x] & 0x0F) << 4);
      return;
    }
    case TPixelFormat::pf1bit: {
      int x = 0;
      for (; x + 8 <= count; x += 8) {
        std::uint8_t b = 0;
        // After eight left shifts, in[x] sits in bit 7 and in[x + 7] in bit 0.
        for (int k = 0; k < 8; ++k) b = static_cast<std::uint8_t>((b << 1) | (in[x + k] & 1));
        row[x >> 3] = b;
      }
      if (x < count) {
        std::uint8_t b = 0;
        for (int k = 0; x + k < count; ++k)
          b = static_cast<std::uint8_t>(b | ((in[x + k] & 1) << (7 - k)));
        row[x >> 3] = b;
      }
      return;
    }
    default:
      return;
  }
}

void SwapRedBlue(const std::uint8_t* in, int count, std::uint8_t* out) {
  for (int x = 0; x < count; ++x, in += 3, out += 3) {
    // All three bytes are read before any is written, which is what lets `in` and `out` be the
    // same row.
    const std::uint8_t first = in[0], second = in[1], third = in[2];
    out[0] = third;
    out[1] = second;
    out[2] = first;
  }
}

}  // namespace orvane::platform
