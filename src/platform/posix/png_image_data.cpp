#include "platform/posix/png_image_data.h"

#include <libdeflate.h>

#include <cstring>
#include <new>
#include <vector>

namespace orvane::platform {

namespace {

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

constexpr std::size_t kSignatureBytes = 8;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

}  // namespace

std::unique_ptr<std::uint8_t[]> InflatePngImageData(std::span<const std::uint8_t> png, std::size_t size) {
  // The chunks before the image data were read and checked by libspng
  // already; here they are only stepped over. The IDAT chunks must follow
  // one another; whatever comes after them does not change the picture.
  std::vector<std::span<const std::uint8_t>> parts;
  std::size_t total = 0;
  for (std::size_t at = kSignatureBytes; png.size() - at >= 12;) {
    const std::uint8_t* chunk = png.data() + at;
    const std::uint32_t length = BigEndian32(chunk);
    if (length > kMaxChunkLength || length > png.size() - at - 12) return nullptr;
    const bool isData = std::memcmp(chunk + 4, "IDAT", 4) == 0;
    if (!isData && !parts.empty()) break;
    if (isData) {
      if (libdeflate_crc32(0, chunk + 4, length + 4u) != BigEndian32(chunk + 8 + length)) return nullptr;
      parts.emplace_back(chunk + 8, length);
      total += length;
    }
    at += 12u + length;
  }
  if (parts.empty()) return nullptr;

  std::vector<std::uint8_t> joined;
  std::span<const std::uint8_t> stream = parts.front();
  if (parts.size() > 1) {
    joined.reserve(total);
    for (const std::span<const std::uint8_t>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    stream = joined;
  }
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  // Exactly `size` bytes, ending with the stream's checksum at the end of
  // the data: a shorter or longer stream, or bytes after it, is the slow
  // path's to judge.
  std::size_t consumed = 0, produced = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(),
                                                                 out.get(), size, &consumed, &produced);
  if (result != LIBDEFLATE_SUCCESS || consumed != stream.size() || produced != size) return nullptr;
  return out;
}

}  // namespace orvane::platform
