// The three paletted depths a frame is kept at, and what goes with each:
// bits per pixel, the bitmap's pixel format and the colour-table size code
// (2^(code+1) entries). The model's colour depth, the codec's depth codes and
// the interface's ColorDepth all read this one table.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::platform {

struct TPalettedDepth {
  int bits;
  TPixelFormat format;
  std::uint8_t sizeCode;
};

// In the order of the model's enumeration: 1, 4 and 8 bits.
inline constexpr TPalettedDepth kPalettedDepths[] = {
    {1, TPixelFormat::pf1bit, 0},
    {4, TPixelFormat::pf4bit, 3},
    {8, TPixelFormat::pf8bit, 7},
};
inline constexpr int kPalettedDepthCount = 3;

// The entry at a position, the deepest one for a position past the end.
constexpr const TPalettedDepth& PalettedDepthAt(int position) {
  return kPalettedDepths[position >= 0 && position < kPalettedDepthCount ? position : kPalettedDepthCount - 1];
}

// Position of the depth a bitmap format is kept at; true-colour formats are
// kept at the deepest one.
constexpr int PalettedDepthOfFormat(TPixelFormat pf) {
  for (int i = 0; i < kPalettedDepthCount; ++i)
    if (kPalettedDepths[i].format == pf) return i;
  return kPalettedDepthCount - 1;
}

// Position of the depth with exactly this many bits per pixel, or -1.
constexpr int PalettedDepthOfBits(int bits) {
  for (int i = 0; i < kPalettedDepthCount; ++i)
    if (kPalettedDepths[i].bits == bits) return i;
  return -1;
}

// Position of the shallowest depth whose table holds a table of this size
// code (a 3-bit table of 16 entries needs 4 bits, for instance).
constexpr int PalettedDepthHolding(std::uint8_t sizeCode) {
  for (int i = 0; i < kPalettedDepthCount; ++i)
    if (kPalettedDepths[i].sizeCode >= sizeCode) return i;
  return kPalettedDepthCount - 1;
}

// The shallowest paletted format whose palette holds this many entries.
constexpr TPixelFormat PalettedFormatFor(unsigned entries) {
  for (const TPalettedDepth& d : kPalettedDepths)
    if (entries <= (1u << d.bits)) return d.format;
  return kPalettedDepths[kPalettedDepthCount - 1].format;
}

}  // namespace orvane::platform
