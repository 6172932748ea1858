// Unpacking and packing of paletted rows to and from one index per byte.
// Codec and conversion loops work a row at a time through these, so no loop
// ever needs a per-pixel branch on the pixel format.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::platform {

// Reads `count` pixel indexes of a pf1bit, pf4bit or pf8bit row into `out`.
void UnpackIndexes(const std::uint8_t* row, TPixelFormat pf, int count, std::uint8_t* out);

// Writes `count` indexes into a pf1bit, pf4bit or pf8bit row. Indexes are
// masked to the format's bits; bits of the last partial byte beyond `count`
// are cleared.
void PackIndexes(const std::uint8_t* in, int count, TPixelFormat pf, std::uint8_t* row);

// Copies `count` three-byte pixels, exchanging their first and third bytes:
// red-green-blue rows as callers hand them over into our blue-green-red rows,
// and back. `in` and `out` may be the same row.
void SwapRedBlue(const std::uint8_t* in, int count, std::uint8_t* out);

}  // namespace orvane::platform
