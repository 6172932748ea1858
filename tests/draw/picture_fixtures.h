// Small deterministic pictures for the resampling and geometry tests, made
// with integer arithmetic only so every build sees the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace orvane::draw::testing {

using platform::TBitmap;
using platform::TPixelFormat;

// Gradients with noise and a few hard edges: every kernel has work to do.
inline TBitmap TestPicture(int width, int height, std::uint32_t seed = 1) {
  TBitmap b(width, height, TPixelFormat::pf24bit);
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 3) {
      state = state * 1664525u + 1013904223u;
      const unsigned noise = state >> 27;  // 0..31
      const bool edge = ((x / 7) + (y / 5)) % 3 == 0;
      p[0] = static_cast<std::uint8_t>(edge ? 255 : (x * 255 / (width > 1 ? width - 1 : 1)));
      p[1] = static_cast<std::uint8_t>((y * 200 / (height > 1 ? height - 1 : 1)) + noise);
      p[2] = static_cast<std::uint8_t>(edge ? 0 : 128 + noise * 3);
    }
  }
  return b;
}

// A one-row 24-bit bitmap of grey values.
inline TBitmap GreyRow(const std::vector<int>& values) {
  TBitmap b(static_cast<int>(values.size()), 1, TPixelFormat::pf24bit);
  for (std::size_t x = 0; x < values.size(); ++x)
    for (int c = 0; c < 3; ++c) b.ScanLine(0)[3 * x + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(values[x]);
  return b;
}

// The blue channel of row y.
inline std::vector<int> Blues(const TBitmap& b, int y = 0) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(b.ScanLine(y)[3 * static_cast<std::size_t>(x)]);
  return out;
}

// FNV-1a over the pixel bytes of every row (padding left out).
inline std::uint64_t PixelHash(const TBitmap& b) {
  std::uint64_t h = 1469598103934665603ull;
  const std::size_t bytes = platform::RowDataBytes(b.Width(), b.PixelFormat());
  for (int y = 0; y < b.Height(); ++y)
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ b.ScanLine(y)[i]) * 1099511628211ull;
  return h;
}

inline bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const std::size_t bytes = platform::RowDataBytes(a.Width(), a.PixelFormat());
  for (int y = 0; y < a.Height(); ++y)
    for (std::size_t i = 0; i < bytes; ++i)
      if (a.ScanLine(y)[i] != b.ScanLine(y)[i]) return false;
  return true;
}

}  // namespace orvane::draw::testing
