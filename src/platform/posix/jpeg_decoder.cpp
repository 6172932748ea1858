// JPEG intake through libjpeg-turbo's TurboJPEG interface, decoding straight
// into our blue-green-red rows, then turned upright as the Exif orientation
// asks: cameras store the sensor's rows and say how the camera was held.
#include <turbojpeg.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "platform/picture_orientation.h"

namespace orvane::platform {

namespace {

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleFree>;

[[noreturn]] void JpegFailure(void* handle) {
  throw EInvalidGraphic(std::string("JPEG error: ") + tjGetErrorStr2(handle));
}

// A decode that ended with only a warning (stray bytes, a truncated last
// scan) still gave a whole picture, which is what a browser shows too.
void CheckDecode(void* handle, int status) {
  if (status != 0 && tjGetErrorCode(handle) != TJERR_WARNING) JpegFailure(handle);
}

// Hostile progressive files can hold thousands of tiny scans, each a full
// pass over the picture; real ones have a dozen.
constexpr int kFlags = TJFLAG_LIMITSCANS;

TBitmap DecodeJpegAsStored(std::span<const std::uint8_t> bytes) {
  Decompressor handle(tjInitDecompress());
  if (!handle) throw std::bad_alloc();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colourspace) != 0)
    JpegFailure(handle.get());
  CheckIntakeSize(width, height, bytes.size());
  if (width <= 0 || height <= 0) throw EInvalidGraphic("JPEG error: the picture has no pixels.");
  TBitmap bitmap(width, height, TPixelFormat::pf24bit);

  if (colourspace != TJCS_CMYK && colourspace != TJCS_YCCK) {
    CheckDecode(handle.get(),
                tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), bitmap.Bits(),
                              width, static_cast<int>(bitmap.Stride()), height, TJPF_BGR, kFlags));
    return bitmap;
  }
  // Print-ready CMYK files are written by the usual tools with every ink
  // value inverted (255 = no ink), so red is C * K / 255 as stored.
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> cmyk(4 * w * static_cast<std::size_t>(height));
  CheckDecode(handle.get(), tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                                          cmyk.data(), width, static_cast<int>(4 * w), height, TJPF_CMYK, kFlags));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* s = cmyk.data() + static_cast<std::size_t>(y) * 4 * w;
    std::uint8_t* d = bitmap.ScanLine(y);
    for (std::size_t x = 0; x < w; ++x, s += 4, d += 3) {
      const unsigned k = s[3];
      d[0] = static_cast<std::uint8_t>((s[2] * k + 127) / 255);
      d[1] = static_cast<std::uint8_t>((s[1] * k + 127) / 255);
      d[2] = static_cast<std::uint8_t>((s[0] * k + 127) / 255);
    }
  }
  return bitmap;
}

}  // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The turned copy is made once the decode's own buffers are gone, so the
// picture is held at most twice, within what the load budget charges.
TBitmap DecodeJpeg(std::span<const std::uint8_t> bytes) {
  return Oriented(DecodeJpegAsStored(bytes), ExifOrientation(bytes));
}

}  // namespace orvane::platform
