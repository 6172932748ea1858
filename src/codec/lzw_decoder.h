// LZW decoding of one GIF image's data into pixel indexes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace orvane::codec {

// Bytes a caller of DecodeIndexes must leave writable after `count`: a
// string that starts before the end may run past it by up to one table
// string, and strings are copied in 8-byte steps.
inline constexpr std::size_t kDecodeSlack = 4096 + 16;

// Decodes `data` into `out` until `count` indexes have been produced or the
// data ends, and returns how many were produced (at most `count`). Clear
// codes take effect wherever they appear, codes after an end code are
// decoded on, and a full table keeps decoding without new entries until the
// next clear. Corrupt data (a code above the next free code, a first code
// after a clear that is not a root, a minimum code size above 11) ends the
// decoding there. `out` must hold count + kDecodeSlack bytes.
std::size_t DecodeIndexes(std::span<const std::uint8_t> data, unsigned minCodeSize,
                          std::uint8_t* out, std::size_t count);

// Fills every row of a pf1bit, pf4bit or pf8bit bitmap (size and format set
// by the caller) from the LZW data; pixels the data does not reach are
// index 0. With `interlaced`, the decoded rows are placed in GIF's four-pass
// order straight away. The palette is not touched.
void DecodeImageData(std::span<const std::uint8_t> data, platform::TBitmap& bitmap,
                     unsigned minCodeSize, bool interlaced = false);

}  // namespace orvane::codec
