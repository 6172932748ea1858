// PNG intake through libspng: it decodes straight into our rows a line at a
// time, with less bookkeeping per row than libpng's simplified interface, which
// matters because photos spend most of their intake time here.
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "platform/pixel_rows.h"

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

TPixelFormat PalettedFormatFor(unsigned entries) {
  return entries <= 2 ? TPixelFormat::pf1bit : entries <= 16 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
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

TBitmap DecodePalettedPng(spng_ctx* ctx, const spng_ihdr& ihdr) {
  spng_trns trns{};
  const bool hasTrns = ReadTransparency(ctx, &trns);
  spng_plte plte{};
  Check(spng_get_plte(ctx, &plte));
  const unsigned entries = std::clamp(plte.n_entries, 1u, 256u);
  const int width = static_cast<int>(ihdr.width), height = static_cast<int>(ihdr.height);

  std::size_t size = 0;
  Check(spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size));
  std::vector<std::uint8_t> packed(size);
  Check(spng_decode_image(ctx, packed.data(), packed.size(), SPNG_FMT_PNG, 0));

  TBitmap bitmap(width, height, PalettedFormatFor(entries));
  std::vector<TColor> palette(entries);
  for (unsigned i = 0; i < entries; ++i) {
    const spng_plte_entry& e = plte.entries[i];
    const unsigned a = hasTrns && i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
    palette[i] = RGB(OverWhite(e.red, a), OverWhite(e.green, a), OverWhite(e.blue, a));
  }
  bitmap.SetPalette(palette.data(), static_cast<int>(entries));
  const std::size_t rowBytes = size / static_cast<std::size_t>(height);
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    UnpackPngIndexes(packed.data() + static_cast<std::size_t>(y) * rowBytes, ihdr.bit_depth, width, entries,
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

}  // namespace

TBitmap DecodePng(std::span<const std::uint8_t> bytes) {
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
  if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) return DecodePalettedPng(ctx.get(), ihdr);

  const int width = static_cast<int>(ihdr.width), height = static_cast<int>(ihdr.height);
  spng_trns trns{};
  const bool hasTrns = ReadTransparency(ctx.get(), &trns);
  const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || hasTrns;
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
