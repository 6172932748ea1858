/*
 * Manages a bitmap of packed pixel rows, either paletted at 1, 4 or 8 bits or true colour at 3 or
 * 4 bytes per pixel, with each row padded to a 4-byte multiple. Resizing keeps the overlapping
 * top-left pixels. Changing format or remapping builds a fresh bitmap, fills it through Draw (or
 * through plain index repacking when a paletted format widens), and moves it over this one. Draw
 * is the shared conversion path between every pair of formats. Fixed palettes are built on first
 * use and shared.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/colour_match.h"
#include "platform/errors.h"
#include "platform/pixel_rows.h"

namespace orvane::platform {

// Rounds the row's bits up to whole 32-bit words. Width 5 at 4 bits is 20 bits, one word, 4 bytes;
// width 7 at 24 bits is 168 bits, six words, 24 bytes. Negative widths count as zero, and 64-bit
// arithmetic keeps the product from overflowing.
std::size_t RowStride(int width, TPixelFormat pf) {
  const std::uint64_t bits = static_cast<std::uint64_t>(std::max(width, 0)) *
                             static_cast<std::uint64_t>(platform::BitsPerPixel(pf));
  return static_cast<std::size_t>(((bits + 31) / 32) * 4);
}

// Only the bytes holding pixel data, without word padding: width 7 at 24 bits gives 21.
std::size_t RowDataBytes(int width, TPixelFormat pf) {
  const std::uint64_t bits = static_cast<std::uint64_t>(std::max(width, 0)) *
                             static_cast<std::uint64_t>(platform::BitsPerPixel(pf));
  return static_cast<std::size_t>((bits + 7) / 8);
}

// Throws only when both sides are positive and their product exceeds kMaxBitmapPixels; zero or
// negative sizes pass.
void CheckBitmapSize(std::int64_t width, std::int64_t height) {
  if (width > 0 && height > 0 &&
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
    throw EInvalidGraphic(kImageTooLarge);
}

// A 6x6x6 cube with levels 0, 51, ..., 255 at index 36r+6g+b; the 40 entries after index 215 stay
// 0.
const std::vector<TColor>& WebSafePalette() {
  static const std::vector<TColor> table = [] {
    std::vector<TColor> t(256, 0);
    for (unsigned r = 0; r < 6; ++r)
      for (unsigned g = 0; g < 6; ++g)
        for (unsigned b = 0; b < 6; ++b) t[36 * r + 6 * g + b] = RGB(51 * r, 51 * g, 51 * b);
    return t;
  }();
  return table;
}

const std::vector<TColor>& SixteenColourPalette() {
  static const std::vector<TColor> table = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  return table;
}

const std::vector<TColor>& BlackWhitePalette() {
  static const std::vector<TColor> table = {0x000000, 0xFFFFFF};
  return table;
}

namespace {

// The table a paletted format gets when its old palette cannot be kept; 8-bit and any other format
// take the web-safe cube.
const std::vector<TColor>& FixedTable(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit: return BlackWhitePalette();
    case TPixelFormat::pf4bit: return SixteenColourPalette();
    default: return WebSafePalette();
  }
}

// Copies the first `count` pixels of a row, clearing the bits of a partial
// last byte that lie beyond them so grown rows start at index 0.
void CopyRowPixels(const std::uint8_t* src, std::uint8_t* dst, int count, TPixelFormat pf) {
  const std::uint64_t bits =
      static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(platform::BitsPerPixel(pf));
  const std::size_t whole = static_cast<std::size_t>(bits / 8);
  std::memcpy(dst, src, whole);
  const unsigned rest = static_cast<unsigned>(bits % 8);
  // The mask keeps the top rest bits, which hold the first pixels: 3 pixels at 1 bit give rest 3
  // and mask 0xE0.
  if (rest != 0) dst[whole] = static_cast<std::uint8_t>(src[whole] & (0xFF00u >> rest));
}

}  // namespace

// The format is set while the bitmap is still empty, so SetSize allocates at the stride of pf.
TBitmap::TBitmap(int width, int height, TPixelFormat pf) {
  SetPixelFormat(pf);
  SetSize(width, height);
}

// The new buffer is zeroed and the overlap is copied from the old rows before any field changes. A
// throw from the size check or the allocation therefore leaves the bitmap as it was.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  CheckBitmapSize(width, height);
  const std::size_t stride = RowStride(width, format_);
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height), 0);
  const int keepRows = std::min(height, height_);
  const int keepCols = std::min(width, width_);
  for (int y = 0; y < keepRows && keepCols > 0; ++y)
    CopyRowPixels(ScanLine(y), pixels.data() + static_cast<std::size_t>(y) * stride, keepCols,
                  format_);
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

// Builds a converted bitmap of the same size and moves it over this one. Widening between paletted
// formats keeps the palette and repacks indexes unchanged. Every other change gives a paletted
// target a fixed table and goes through Draw's colour matching.
void TBitmap::SetPixelFormat(TPixelFormat pf) {
  if (pf == format_) return;
  TBitmap converted;
  converted.format_ = pf;
  if (IsPaletted(pf)) {
    if (IsPaletted(format_) && platform::BitsPerPixel(pf) > BitsPerPixel())
      converted.palette_ = palette_;  // lossless: the old table still fits
    else
      converted.palette_ = FixedTable(pf);
  }
  converted.SetSize(width_, height_);
  if (IsPaletted(pf) && IsPaletted(format_) && platform::BitsPerPixel(pf) > BitsPerPixel()) {
    // One unpacked index per pixel bridges the two packings.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_));
    for (int y = 0; y < height_; ++y) {
      UnpackIndexes(ScanLine(y), format_, width_, row.data());
      PackIndexes(row.data(), width_, pf, converted.ScanLine(y));
    }
  } else {
    converted.Draw(*this);
  }
  *this = std::move(converted);
}

// Non-paletted formats ignore the call. At most 2^bits entries are kept, a negative count keeps
// none, and each entry is masked to 24 bits. Pixel indexes are not touched.
void TBitmap::SetPalette(const TColor* entries, int count) {
  if (!IsPaletted(format_)) return;
  const int n = std::clamp(count, 0, 1 << BitsPerPixel());
  palette_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) palette_[static_cast<std::size_t>(i)] = entries[i] & 0xFFFFFFu;
}

// Unlike SetPalette, pixels keep their colours: drawing into a same-format copy gives each pixel
// the index of its nearest new entry.
void TBitmap::RemapToPalette(const TColor* entries, int count) {
  if (!IsPaletted(format_)) return;
  TBitmap remapped;
  remapped.format_ = format_;
  remapped.SetPalette(entries, count);
  remapped.SetSize(width_, height_);
  remapped.Draw(*this);
  *this = std::move(remapped);
}

TBitmap TBitmap::Clone() const {
  TBitmap copy;
  copy.width_ = width_;
  copy.height_ = height_;
  copy.format_ = format_;
  copy.stride_ = stride_;
  copy.palette_ = palette_;
  copy.pixels_ = pixels_;
  return copy;
}

// Copies the top-left overlap of src into this bitmap, converting formats; pixels outside the
// overlap keep their values. Paletted sources go through a 256-entry lookup, true colour is copied
// byte-wise, and true colour into a paletted target is matched row by row.
void TBitmap::Draw(const TBitmap& src) {
  const int w = std::min(width_, src.width_);
  const int h = std::min(height_, src.height_);
  if (w <= 0 || h <= 0) return;
  const bool srcPaletted = IsPaletted(src.format_);
  const bool dstPaletted = IsPaletted(format_);
  // Paletted formats give 0 or 1 here, and those values go unused.
  const int srcBytes = src.BitsPerPixel() / 8;  // 3 or 4 for true colour
  const int dstBytes = BitsPerPixel() / 8;

  if (srcPaletted) {
    // At most 256 source colours: resolve each once, then translate rows.
    std::uint8_t lut[256];
    TColor colours[256];
    // The matcher is consulted only for a paletted destination; otherwise lut stays zero and only
    // colours is read.
    NearestColourMatcher* matcher = nullptr;
    NearestColourMatcher m(palette_);
    if (dstPaletted) matcher = &m;
    // Resolving all 256 indexes up front costs at most 256 searches per Draw instead of one per
    // pixel.
    for (int i = 0; i < 256; ++i) {
      colours[i] = src.PaletteEntry(i);
      lut[i] = matcher ? matcher->Search(colours[i]) : 0;
    }
    std::vector<std::uint8_t> in(static_cast<std::size_t>(w));
    // A partial row keeps the destination pixels right of the copy, so the
    // index row spans the whole destination width.
    std::vector<std::uint8_t> out(dstPaletted ? static_cast<std::size_t>(width_) : 0);
    for (int y = 0; y < h; ++y) {
      UnpackIndexes(src.ScanLine(y), src.format_, w, in.data());
      if (dstPaletted) {
        // A narrower copy first unpacks the current row so PackIndexes writes back the pixels
        // right of w unchanged.
        if (w < width_) UnpackIndexes(ScanLine(y), format_, width_, out.data());
        for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(x)] = lut[in[static_cast<std::size_t>(x)]];
        PackIndexes(out.data(), width_, format_, ScanLine(y));
      } else {
        std::uint8_t* d = ScanLine(y);
        for (int x = 0; x < w; ++x, d += dstBytes) {
          const TColor c = colours[in[static_cast<std::size_t>(x)]];
          // True-colour bytes are stored blue, green, red; a 32-bit pixel's fourth byte keeps its
          // value.
          d[0] = BlueOf(c);
          d[1] = GreenOf(c);
          d[2] = RedOf(c);
        }
      }
    }
    return;
  }

  if (!dstPaletted) {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = src.ScanLine(y);
      std::uint8_t* d = ScanLine(y);
      // Equal depths copy w pixels at once. Between 24 and 32 bits only blue, green and red move,
      // so a 32-bit destination's fourth byte is untouched.
      if (srcBytes == dstBytes) {
        std::memcpy(d, s, static_cast<std::size_t>(w) * static_cast<std::size_t>(dstBytes));
      } else {
        for (int x = 0; x < w; ++x, s += srcBytes, d += dstBytes) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
      }
    }
    return;
  }

  NearestColourMatcher matcher(palette_);
  // 8-bit rows take the indexes directly; a partial row keeps the pixels
  // right of the copy as they are.
  const bool direct = format_ == TPixelFormat::pf8bit;
  std::vector<std::uint8_t> out(direct ? 0 : static_cast<std::size_t>(width_));
  for (int y = 0; y < h; ++y) {
    std::uint8_t* d = ScanLine(y);
    if (!direct && w < width_) UnpackIndexes(d, format_, width_, out.data());
    std::uint8_t* indexes = direct ? d : out.data();
    // Writes one index per pixel, for w pixels of srcBytes each.
    matcher.MatchRow(src.ScanLine(y), srcBytes, w, indexes);
    if (!direct) PackIndexes(out.data(), width_, format_, d);
  }
}

// Builds the first row, then copies it with its full stride into every other row; an empty bitmap
// is left alone. A 32-bit pixel's fourth byte is zeroed.
void TBitmap::Fill(TColor colour) {
  if (Empty()) return;
  colour &= 0xFFFFFFu;
  if (IsPaletted(format_)) {
    const std::uint8_t index = NearestColourMatcher(palette_).Search(colour);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_), index);
    PackIndexes(row.data(), width_, format_, ScanLine(0));
  } else {
    std::uint8_t* d = ScanLine(0);
    const int bytes = BitsPerPixel() / 8;
    for (int x = 0; x < width_; ++x, d += bytes) {
      d[0] = BlueOf(colour);
      d[1] = GreenOf(colour);
      d[2] = RedOf(colour);
      if (bytes == 4) d[3] = 0;
    }
  }
  for (int y = 1; y < height_; ++y) std::memcpy(ScanLine(y), ScanLine(0), stride_);
}

// The leftmost pixel sits in the high bit or high nibble: x 5 at 4 bits reads byte 2's low nibble.
// True-colour formats answer 0, and x and y must lie inside the bitmap.
unsigned TBitmap::PixelIndex(int x, int y) const {
  const std::uint8_t* row = ScanLine(y);
  switch (format_) {
    case TPixelFormat::pf1bit: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case TPixelFormat::pf4bit: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case TPixelFormat::pf8bit: return row[x];
    default: return 0;
  }
}

// Changes only that pixel's bits: x 10 at 1 bit uses mask 0x20 in byte 1. Only the low 1 or 4 bits
// of index are kept, and true-colour formats are left unchanged.
void TBitmap::SetPixelIndex(int x, int y, unsigned index) {
  std::uint8_t* row = ScanLine(y);
  switch (format_) {
    case TPixelFormat::pf1bit: {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
      row[x >> 3] = (index & 1u) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      return;
    }
    case TPixelFormat::pf4bit:
      row[x >> 1] = (x & 1) ? static_cast<std::uint8_t>((row[x >> 1] & 0xF0u) | (index & 0x0Fu))
                            : static_cast<std::uint8_t>((row[x >> 1] & 0x0Fu) | ((index & 0x0Fu) << 4));
      return;
    case TPixelFormat::pf8bit:
      row[x] = static_cast<std::uint8_t>(index);
      return;
    default:
      return;
  }
}

TColor TBitmap::PixelColour(int x, int y) const {
  if (IsPaletted(format_)) return PaletteEntry(static_cast<int>(PixelIndex(x, y)));
  // Bytes are stored blue first, so they are passed to RGB reversed.
  const std::uint8_t* p = ScanLine(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(BitsPerPixel() / 8);
  return RGB(p[2], p[1], p[0]);
}

}  // namespace orvane::platform
