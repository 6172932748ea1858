/*
 * Makes single passes over raw bitmap rows: a histogram of palette indexes, a count of distinct
 * colours, and an in-place swap of one index for another. 1-bit rows are read most significant bit
 * first, and 4-bit rows high nibble first. CountColours uses CountIndexes for paletted formats and
 * a growing hash for pf24bit.
 */
#include "colour/index_operations.h"

#include <vector>

#include "colour/hash_tables.h"
#include "platform/colour_depths.h"

namespace orvane::colour {

using platform::TBitmap;
using platform::TPixelFormat;

int MaxIndexOf(TPixelFormat pf) {
  // The result is one less than two to the format's bit depth, so 4 bits gives 15.
  return (1 << platform::PalettedDepthAt(platform::PalettedDepthOfFormat(pf)).bits) - 1;
}

TIndexCounts CountIndexes(const TBitmap& bitmap) {
  TIndexCounts counts{};
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    switch (bitmap.PixelFormat()) {
      case TPixelFormat::pf1bit: {
        std::uint32_t ones = 0;
        const int whole = w / 8;
        for (int i = 0; i < whole; ++i) ones += static_cast<std::uint32_t>(__builtin_popcount(row[i]));
        // Reads the bits of the partial last byte, most significant first. For a width of 10, one
        // whole byte is popcounted, then pixels 8 and 9 come from bits 7 and 6 of byte 1.
        for (int x = whole * 8; x < w; ++x) ones += (row[x >> 3] >> (7 - (x & 7))) & 1u;
        counts[1] += ones;
        counts[0] += static_cast<std::uint32_t>(w) - ones;
        break;
      }
      case TPixelFormat::pf4bit:
        for (int x = 0; x + 1 < w; x += 2) {
          ++counts[row[x >> 1] >> 4];
          ++counts[row[x >> 1] & 0x0F];
        }
        // An odd width leaves one pixel in the high nibble of the last byte. For width 5 that is
        // row[2] >> 4, and the low nibble is never counted.
        if (w & 1) ++counts[row[w >> 1] >> 4];
        break;
      default:
        // A wider format is read one byte per pixel over the width only.
        for (int x = 0; x < w; ++x) ++counts[row[x]];
        break;
    }
  }
  return counts;
}

int CountColours(const TBitmap& bitmap) {
  if (bitmap.Empty()) return -1;
  const TPixelFormat pf = bitmap.PixelFormat();
  if (platform::IsPaletted(pf)) {
    const TIndexCounts counts = CountIndexes(bitmap);
    int distinct = 0;
    // Counts the indexes that occur, not the palette entries, so unused palette colours add
    // nothing.
    for (const std::uint32_t c : counts) distinct += c != 0;
    return distinct;
  }
  if (pf != TPixelFormat::pf24bit) return -1;
  // Runs of one colour are common in pictures: only a change of colour costs
  // a lookup.
  TExpandingHash hash;
  // Keys are 24-bit and never negative, so -1 cannot match the first pixel and forces its lookup.
  std::int32_t last = -1;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
      const std::int32_t key = p[0] | (p[1] << 8) | (p[2] << 16);
      if (key == last) continue;
      last = key;
      if (hash.GetIndex(key) < 0) hash.Insert(key, hash.Count());
    }
  }
  return hash.Count();
}

void ReplaceIndex(TBitmap& bitmap, std::uint8_t from, std::uint8_t to) {
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    switch (bitmap.PixelFormat()) {
      case TPixelFormat::pf1bit:
        // If the low bits match, no pixel changes and the call returns at once. Otherwise every
        // bit equal to from's bit is toggled, which makes it to's bit.
        if ((from & 1) == (to & 1)) return;
        for (int x = 0; x < w; ++x) {
          const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
          if (((row[x >> 3] & bit) != 0) == ((from & 1) != 0)) row[x >> 3] ^= bit;
        }
        break;
      case TPixelFormat::pf4bit:
        for (int x = 0; x < w; ++x) {
          std::uint8_t& b = row[x >> 1];
          if (x & 1) {
            if ((b & 0x0F) == (from & 0x0F)) b = static_cast<std::uint8_t>((b & 0xF0) | (to & 0x0F));
          } else if ((b >> 4) == (from & 0x0F)) {
            b = static_cast<std::uint8_t>((b & 0x0F) | ((to & 0x0F) << 4));
          }
        }
        break;
      case TPixelFormat::pf8bit:
        for (int x = 0; x < w; ++x)
          if (row[x] == from) row[x] = to;
        break;
      default:
        return;
    }
  }
}

}  // namespace orvane::colour
