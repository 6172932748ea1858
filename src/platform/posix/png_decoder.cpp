// PNG intake. libspng reads and checks the header and the chunks before the
// image data. Plain pictures (8 bits a sample, not interlaced, no colour-key
// transparency), which is nearly every photo, then take a fast path: the
// image data inflated in one go by libdeflate and unfiltered by us straight
// into the bitmap's rows. Everything else, and any picture the fast path
// finds the least fault with, is decoded by libspng a row at a time, which
// also reports the damage.
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap_files.h"
#include "platform/colour_depths.h"
#include "platform/errors.h"
#include "platform/load_budget.h"
#include "platform/pixel_rows.h"
#include "platform/posix/png_decoder.h"
#include "platform/posix/png_image_data.h"
#include "platform/posix/png_unfilter.h"

namespace orvane::platform {

namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

void Check(int status) {
  if (status != 0) throw EInvalidGraphic(std::string("PNG error: ") + spng_strerror(status));
}

// Whether the file has a tRNS chunk; reading the chunks before the image
// data may fail, and that failure is the file's error.
bool ReadTransparency(spng_ctx* ctx, spng_trns* trns) {
  const int status = spng_get_trns(ctx, trns);
  if (status == SPNG_ECHUNKAVAIL) return false;
  Check(status);
  return true;
}

// A packed row of `depth`-bit indexes (leftmost in the high bits) as one byte
// per pixel; indexes beyond the palette become 0, as they have no colour.
void UnpackPngIndexes(const std::uint8_t* row, unsigned depth, int width, unsigned entries, std::uint8_t* out) {
  const unsigned perByte = 8 / depth;
  const unsigned mask = (1u << depth) - 1;
  for (int x = 0; x < width; ++x) {
    const unsigned shift = 8 - depth * (static_cast<unsigned>(x) % perByte + 1);
    const unsigned index = (row[static_cast<unsigned>(x) / perByte] >> shift) & mask;
    out[x] = static_cast<std::uint8_t>(index < entries ? index : 0);
  }
}

bool IsPlain(const spng_ihdr& ihdr) {
  return ihdr.bit_depth == 8 && ihdr.interlace_method == SPNG_INTERLACE_NONE;
}

int SamplesPerPixel(std::uint8_t colourType) {
  switch (colourType) {
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
  }
}

// The inflated rows of a plain picture: a filter byte, then the samples.
struct InflatedRows {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t stride = 0;
  std::uint8_t Filter(int y) const { return data[static_cast<std::size_t>(y) * stride]; }
  std::uint8_t* Row(int y) const { return data.get() + static_cast<std::size_t>(y) * stride + 1; }
};

// The fast path holds the inflated rows, a joined copy of the compressed
// data and the bitmap at once; a picture for which that would go over the
// load budget takes the row-at-a-time path, which holds less.
std::optional<InflatedRows> InflateRows(std::span<const std::uint8_t> bytes, const spng_ihdr& ihdr,
                                        std::uint64_t bitmapBytes) {
  const std::uint64_t stride = std::uint64_t{ihdr.width} * static_cast<unsigned>(SamplesPerPixel(ihdr.color_type)) + 1;
  const std::uint64_t size = stride * ihdr.height;
  if (size + bytes.size() + bitmapBytes > LoadBudgetFor(bytes.size())) return std::nullopt;
  InflatedRows rows{InflatePngImageData(bytes, static_cast<std::size_t>(size)), static_cast<std::size_t>(stride)};
  if (!rows.data) return std::nullopt;
  return rows;
}

// Unfilters the inflated rows where they are, for the formats whose samples
// need converting before they go into the bitmap. False for a bad filter.
bool UnfilterInPlace(const InflatedRows& rows, const spng_ihdr& ihdr) {
  const int samples = SamplesPerPixel(ihdr.color_type);
  const std::vector<std::uint8_t> zeros(rows.stride);
  for (int y = 0; y < static_cast<int>(ihdr.height); ++y) {
    const std::uint8_t* prior = y > 0 ? rows.Row(y - 1) : zeros.data();
    if (!UnfilterPngRow(rows.Filter(y), rows.Row(y), prior, rows.Row(y), ihdr.width, samples, false)) return false;
  }
  return true;
}

std::uint64_t BitmapBytes(int width, int height, TPixelFormat pf) {
  return std::uint64_t{RowStride(width, pf)} * static_cast<std::uint64_t>(height);
}

[[noreturn]] void FastPathDeclined() { throw EInvalidGraphic("PNG fast path declined"); }

TBitmap DecodePalettedPng(spng_ctx* ctx, const spng_ihdr& ihdr, std::span<const std::uint8_t> bytes, TPngPath path) {
  spng_trns trns{};
  const bool hasTrns = ReadTransparency(ctx, &trns);
  spng_plte plte{};
  Check(spng_get_plte(ctx, &plte));
  const unsigned entries = std::clamp(plte.n_entries, 1u, 256u);
  const int width = static_cast<int>(ihdr.width), height = static_cast<int>(ihdr.height);

  const TPixelFormat format = PalettedFormatFor(entries);

  // The rows of packed indexes, from the fast path or from libspng.
  std::optional<InflatedRows> inflated;
  if (IsPlain(ihdr) && path != TPngPath::Libspng) {
    inflated = InflateRows(bytes, ihdr, BitmapBytes(width, height, format));
    if (inflated && !UnfilterInPlace(*inflated, ihdr)) inflated.reset();
  }
  if (!inflated && path == TPngPath::FastOnly) FastPathDeclined();
  std::vector<std::uint8_t> decoded;
  const std::uint8_t* packed = nullptr;
  std::size_t rowBytes = 0;
  if (inflated) {
    packed = inflated->Row(0);
    rowBytes = inflated->stride;
  } else {
    std::size_t size = 0;
    Check(spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size));
    decoded.resize(size);
    Check(spng_decode_image(ctx, decoded.data(), decoded.size(), SPNG_FMT_PNG, 0));
    packed = decoded.data();
    rowBytes = size / static_cast<std::size_t>(height);
  }

  TBitmap bitmap(width, height, format);
  std::vector<TColor> palette(entries);
  for (unsigned i = 0; i < entries; ++i) {
    const spng_plte_entry& e = plte.entries[i];
    const unsigned a = hasTrns && i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
    palette[i] = RGB(OverWhite(e.red, a), OverWhite(e.green, a), OverWhite(e.blue, a));
  }
  bitmap.SetPalette(palette.data(), static_cast<int>(entries));
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    UnpackPngIndexes(packed + static_cast<std::size_t>(y) * rowBytes, ihdr.bit_depth, width, entries,
                     indexes.data());
    PackIndexes(indexes.data(), width, bitmap.PixelFormat(), bitmap.ScanLine(y));
  }
  return bitmap;
}

// Red, green, blue rows become blue, green, red in place.
void SwapRedBlue(std::uint8_t* row, int width) {
  for (int x = 0; x < width; ++x, row += 3) std::swap(row[0], row[2]);
}

// RGBA rows composited over white into a BGR row.
void RgbaOverWhite(const std::uint8_t* s, int width, std::uint8_t* d) {
  for (int x = 0; x < width; ++x, s += 4, d += 3) {
    d[0] = OverWhite(s[2], s[3]);
    d[1] = OverWhite(s[1], s[3]);
    d[2] = OverWhite(s[0], s[3]);
  }
}

// Grey, grey with alpha and RGBA rows into BGR, alpha over white.
void ConvertToBgr(const std::uint8_t* s, int samples, int width, std::uint8_t* d) {
  switch (samples) {
    case 1:
      for (int x = 0; x < width; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
      break;
    case 2:
      for (int x = 0; x < width; ++x, s += 2, d += 3) d[0] = d[1] = d[2] = OverWhite(s[0], s[1]);
      break;
    default:
      RgbaOverWhite(s, width, d);
      break;
  }
}

// The fast path for plain true-colour and grey pictures without colour-key
// transparency. RGB rows, the common case, are unfiltered straight into the
// bitmap: the filters work sample by sample, so swapping red and blue in
// both the row and the row above it leaves them unchanged.
std::optional<TBitmap> DecodePlainPng(std::span<const std::uint8_t> bytes, const spng_ihdr& ihdr) {
  const int width = static_cast<int>(ihdr.width), height = static_cast<int>(ihdr.height);
  std::optional<InflatedRows> rows = InflateRows(bytes, ihdr, BitmapBytes(width, height, TPixelFormat::pf24bit));
  if (!rows) return std::nullopt;
  TBitmap bitmap(width, height, TPixelFormat::pf24bit);
  const int samples = SamplesPerPixel(ihdr.color_type);
  if (samples == 3) {
    const std::vector<std::uint8_t> zeros(rows->stride);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* prior = y > 0 ? bitmap.ScanLine(y - 1) : zeros.data();
      if (!UnfilterPngRow(rows->Filter(y), rows->Row(y), prior, bitmap.ScanLine(y), ihdr.width, 3, true))
        return std::nullopt;
    }
    return bitmap;
  }
  if (!UnfilterInPlace(*rows, ihdr)) return std::nullopt;
  for (int y = 0; y < height; ++y) ConvertToBgr(rows->Row(y), samples, width, bitmap.ScanLine(y));
  return bitmap;
}

}  // namespace

TBitmap DecodePng(std::span<const std::uint8_t> bytes) { return DecodePngBy(bytes, TPngPath::Any); }

TBitmap DecodePngBy(std::span<const std::uint8_t> bytes, TPngPath path) {
  Context ctx(spng_ctx_new(0));
  if (!ctx) throw std::bad_alloc();
  // Damaged ancillary chunks are dropped rather than failing the picture,
  // as browsers do; the pixel data itself is always checked.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
  // Metadata chunks are never looked at: keep a hostile file from making us
  // hold megabytes of them.
  spng_set_chunk_limits(ctx.get(), 1u << 20, 4u << 20);
  Check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()));
  spng_ihdr ihdr{};
  Check(spng_get_ihdr(ctx.get(), &ihdr));
  CheckIntakeSize(ihdr.width, ihdr.height, bytes.size());
  if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) return DecodePalettedPng(ctx.get(), ihdr, bytes, path);

  const int width = static_cast<int>(ihdr.width), height = static_cast<int>(ihdr.height);
  spng_trns trns{};
  const bool hasTrns = ReadTransparency(ctx.get(), &trns);
  const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || hasTrns;
  if (IsPlain(ihdr) && !hasTrns && path != TPngPath::Libspng) {
    if (std::optional<TBitmap> plain = DecodePlainPng(bytes, ihdr)) return std::move(*plain);
  }
  if (path == TPngPath::FastOnly) FastPathDeclined();
  TBitmap bitmap(width, height, TPixelFormat::pf24bit);
  const int format = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
  std::size_t size = 0;
  Check(spng_decoded_image_size(ctx.get(), format, &size));
  const std::size_t rowBytes = size / static_cast<std::size_t>(height);

  if (ihdr.interlace_method != SPNG_INTERLACE_NONE || alpha) {
    // Interlaced rows arrive pass by pass, and alpha needs a wider row than
    // ours: both go through a whole-picture buffer.
    std::vector<std::uint8_t> pixels(size);
    Check(spng_decode_image(ctx.get(), pixels.data(), size, format, alpha ? SPNG_DECODE_TRNS : 0));
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* s = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
      if (alpha) {
        RgbaOverWhite(s, width, bitmap.ScanLine(y));
      } else {
        std::memcpy(bitmap.ScanLine(y), s, rowBytes);
        SwapRedBlue(bitmap.ScanLine(y), width);
      }
    }
    return bitmap;
  }
  // Plain rows decode straight into the bitmap's own rows.
  Check(spng_decode_image(ctx.get(), nullptr, 0, format, SPNG_DECODE_PROGRESSIVE));
  for (int y = 0; y < height; ++y) {
    const int status = spng_decode_row(ctx.get(), bitmap.ScanLine(y), rowBytes);
    if (status != 0 && status != SPNG_EOI) Check(status);
    SwapRedBlue(bitmap.ScanLine(y), width);
  }
  return bitmap;
}

}  // namespace orvane::platform
