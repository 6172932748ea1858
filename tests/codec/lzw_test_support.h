// Small helpers shared by the codec tests: packing hand-made code sequences,
// listing the codes of produced data, and wrapping image data in a GIF.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/bitmap.h"

namespace orvane::codec::test {

// Packs codes least significant bit first, each at the width given.
inline std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<unsigned, unsigned>>& codes) {
  std::vector<std::uint8_t> out;
  std::uint64_t acc = 0;
  unsigned bits = 0;
  for (auto [code, width] : codes) {
    acc |= static_cast<std::uint64_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) out.push_back(static_cast<std::uint8_t>(acc));
  return out;
}

// Joins the data sub-blocks of an image data block (code size byte,
// sub-blocks, terminator); `blockSizes` gets each sub-block's length.
inline std::vector<std::uint8_t> JoinSubBlocks(const std::vector<std::uint8_t>& block,
                                               std::vector<int>* blockSizes = nullptr) {
  std::vector<std::uint8_t> data;
  std::size_t i = 1;
  while (i < block.size() && block[i] != 0) {
    const int n = block[i];
    if (blockSizes) blockSizes->push_back(n);
    data.insert(data.end(), block.begin() + static_cast<long>(i) + 1,
                block.begin() + static_cast<long>(i) + 1 + n);
    i += 1 + static_cast<std::size_t>(n);
  }
  return data;
}

// The codes of LZW data, read with the widths a standard decoder uses.
inline std::vector<unsigned> ListCodes(const std::vector<std::uint8_t>& data, unsigned minCodeSize) {
  std::vector<unsigned> codes;
  const unsigned clear = 1u << minCodeSize;
  unsigned width = minCodeSize + 1, next = clear + 2;
  bool first = true;
  std::uint64_t acc = 0;
  unsigned bits = 0;
  std::size_t i = 0;
  for (;;) {
    while (bits < width && i < data.size()) {
      acc |= static_cast<std::uint64_t>(data[i++]) << bits;
      bits += 8;
    }
    if (bits < width) break;
    const unsigned code = static_cast<unsigned>(acc & ((1u << width) - 1));
    acc >>= width;
    bits -= width;
    codes.push_back(code);
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (code == clear + 1) break;
    if (first) {
      first = false;
      continue;
    }
    if (next < 4096) ++next;
    if (next == (1u << width) && width < 12) ++width;
  }
  return codes;
}

// A GIF87a holding one image with the given data block and a global table of
// grey levels sized for `bits`.
inline std::vector<std::uint8_t> WrapAsGif(int width, int height, int bits,
                                           const std::vector<std::uint8_t>& block,
                                           bool interlaced = false) {
  std::vector<std::uint8_t> g = {'G', 'I', 'F', '8', '7', 'a'};
  auto word = [&](int v) {
    g.push_back(static_cast<std::uint8_t>(v));
    g.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  word(width);
  word(height);
  g.push_back(static_cast<std::uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
  g.push_back(0);
  g.push_back(0);
  for (int i = 0; i < (1 << bits); ++i)
    for (int k = 0; k < 3; ++k) g.push_back(static_cast<std::uint8_t>(i * 255 / ((1 << bits) - 1)));
  g.push_back(0x2C);
  word(0);
  word(0);
  word(width);
  word(height);
  g.push_back(interlaced ? 0x40 : 0);
  g.insert(g.end(), block.begin(), block.end());
  g.push_back(0x3B);
  return g;
}

// A paletted bitmap of random indexes below `colours`.
inline platform::TBitmap RandomBitmap(int width, int height, platform::TPixelFormat pf,
                                      unsigned colours, std::uint32_t seed) {
  platform::TBitmap b(width, height, pf);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixelIndex(x, y, rng() % colours);
  return b;
}

inline std::vector<std::uint8_t> IndexesOf(const platform::TBitmap& b) {
  std::vector<std::uint8_t> v;
  v.reserve(static_cast<std::size_t>(b.Width()) * static_cast<std::size_t>(b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) v.push_back(static_cast<std::uint8_t>(b.PixelIndex(x, y)));
  return v;
}

}  // namespace orvane::codec::test
