// Moving colour tables between paletted bitmaps and the model's tables, exact
// bitmap copies, and splitting a colour value into its bytes. Tables are
// applied by swapping the palette and keeping raw rows, never pixel by pixel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::colour {

using platform::TBitmap;
using platform::TColor;
using platform::TColourMap;

// A device-independent bitmap's colour table entry.
struct TRGBQuad {
  std::uint8_t rgbBlue = 0;
  std::uint8_t rgbGreen = 0;
  std::uint8_t rgbRed = 0;
  std::uint8_t rgbReserved = 0;
};
using TRGBQuadTable = std::array<TRGBQuad, 256>;

// Entries in use for a size code s: 2^(s+1).
constexpr int EntriesForSizeCode(int sizeCode) { return 2 << (sizeCode & 7); }

// Fills the first 2, 16 or 256 entries of `table` (pf1bit, pf4bit, any other
// format) from the bitmap's palette; the rest of `table` is left alone.
void GetColourTable(const TBitmap& bitmap, TColourMap& table);

// Zeroes all 256 entries, then reads `count` palette entries from `first`.
// A bitmap of more than 8 bits per pixel yields all zeros.
void ReadColourTable(const TBitmap& bitmap, int first, int count, TRGBQuadTable& table);

// The first 2^(s+1) entries become the palette; every pixel keeps its index.
void SetColourTable(TBitmap& bitmap, const TColourMap& table, int sizeCode);

// The first 2^(s+1) entries become the palette; every pixel moves to the
// index of the nearest colour of the new table.
void RemapToColourTable(TBitmap& bitmap, const TColourMap& table, int sizeCode);

// Makes `dest` an exact copy: format, size, palette and pixel indexes. A 1- or
// 4-bit source gives a full 2- or 16-entry palette (missing entries black).
void CopyBitmap(const TBitmap& source, TBitmap& dest);
TBitmap CopyOf(const TBitmap& source);

void SplitColour(TColor colour, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

}  // namespace orvane::colour
