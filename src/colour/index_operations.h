// Whole-bitmap work on pixel values: counting how often each palette index
// occurs, counting distinct values, and replacing one index by another. Each
// is one pass over the raw rows.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::colour {

using TIndexCounts = std::array<std::uint32_t, 256>;

// The highest index a frame bitmap's format can hold: 1 for pf1bit, 15 for
// pf4bit, 255 for any other format.
int MaxIndexOf(platform::TPixelFormat pf);

// Pixels per index. pf1bit and pf4bit rows are read by bits and nibbles;
// any other format is read as one byte per pixel (the first Width bytes of
// each row), so only the row's own pixels are ever counted.
TIndexCounts CountIndexes(const platform::TBitmap& bitmap);

// Number of distinct pixel values: the index for paletted formats, the three
// colour bytes for pf24bit. -1 for an empty bitmap or any other format.
int CountColours(const platform::TBitmap& bitmap);

// Every pixel holding index `from` gets `to`; other pixels, and the other
// bits or nibble of a shared byte, are untouched.
void ReplaceIndex(platform::TBitmap& bitmap, std::uint8_t from, std::uint8_t to);

}  // namespace orvane::colour
