// Our stand-in for the graphics layer's device-independent bitmap: 1, 4, 8,
// 24 and 32 bits per pixel, rows top-down and padded to 4 bytes, with raw row
// access and a palette for the paletted formats.
//
// Pixel layout (what every codec and conversion loop relies on):
//   pf1bit  pixel x in byte x/8, leftmost pixel in the most significant bit
//   pf4bit  pixel x in byte x/2, even x in the high nibble
//   pf8bit  one index per byte
//   pf24bit blue, green, red
//   pf32bit blue, green, red, reserved
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::platform {

// 0x00BBGGRR: red in the low byte.
using TColor = std::uint32_t;
// One colour table as the model keeps it: 256 entries, of which a size code
// s puts the first 2^(s+1) in use.
using TColourMap = std::array<TColor, 256>;

enum class TPixelFormat : std::uint8_t { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

constexpr int BitsPerPixel(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
  }
  return 24;
}

constexpr bool IsPaletted(TPixelFormat pf) { return BitsPerPixel(pf) <= 8; }

constexpr std::uint8_t RedOf(TColor c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GreenOf(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(TColor c) { return static_cast<std::uint8_t>(c >> 16); }
// The name in parentheses keeps it a function where the Windows headers make
// RGB a macro; callers write it unqualified, and get the same value either way.
constexpr TColor(RGB)(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

// Twice the decompression-bomb warning limit of the common Python imaging
// library. Anything larger is refused before memory is taken, so a tiny file
// can never make the process allocate gigabytes.
inline constexpr std::uint64_t kMaxBitmapPixels = 178'956'970;
inline constexpr const char* kImageTooLarge = "Image too large.";

// Bytes of one padded row.
std::size_t RowStride(int width, TPixelFormat pf);
// Bytes of pixel data in a row, without the padding: ceil(width * bits / 8).
std::size_t RowDataBytes(int width, TPixelFormat pf);
// Throws EInvalidGraphic "Image too large." when width x height is over the limit.
void CheckBitmapSize(std::int64_t width, std::int64_t height);

// The class library's root of assignable objects: a bitmap, a GIF frame or a
// GIF image can be handed to `Assign`, which tells them apart at run time.
class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = default;
  TPersistent& operator=(const TPersistent&) = default;
  TPersistent(TPersistent&&) noexcept = default;
  TPersistent& operator=(TPersistent&&) noexcept = default;
  virtual ~TPersistent() = default;
};

class TBitmap : public TPersistent {
 public:
  TBitmap() = default;  // 0 x 0, pf24bit
  TBitmap(int width, int height, TPixelFormat pf);

  // Pixel buffers are copied only on request, so every copy shows in the code.
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  TBitmap(TBitmap&&) noexcept = default;
  TBitmap& operator=(TBitmap&&) noexcept = default;
  TBitmap Clone() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TPixelFormat PixelFormat() const { return format_; }
  int BitsPerPixel() const { return platform::BitsPerPixel(format_); }
  std::size_t Stride() const { return stride_; }

  std::uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* ScanLine(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
  }
  std::uint8_t* Bits() { return pixels_.data(); }
  const std::uint8_t* Bits() const { return pixels_.data(); }

  // Resizing keeps the overlapping top-left pixels; new pixels are index 0
  // (black in the true-colour formats). Negative sizes count as 0.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  // Converts the pixels: to 24 or 32 bits by expanding the palette; to a
  // larger paletted format by keeping palette and indexes; otherwise onto the
  // platform's fixed table for the new format (6x6x6 web-safe for 8 bits, the
  // 16-colour table for 4 bits, black and white for 1 bit) by nearest colour.
  void SetPixelFormat(TPixelFormat pf);

  // Palette: empty for the true-colour formats, at most 2^bits entries for
  // the paletted ones. Entries beyond it read as black.
  int PaletteCount() const { return static_cast<int>(palette_.size()); }
  const std::vector<TColor>& Palette() const { return palette_; }
  TColor PaletteEntry(int index) const {
    return index >= 0 && index < PaletteCount() ? palette_[static_cast<std::size_t>(index)] : 0;
  }
  // Makes the first min(count, 2^bits) entries the palette; indexes stay.
  // The top byte of each colour is dropped. Ignored on true-colour bitmaps.
  void SetPalette(const TColor* entries, int count);
  // Re-creates the bitmap with a new palette and moves every pixel to the
  // nearest colour of it, as the platform does when a palette is realised.
  void RemapToPalette(const TColor* entries, int count);

  // Plain copy of src onto this bitmap at (0, 0), clipped to both: every
  // source colour becomes the nearest entry of this bitmap's palette (or is
  // stored as it is in a true-colour bitmap).
  void Draw(const TBitmap& src);
  // Solid fill of the whole bitmap with the colour, resolved to the nearest
  // palette entry on paletted bitmaps.
  void Fill(TColor colour);

  // Single-pixel access for tests and rare paths; hot loops use ScanLine.
  TColor PixelColour(int x, int y) const;
  unsigned PixelIndex(int x, int y) const;
  void SetPixelIndex(int x, int y, unsigned index);

 private:
  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = TPixelFormat::pf24bit;
  std::size_t stride_ = 0;
  std::vector<TColor> palette_;
  std::vector<std::uint8_t> pixels_;
};

// The platform's fixed tables for direct format changes.
const std::vector<TColor>& WebSafePalette();    // 216 entries of the 6x6x6 cube, 40 black
const std::vector<TColor>& SixteenColourPalette();
const std::vector<TColor>& BlackWhitePalette();

}  // namespace orvane::platform
