#include "codec/lzw_decoder.h"

#include <cstring>
#include <memory>
#include <vector>

#include "codec/gif_format.h"
#include "codec/interlace.h"
#include "platform/pixel_rows.h"

namespace orvane::codec {

namespace {

// Copies len bytes in 8-byte steps. The source always ends at or before the
// destination's start (a string is copied from where it was output earlier),
// so every byte it needs is read before anything overwrites it; the steps
// may read and write up to 7 bytes beyond, which the slack absorbs.
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t len) {
  for (std::size_t i = 0; i < len; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, src + i, 8);
    std::memcpy(dst + i, &v, 8);
  }
}

}  // namespace

// Every table string above the roots occurs in the output already: the entry
// added after code X is the previous code's string followed by X's first
// byte, and that is exactly the output starting where the previous string
// started. So the table keeps only an output offset and a length per code,
// and emitting a code is one block copy out of the output itself.
std::size_t DecodeIndexes(std::span<const std::uint8_t> data, unsigned minCodeSize,
                          std::uint8_t* out, std::size_t count) {
  if (minCodeSize > 11 || count == 0) return 0;
  const unsigned clear = 1u << minCodeSize;
  const unsigned end = clear + 1;
  const unsigned firstWidth = minCodeSize + 1;

  std::uint32_t offset[gif::kMaxCodes];
  std::uint16_t length[gif::kMaxCodes];

  unsigned next = clear + 2;
  unsigned width = firstWidth;
  unsigned limit = 1u << width;
  bool afterClear = true;
  std::size_t pos = 0;
  std::size_t prevStart = 0;
  unsigned prevLen = 0;

  const std::uint8_t* in = data.data();
  const std::size_t size = data.size();
  std::size_t i = 0;
  std::uint64_t acc = 0;
  unsigned bits = 0;

  for (;;) {
    if (bits < width) {
      while (bits <= 56 && i < size) {
        acc |= static_cast<std::uint64_t>(in[i++]) << bits;
        bits += 8;
      }
      if (bits < width) break;  // leftover bits that make no code are dropped
    }
    const unsigned code = static_cast<unsigned>(acc) & (limit - 1);
    acc >>= width;
    bits -= width;

    if (code == clear) {
      next = clear + 2;
      width = firstWidth;
      limit = 1u << width;
      afterClear = true;
      continue;
    }
    if (code == end) continue;

    if (afterClear) {
      if (code > clear) break;  // a first code must be a root
      afterClear = false;
      prevStart = pos;
      prevLen = 1;
      out[pos++] = static_cast<std::uint8_t>(code);
      if (pos >= count) break;
      continue;
    }

    const std::size_t start = pos;
    unsigned len;
    if (code < clear) {
      out[pos] = static_cast<std::uint8_t>(code);
      len = 1;
    } else if (code < next) {
      len = length[code];
      CopyString(out + pos, out + offset[code], len);
    } else if (code == next && next < gif::kMaxCodes) {
      // The code being defined: the previous string plus its own first byte.
      CopyString(out + pos, out + prevStart, prevLen);
      out[pos + prevLen] = out[prevStart];
      len = prevLen + 1;
    } else {
      break;  // a code the table does not hold
    }
    pos += len;
    if (next < gif::kMaxCodes) {
      offset[next] = static_cast<std::uint32_t>(prevStart);
      length[next] = static_cast<std::uint16_t>(prevLen + 1);
      ++next;
      if (next >= limit && width < gif::kMaxCodeWidth) {
        ++width;
        limit <<= 1;
      }
    }
    prevStart = start;
    prevLen = len;
    if (pos >= count) break;
  }
  return pos < count ? pos : count;
}

void DecodeImageData(std::span<const std::uint8_t> data, platform::TBitmap& bitmap,
                     unsigned minCodeSize, bool interlaced) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  if (w <= 0 || h <= 0) return;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  auto indexes = std::make_unique_for_overwrite<std::uint8_t[]>(count + kDecodeSlack);
  const std::size_t produced = DecodeIndexes(data, minCodeSize, indexes.get(), count);

  // Rows the data never reached are cleared in the bitmap directly, so a
  // short stream in a huge frame never touches the rest of the index buffer.
  const std::size_t rowsDecoded = (produced + static_cast<std::size_t>(w) - 1) / static_cast<std::size_t>(w);
  std::memset(indexes.get() + produced, 0, rowsDecoded * static_cast<std::size_t>(w) - produced);

  const platform::TPixelFormat pf = bitmap.PixelFormat();
  const std::size_t rowBytes = platform::RowDataBytes(w, pf);
  std::vector<int> order;
  if (interlaced) order = InterlacedRowOrder(h);
  for (int k = 0; k < h; ++k) {
    const int y = interlaced ? order[static_cast<std::size_t>(k)] : k;
    if (static_cast<std::size_t>(k) < rowsDecoded)
      platform::PackIndexes(indexes.get() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w), w,
                            pf, bitmap.ScanLine(y));
    else
      std::memset(bitmap.ScanLine(y), 0, rowBytes);
  }
}

}  // namespace orvane::codec
