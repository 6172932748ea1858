/*
 * Resizes bitmaps in two ways. StretchHalftone averages areas for 24-bit bitmaps: Coverage gives,
 * for each destination column and each row, the source pixels under it with whole-number weights,
 * and each output sample is the weighted sum over that rectangle divided, with rounding, by the
 * source area. StretchColourOnColour takes the source pixel at floor(x * sw / dw) for any format
 * the two bitmaps share, unpacking palette indexes to one byte each and packing them back. Both
 * return without writing when either bitmap is empty or the formats do not fit.
 */
#include "platform/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pixel_rows.h"

namespace orvane::platform {

namespace {

// One destination pixel's share of the source along one axis: the source
// pixels first..first+weights.size()-1 with the length of each that lies
// under it. Lengths are in units of 1/dstSize of a source pixel, so they
// are whole numbers and add up to srcSize for every destination pixel.
struct TCover {
  int first = 0;
  std::vector<std::uint32_t> weights;
};

std::vector<TCover> Coverage(int srcSize, int dstSize) {
  std::vector<TCover> covers(static_cast<std::size_t>(dstSize));
  const std::uint64_t s = static_cast<std::uint64_t>(srcSize);
  const std::uint64_t d = static_cast<std::uint64_t>(dstSize);
  for (std::uint64_t i = 0; i < d; ++i) {
    // Destination pixel i covers [i*s, (i+1)*s); source pixel j covers [j*d, (j+1)*d).
    const std::uint64_t from = i * s, to = (i + 1) * s;
    TCover& c = covers[static_cast<std::size_t>(i)];
    // With srcSize 3 and dstSize 2, pixel 0 gets first 0 and weights {2, 1}, and pixel 1 gets
    // first 1 and weights {1, 2}; each set sums to 3.
    c.first = static_cast<int>(from / d);
    // The loop stops at the first source pixel that starts at or past the span's end, so no zero
    // weight is ever recorded.
    for (std::uint64_t j = from / d; j * d < to; ++j) {
      const std::uint64_t lo = std::max(from, j * d), hi = std::min(to, (j + 1) * d);
      c.weights.push_back(static_cast<std::uint32_t>(hi - lo));
    }
  }
  return covers;
}

}  // namespace

void StretchHalftone(const TBitmap& src, TBitmap& dst) {
  if (src.Empty() || dst.Empty()) return;
  if (src.PixelFormat() != TPixelFormat::pf24bit || dst.PixelFormat() != TPixelFormat::pf24bit) return;
  const int dw = dst.Width(), dh = dst.Height();
  const std::vector<TCover> cols = Coverage(src.Width(), dw);
  const std::vector<TCover> rows = Coverage(src.Height(), dh);
  // Sums stay exact: at most 255 * srcWidth * srcHeight, far inside 64 bits.
  const std::uint64_t area = static_cast<std::uint64_t>(src.Width()) * static_cast<std::uint64_t>(src.Height());
  // rowSum holds one source row already weighted across columns, three samples per destination
  // pixel; sum adds those rows, each times its vertical weight.
  std::vector<std::uint64_t> rowSum(static_cast<std::size_t>(dw) * 3);
  std::vector<std::uint64_t> sum(static_cast<std::size_t>(dw) * 3);
  for (int y = 0; y < dh; ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    const TCover& vr = rows[static_cast<std::size_t>(y)];
    for (std::size_t k = 0; k < vr.weights.size(); ++k) {
      const std::uint8_t* s = src.ScanLine(vr.first + static_cast<int>(k));
      for (int x = 0; x < dw; ++x) {
        const TCover& hc = cols[static_cast<std::size_t>(x)];
        std::uint64_t b = 0, g = 0, r = 0;
        const std::uint8_t* p = s + static_cast<std::size_t>(hc.first) * 3;
        for (std::uint32_t w : hc.weights) {
          b += std::uint64_t{w} * p[0];
          g += std::uint64_t{w} * p[1];
          r += std::uint64_t{w} * p[2];
          p += 3;
        }
        rowSum[3 * static_cast<std::size_t>(x)] = b;
        rowSum[3 * static_cast<std::size_t>(x) + 1] = g;
        rowSum[3 * static_cast<std::size_t>(x) + 2] = r;
      }
      const std::uint64_t v = vr.weights[k];
      for (std::size_t n = 0; n < sum.size(); ++n) sum[n] += v * rowSum[n];
    }
    std::uint8_t* d = dst.ScanLine(y);
    // Rounds half up: with area 6 and sum 765, a mean of 127.5, (1530 + 6) / 12 gives 128.
    for (std::size_t n = 0; n < sum.size(); ++n)
      d[n] = static_cast<std::uint8_t>((2 * sum[n] + area) / (2 * area));
  }
}

void StretchColourOnColour(const TBitmap& src, TBitmap& dst) {
  if (src.Empty() || dst.Empty() || src.PixelFormat() != dst.PixelFormat()) return;
  const TPixelFormat pf = src.PixelFormat();
  const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
  std::vector<int> fromX(static_cast<std::size_t>(dw));
  // Worked in 64 bits; shrinking 3 columns to 2 picks source columns 0 and 1.
  for (int x = 0; x < dw; ++x)
    fromX[static_cast<std::size_t>(x)] =
        static_cast<int>(static_cast<std::int64_t>(x) * sw / dw);
  const bool paletted = IsPaletted(pf);
  // Paletted rows are unpacked to one index per byte, so bytes is 1 for them.
  const std::size_t bytes = paletted ? 1 : static_cast<std::size_t>(BitsPerPixel(pf) / 8);
  std::vector<std::uint8_t> in(paletted ? static_cast<std::size_t>(sw) : 0);
  std::vector<std::uint8_t> out(paletted ? static_cast<std::size_t>(dw) : 0);
  // Records which source row `in` holds, so that row is not unpacked again.
  int unpackedRow = -1;
  for (int y = 0; y < dh; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * sh / dh);
    std::uint8_t* d = dst.ScanLine(y);
    // When this row maps to the same source row as the one above, the finished row above is copied
    // whole, stride included.
    if (y > 0 && sy == static_cast<int>(static_cast<std::int64_t>(y - 1) * sh / dh)) {
      std::memcpy(d, dst.ScanLine(y - 1), dst.Stride());  // a repeated row
      continue;
    }
    const std::uint8_t* s = src.ScanLine(sy);
    if (paletted) {
      if (unpackedRow != sy) UnpackIndexes(s, pf, sw, in.data());
      unpackedRow = sy;
      for (int x = 0; x < dw; ++x) out[static_cast<std::size_t>(x)] = in[static_cast<std::size_t>(fromX[static_cast<std::size_t>(x)])];
      PackIndexes(out.data(), dw, pf, d);
    } else {
      for (int x = 0; x < dw; ++x)
        std::memcpy(d + static_cast<std::size_t>(x) * bytes,
                    s + static_cast<std::size_t>(fromX[static_cast<std::size_t>(x)]) * bytes, bytes);
    }
  }
}

}  // namespace orvane::platform
