#include "platform/picture_orientation.h"

#include <cstring>
#include <utility>

namespace orvane::platform {

namespace {

// Reads of the TIFF structure inside the Exif segment, in its byte order;
// callers check every offset against the size first.
struct TiffReader {
  std::span<const std::uint8_t> tiff;
  bool bigEndian = false;

  std::uint32_t Read16(std::size_t at) const {
    const std::uint8_t* p = tiff.data() + at;
    return bigEndian ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
  }
  std::uint32_t Read32(std::size_t at) const {
    return bigEndian ? (Read16(at) << 16 | Read16(at + 2)) : (Read16(at + 2) << 16 | Read16(at));
  }
};

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShort = 3, kLong = 4;

// The orientation in the TIFF header and first directory of an Exif segment.
int OrientationInTiff(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return 1;
  TiffReader r{tiff};
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    r.bigEndian = true;
  } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
    return 1;
  }
  if (r.Read16(2) != 42) return 1;
  const std::uint32_t directory = r.Read32(4);
  if (directory > tiff.size() || tiff.size() - directory < 2) return 1;
  const std::uint32_t entries = r.Read16(directory);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + std::size_t{12} * i;
    if (entry > tiff.size() || tiff.size() - entry < 12) return 1;
    if (r.Read16(entry) != kOrientationTag) continue;
    const std::uint32_t type = r.Read16(entry + 2);
    // The value sits in the entry itself, left-justified in its four bytes.
    const std::uint32_t value = type == kShort ? r.Read16(entry + 8) : type == kLong ? r.Read32(entry + 8) : 0;
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> jpeg) {
  static const std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  // Segments from the start-of-image marker up to the first scan; the Exif
  // segment comes early, right after it in files from cameras.
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return 1;
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 1;  // start of scan, end of image
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || length > jpeg.size() - at - 2) return 1;
    const std::span<const std::uint8_t> segment = jpeg.subspan(at + 4, length - 2);
    if (marker == 0xE1 && segment.size() >= sizeof kExifHeader &&
        std::memcmp(segment.data(), kExifHeader, sizeof kExifHeader) == 0)
      return OrientationInTiff(segment.subspan(sizeof kExifHeader));
    at += 2 + length;
  }
  return 1;
}

TBitmap Oriented(TBitmap picture, int orientation) {
  if (orientation < 2 || orientation > 8 || picture.PixelFormat() != TPixelFormat::pf24bit) return picture;
  const int w = picture.Width(), h = picture.Height();
  const bool swapsSides = orientation >= 5;
  TBitmap out(swapsSides ? h : w, swapsSides ? w : h, TPixelFormat::pf24bit);
  // For each pixel of the result, where it comes from: (x, y) of the result
  // reads (sx, sy) of the picture.
  const bool mirrorX = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool mirrorY = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  for (int y = 0; y < out.Height(); ++y) {
    std::uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x, d += 3) {
      int sx = swapsSides ? y : x, sy = swapsSides ? x : y;
      if (mirrorX) sx = w - 1 - sx;
      if (mirrorY) sy = h - 1 - sy;
      const std::uint8_t* s = picture.ScanLine(sy) + 3 * static_cast<std::size_t>(sx);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  return out;
}

}  // namespace orvane::platform
