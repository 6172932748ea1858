#include "platform/bitmap_files.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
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
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

[[noreturn]] void PngFailure(const png_image& image) {
  throw EInvalidGraphic(std::string("PNG error: ") + image.message);
}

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

TPixelFormat PalettedFormatFor(unsigned entries) {
  return entries <= 2 ? TPixelFormat::pf1bit : entries <= 16 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
}

// A 32-bit bitmap's fourth byte is not alpha: files get plain 24-bit.
const TBitmap& AsWritable(const TBitmap& bitmap, TBitmap& scratch) {
  if (bitmap.PixelFormat() != TPixelFormat::pf32bit) return bitmap;
  scratch = bitmap.Clone();
  scratch.SetPixelFormat(TPixelFormat::pf24bit);
  return scratch;
}

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

bool LooksLikeBmp(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// Straight alpha over white in the file's own colour space, as browsers and
// image viewers show it: out = (c * a + 255 * (255 - a)) / 255, rounded.
inline std::uint8_t OverWhite(unsigned c, unsigned a) { return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255); }

namespace {

// libpng reports failures by a long jump. Each step that may fail runs in a
// function of its own that holds no C++ object, so the jump never skips a
// destructor; the caller turns a failed step into an exception.
struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
  char message[160] = "damaged file";

  PngReadState() = default;
  PngReadState(const PngReadState&) = delete;
  PngReadState& operator=(const PngReadState&) = delete;
  ~PngReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void PngError(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngReadState*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (n > s->bytes.size() - s->pos) png_error(png, "file ends early");
  std::memcpy(out, s->bytes.data() + s->pos, n);
  s->pos += n;
}

// Ancillary chunks the picture does not need: skipped unread, so no chunk
// can make the decoder allocate for text, profiles or suggested palettes.
constexpr png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0";

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int colourType = 0;
  bool hasTransparency = false;
  std::size_t rowBytes = 0;
};

// Header and chunks up to the image data, with the limits and the
// transformations set: paletted files stay indexes (one per byte), the rest
// become 8-bit BGR or BGRA.
bool ReadPngHeader(PngReadState& s, std::uint64_t chunkLimit, PngHeader& h) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_user_limits(s.png, 0x7FFFFFFF, 0x7FFFFFFF);  // the pixel count is checked on its own
  png_set_chunk_malloc_max(s.png, static_cast<png_alloc_size_t>(chunkLimit));
  png_set_chunk_cache_max(s.png, 128);
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 7);
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_read_info(s.png, s.info);
  h.width = png_get_image_width(s.png, s.info);
  h.height = png_get_image_height(s.png, s.info);
  h.colourType = png_get_color_type(s.png, s.info);
  h.hasTransparency = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  if (h.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(s.png);
  } else {
    png_set_strip_16(s.png);
    png_set_expand(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
  }
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  h.rowBytes = png_get_rowbytes(s.png, s.info);
  return true;
}

bool ReadPngRows(PngReadState& s, png_bytep* rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_image(s.png, rows);
  png_read_end(s.png, nullptr);
  return true;
}

[[noreturn]] void PngFailure(const PngReadState& s) {
  throw EInvalidGraphic(std::string("PNG error: ") + s.message);
}

}  // namespace

// The limits come from the load budget of the file's size: no chunk may ask
// for more, and the picture is charged before its rows are allocated.
TBitmap DecodePng(std::span<const std::uint8_t> bytes) {
  PngReadState s;
  s.bytes = bytes;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, PngError, PngWarning);
  if (!s.png) throw std::bad_alloc();
  s.info = png_create_info_struct(s.png);
  if (!s.info) throw std::bad_alloc();
  png_set_read_fn(s.png, &s, PngRead);
  TLoadBudget budget(bytes.size());
  PngHeader h;
  if (!ReadPngHeader(s, budget.Limit(), h)) PngFailure(s);
  CheckBitmapSize(h.width, h.height);
  const int width = static_cast<int>(h.width);
  const int height = static_cast<int>(h.height);
  const bool paletted = h.colourType == PNG_COLOR_TYPE_PALETTE;
  const bool alpha = !paletted && (h.rowBytes == 4 * static_cast<std::size_t>(width));
  const TPixelFormat pf = paletted ? TPixelFormat::pf8bit : TPixelFormat::pf24bit;
  // The rows as libpng hands them over, and the bitmap they become, charged
  // before either is allocated.
  const std::uint64_t decoded = alpha || paletted ? static_cast<std::uint64_t>(h.rowBytes) * h.height : 0;
  budget.Charge(decoded + static_cast<std::uint64_t>(RowStride(width, pf)) * h.height);

  if (paletted) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(s.png, s.info, &entries, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (h.hasTransparency) png_get_tRNS(s.png, s.info, &alphas, &alphaCount, nullptr);
    count = std::clamp(count, 1, 256);
    std::vector<TColor> palette(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count && entries; ++i) {
      const unsigned a = i < alphaCount ? alphas[i] : 255;
      palette[static_cast<std::size_t>(i)] =
          RGB(OverWhite(entries[i].red, a), OverWhite(entries[i].green, a), OverWhite(entries[i].blue, a));
    }
    std::vector<std::uint8_t> indexes(h.rowBytes * h.height);
    std::vector<png_bytep> rows(h.height);
    for (png_uint_32 y = 0; y < h.height; ++y) rows[y] = indexes.data() + y * h.rowBytes;
    if (!ReadPngRows(s, rows.data())) PngFailure(s);
    TBitmap bitmap(width, height, PalettedFormatFor(static_cast<unsigned>(count)));
    bitmap.SetPalette(palette.data(), count);
    // An index beyond the palette becomes entry 0, as a viewer shows it.
    for (std::uint8_t& index : indexes)
      if (index >= count) index = 0;
    for (int y = 0; y < height; ++y)
      PackIndexes(rows[static_cast<std::size_t>(y)], width, bitmap.PixelFormat(), bitmap.ScanLine(y));
    return bitmap;
  }
  TBitmap bitmap(width, height, TPixelFormat::pf24bit);
  std::vector<png_bytep> rows(h.height);
  if (!alpha) {
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = bitmap.ScanLine(y);
    if (!ReadPngRows(s, rows.data())) PngFailure(s);
    return bitmap;
  }
  std::vector<std::uint8_t> bgra(h.rowBytes * h.height);
  for (png_uint_32 y = 0; y < h.height; ++y) rows[y] = bgra.data() + y * h.rowBytes;
  if (!ReadPngRows(s, rows.data())) PngFailure(s);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = rows[static_cast<std::size_t>(y)];
    std::uint8_t* d = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 4, d += 3) {
      d[0] = OverWhite(p[0], p[3]);
      d[1] = OverWhite(p[1], p[3]);
      d[2] = OverWhite(p[2], p[3]);
    }
  }
  return bitmap;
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
  if (IsPaletted(bitmap.PixelFormat())) {
    png.image.format = PNG_FORMAT_BGR_COLORMAP;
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
      for (std::size_t x = 0; x < w; ++x)
        if (row[x] >= entries) row[x] = 0;
    }
    pixels = indexes.data();
    stride = static_cast<png_int_32>(w);
  } else {
    png.image.format = PNG_FORMAT_BGR;
  }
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
  if (bytes.size() < 54 || !LooksLikeBmp(bytes)) throw damaged;
  const std::uint32_t offset = Le32(bytes, 10);
  const std::uint32_t header = Le32(bytes, 14);
  if (header < 40 || header > bytes.size() - 14) throw damaged;
  const std::int32_t width = static_cast<std::int32_t>(Le32(bytes, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(bytes, 22));
  const unsigned bits = Le16(bytes, 28);
  const std::uint32_t compression = Le32(bytes, 30);
  const std::uint32_t used = Le32(bytes, 46);
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) throw damaged;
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
  const bool bottomUp = rawHeight > 0;
  const int height = bottomUp ? rawHeight : -rawHeight;
  CheckBitmapSize(width, height);
  const std::size_t stride = RowStride(width, pf);
  if (offset > bytes.size() || stride * static_cast<std::size_t>(height) > bytes.size() - offset) throw damaged;
  // The rows are in the file, so this only bounds a 32-bit file's widening.
  TLoadBudget(bytes.size()).Charge(RowStride(width, TPixelFormat::pf24bit) * static_cast<std::uint64_t>(height) +
                                   stride * static_cast<std::uint64_t>(height));

  TBitmap bitmap(width, height, pf);
  if (IsPaletted(pf)) {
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
    const std::size_t fileRow = static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    std::memcpy(bitmap.ScanLine(y), bytes.data() + offset + fileRow * stride, stride);
  }
  if (pf == TPixelFormat::pf32bit) bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  return bitmap;
}

std::vector<std::uint8_t> EncodeBmp(const TBitmap& source) {
  TBitmap scratch;
  const TBitmap& bitmap = AsWritable(source, scratch);
  const bool paletted = IsPaletted(bitmap.PixelFormat());
  const std::uint32_t entries = paletted ? (1u << bitmap.BitsPerPixel()) : 0;
  const std::uint32_t offset = 14 + 40 + 4 * entries;
  const std::uint32_t image = static_cast<std::uint32_t>(bitmap.Stride() * static_cast<std::size_t>(bitmap.Height()));
  std::vector<std::uint8_t> out;
  out.reserve(offset + image);
  out.push_back('B');
  out.push_back('M');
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
  Put32(out, 0);
  Put32(out, 0);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const TColor c = bitmap.PaletteEntry(static_cast<int>(i));
    out.insert(out.end(), {BlueOf(c), GreenOf(c), RedOf(c), 0});
  }
  for (int y = bitmap.Height() - 1; y >= 0; --y)
    out.insert(out.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Stride());
  return out;
}

}  // namespace orvane::platform
