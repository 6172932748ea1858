/*
 * Reads and writes pictures as PNG and BMP, and recognises inputs by their leading bytes.
 * DecodePicture sends the bytes to the decoder whose signature matches. DecodeBmp parses the
 * headers itself and copies rows straight into a TBitmap, while EncodePng uses libpng's simplified
 * in-memory API. Both encoders first pass the bitmap through AsWritable, so a 32-bit source is
 * written as 24-bit. CheckIntakeSize bounds a decode's memory against the input's length before
 * any pixels are allocated, and the Le and Put helpers read and write fields little-endian.
 */
#include "platform/bitmap_files.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/errors.h"
#include "platform/load_budget.h"
#include "platform/pixel_rows.h"

namespace orvane::platform {

namespace {

// Frees the simplified-API state on every path.
struct PngImage {
  // Starts zeroed so no field carries stray values into libpng; the constructor sets the version
  // before the image reaches any png_image call.
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  // Releases what the write calls allocated, also when PngFailure has thrown out of EncodePng.
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

[[noreturn]] void PngFailure(const png_image& image) {
  // libpng leaves its error text in image.message, so the exception carries libpng's own reason.
  throw EInvalidGraphic(std::string("PNG error: ") + image.message);
}

// Reads four bytes little-endian with no bounds check of its own; DecodeBmp's 54-byte minimum
// covers every offset it reads.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 32-bit bitmap's fourth byte is not alpha: files get plain 24-bit.
const TBitmap& AsWritable(const TBitmap& bitmap, TBitmap& scratch) {
  // Other formats are returned as they are. Only a 32-bit bitmap is cloned into scratch, which the
  // caller owns so that the returned reference outlives this call.
  if (bitmap.PixelFormat() != TPixelFormat::pf32bit) return bitmap;
  scratch = bitmap.Clone();
  scratch.SetPixelFormat(TPixelFormat::pf24bit);
  return scratch;
}

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The length test comes first, so memcmp never reads past a shorter span.
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

bool LooksLikeBmp(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// Blends channel c with alpha a over white, rounding to nearest: c=0 and a=128 give (0 + 255*127 +
// 127)/255 = 127, and a=255 returns c unchanged.
std::uint8_t OverWhite(unsigned c, unsigned a) { return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255); }

void CheckIntakeSize(std::int64_t width, std::int64_t height, std::size_t inputBytes) {
  CheckBitmapSize(width, height);
  // A decode holds at most the 24-bit bitmap (3 bytes a pixel, rows padded)
  // and one whole-picture buffer of 4 bytes a pixel (RGBA, CMYK) at once.
  TLoadBudget budget(inputBytes);
  // Charges 8 bytes a pixel, so 8,000,000 for 1000 x 1000, against a budget sized from the input's
  // length.
  budget.Charge(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 8);
}

// Signatures are tried in the order PNG, JPEG, BMP; origin only names the input in the error.
TBitmap DecodePicture(std::span<const std::uint8_t> bytes, const std::string& origin) {
  if (LooksLikePng(bytes)) return DecodePng(bytes);
  if (LooksLikeJpeg(bytes)) return DecodeJpeg(bytes);
  if (LooksLikeBmp(bytes)) return DecodeBmp(bytes);
  throw EInvalidGraphic("Unsupported picture (not PNG, JPEG or BMP): " + origin);
}

std::vector<std::uint8_t> EncodePng(const TBitmap& source) {
  TBitmap scratch;
  const TBitmap& bitmap = AsWritable(source, scratch);
  PngImage png;
  png.image.width = static_cast<png_uint_32>(bitmap.Width());
  png.image.height = static_cast<png_uint_32>(bitmap.Height());
  const void* pixels = bitmap.Bits();
  png_int_32 stride = static_cast<png_int_32>(bitmap.Stride());
  std::vector<std::uint8_t> indexes, colormap;
  // Paletted bitmaps are unpacked to one byte an index and written with a BGR colormap. Other
  // formats go out as BGR rows at the bitmap's own stride.
  if (IsPaletted(bitmap.PixelFormat())) {
    png.image.format = PNG_FORMAT_BGR_COLORMAP;
    // There is at least one entry, so a bitmap with an empty palette still gets a colormap, and
    // every index is clamped to that entry.
    const int entries = std::max(bitmap.PaletteCount(), 1);
    png.image.colormap_entries = static_cast<png_uint_32>(entries);
    for (int i = 0; i < entries; ++i) {
      const TColor c = bitmap.PaletteEntry(i);
      colormap.insert(colormap.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
    }
    // One index per byte, each clamped into the palette.
    const std::size_t w = static_cast<std::size_t>(bitmap.Width());
    indexes.resize(w * static_cast<std::size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) {
      std::uint8_t* row = indexes.data() + static_cast<std::size_t>(y) * w;
      UnpackIndexes(bitmap.ScanLine(y), bitmap.PixelFormat(), bitmap.Width(), row);
      // An index past the palette becomes 0: in a 4-bit bitmap whose palette holds 3 colours,
      // index 7 is written as 0.
      for (std::size_t x = 0; x < w; ++x)
        if (row[x] >= entries) row[x] = 0;
    }
    pixels = indexes.data();
    // The unpacked buffer holds exactly one byte a pixel, so its stride is the width.
    stride = static_cast<png_int_32>(w);
  } else {
    png.image.format = PNG_FORMAT_BGR;
  }
  // The first pass has a null buffer and only stores the needed size. The second fills a buffer of
  // that size and sets size to the bytes written, hence the resize.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, pixels, stride,
                                 colormap.empty() ? nullptr : colormap.data()))
    PngFailure(png.image);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, pixels, stride,
                                 colormap.empty() ? nullptr : colormap.data()))
    PngFailure(png.image);
  out.resize(size);
  return out;
}

TBitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
  const EInvalidGraphic damaged("Invalid or unsupported BMP file.");
  // 54 bytes cover the 14-byte file header and a 40-byte info header, so every fixed field read
  // below lies inside the buffer.
  if (bytes.size() < 54 || !LooksLikeBmp(bytes)) throw damaged;
  const std::uint32_t offset = Le32(bytes, 10);
  const std::uint32_t header = Le32(bytes, 14);
  // The upper bound keeps the palette's start, 14 + header, inside the file.
  if (header < 40 || header > bytes.size() - 14) throw damaged;
  const std::int32_t width = static_cast<std::int32_t>(Le32(bytes, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(bytes, 22));
  const unsigned bits = Le16(bytes, 28);
  const std::uint32_t compression = Le32(bytes, 30);
  const std::uint32_t used = Le32(bytes, 46);
  // INT32_MIN is refused because negating it for a top-down file would overflow.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) throw damaged;
  // Accepts uncompressed data, and bitfields only at 32 bits. The bitfield masks are never read,
  // so such rows are copied as stored.
  const bool plain = compression == 0 || (compression == 3 && bits == 32);
  if (!plain) throw damaged;
  TPixelFormat pf;
  switch (bits) {
    case 1: pf = TPixelFormat::pf1bit; break;
    case 4: pf = TPixelFormat::pf4bit; break;
    case 8: pf = TPixelFormat::pf8bit; break;
    case 24: pf = TPixelFormat::pf24bit; break;
    case 32: pf = TPixelFormat::pf32bit; break;
    default: throw damaged;
  }
  // A positive height means rows are stored bottom-up; a negative one means top-down.
  const bool bottomUp = rawHeight > 0;
  const int height = bottomUp ? rawHeight : -rawHeight;
  CheckIntakeSize(width, height, bytes.size());
  const std::size_t stride = RowStride(width, pf);
  // Every row must lie between offset and the file's end. Offset is checked first so the
  // subtraction cannot wrap.
  if (offset > bytes.size() || stride * static_cast<std::size_t>(height) > bytes.size() - offset) throw damaged;
  // The rows are in the file, so this only bounds a 32-bit file's widening.
  TLoadBudget(bytes.size()).Charge(RowStride(width, TPixelFormat::pf24bit) * static_cast<std::uint64_t>(height) +
                                   stride * static_cast<std::uint64_t>(height));

  TBitmap bitmap(width, height, pf);
  if (IsPaletted(pf)) {
    // Three limits apply to the entry count: 2^bits, the used count when it is nonzero, and the
    // four-byte entries that fit before the pixels. For 8 bits, used 0 and 400 bytes of room, that
    // gives min(256, 100) = 100.
    const std::size_t most = std::size_t{1} << bits;
    std::size_t entries = used == 0 ? most : std::min<std::size_t>(used, most);
    const std::size_t at = 14 + header;
    if (at > offset) throw damaged;
    entries = std::min(entries, (offset - at) / 4);
    std::vector<TColor> palette(entries);
    for (std::size_t i = 0; i < entries; ++i)
      palette[i] = RGB(bytes[at + 4 * i + 2], bytes[at + 4 * i + 1], bytes[at + 4 * i]);
    bitmap.SetPalette(palette.data(), static_cast<int>(entries));
  }
  for (int y = 0; y < height; ++y) {
    // In a bottom-up file of height 3, bitmap row 0 comes from file row 2.
    const std::size_t fileRow = static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    std::memcpy(bitmap.ScanLine(y), bytes.data() + offset + fileRow * stride, stride);
  }
  // The 32-bit rows are copied raw, then the bitmap is converted to 24-bit.
  if (pf == TPixelFormat::pf32bit) bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  return bitmap;
}

std::vector<std::uint8_t> EncodeBmp(const TBitmap& source) {
  TBitmap scratch;
  const TBitmap& bitmap = AsWritable(source, scratch);
  const bool paletted = IsPaletted(bitmap.PixelFormat());
  // A paletted file always carries the full 2^bits table: 8 bits gives 256 entries, so the pixels
  // start at 14 + 40 + 1024 = 1078.
  const std::uint32_t entries = paletted ? (1u << bitmap.BitsPerPixel()) : 0;
  const std::uint32_t offset = 14 + 40 + 4 * entries;
  const std::uint32_t image = static_cast<std::uint32_t>(bitmap.Stride() * static_cast<std::size_t>(bitmap.Height()));
  std::vector<std::uint8_t> out;
  out.reserve(offset + image);
  out.push_back('B');
  out.push_back('M');
  // File size, a reserved zero and the pixel offset, then the 40-byte info header.
  Put32(out, offset + image);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(out, static_cast<std::uint32_t>(bitmap.Height()));  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(bitmap.BitsPerPixel()));
  Put32(out, 0);  // uncompressed
  Put32(out, image);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  // Colours used and colours important are left zero.
  Put32(out, 0);
  Put32(out, 0);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const TColor c = bitmap.PaletteEntry(static_cast<int>(i));
    // Each entry is blue, green, red and a zero pad byte.
    out.insert(out.end(), {BlueOf(c), GreenOf(c), RedOf(c), 0});
  }
  // Writes the last bitmap row first, to match the positive height. Each row goes out at the
  // bitmap's stride, padding included.
  for (int y = bitmap.Height() - 1; y >= 0; --y)
    out.insert(out.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Stride());
  return out;
}

}  // namespace orvane::platform
