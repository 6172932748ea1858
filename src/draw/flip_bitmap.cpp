/*
 * Mirrors bitmaps in place. FlipBitmapX swaps whole rows, top with bottom, through a one-row
 * buffer. FlipBitmapY reverses the pixels of each row: paletted rows are unpacked to one index per
 * byte, reversed and packed again, and other formats swap pixel-sized byte groups from both ends
 * inward. A zero-width bitmap is left alone.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/image_procs.h"
#include "platform/pixel_rows.h"

namespace orvane::draw {

void FlipBitmapX(TBitmap& Bitmap) {
  if (Bitmap.Width() == 0) return;
  // Only the bytes that hold pixels are swapped, as RowDataBytes counts them for this width and
  // format.
  const std::size_t bytes = platform::RowDataBytes(Bitmap.Width(), Bitmap.PixelFormat());
  std::vector<std::uint8_t> keep(bytes);
  // Stopping when top meets bottom leaves the middle row of an odd height where it is; a height of
  // 0 or 1 swaps nothing.
  for (int top = 0, bottom = Bitmap.Height() - 1; top < bottom; ++top, --bottom) {
    std::memcpy(keep.data(), Bitmap.ScanLine(top), bytes);
    std::memcpy(Bitmap.ScanLine(top), Bitmap.ScanLine(bottom), bytes);
    std::memcpy(Bitmap.ScanLine(bottom), keep.data(), bytes);
  }
}

void FlipBitmapY(TBitmap& Bitmap) {
  const int w = Bitmap.Width();
  if (w == 0) return;
  const platform::TPixelFormat pf = Bitmap.PixelFormat();
  if (platform::IsPaletted(pf)) {
    // Pixels of 1- and 4-bit rows share bytes, so they cannot be swapped as byte groups; one index
    // per byte makes reversing plain.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < Bitmap.Height(); ++y) {
      platform::UnpackIndexes(Bitmap.ScanLine(y), pf, w, row.data());
      std::reverse(row.begin(), row.end());
      platform::PackIndexes(row.data(), w, pf, Bitmap.ScanLine(y));
    }
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(Bitmap.BitsPerPixel() / 8);
  std::uint8_t pixel[4];
  for (int y = 0; y < Bitmap.Height(); ++y) {
    std::uint8_t* row = Bitmap.ScanLine(y);
    // With one pixel, b starts at 0 and nothing is swapped; an odd width keeps its middle pixel.
    for (std::size_t a = 0, b = static_cast<std::size_t>(w - 1); a < b; ++a, --b) {
      std::memcpy(pixel, row + a * bytes, bytes);
      std::memcpy(row + a * bytes, row + b * bytes, bytes);
      std::memcpy(row + b * bytes, pixel, bytes);
    }
  }
}

}  // namespace orvane::draw
