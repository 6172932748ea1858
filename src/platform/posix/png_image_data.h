// A PNG's image data (its IDAT chunks) inflated in one go with libdeflate,
// which is about twice as fast as zlib's streaming inflate on photos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace orvane::platform {

// The image data of `png` inflated into exactly `size` bytes (the filtered
// rows with their filter bytes). Null when the data is anything but one run
// of IDAT chunks with good CRCs holding one zlib stream of exactly that size:
// the caller then decodes the slow way, which reports damage as it always did.
// Takes `size` bytes, plus a copy of the data when it spans several chunks.
std::unique_ptr<std::uint8_t[]> InflatePngImageData(std::span<const std::uint8_t> png, std::size_t size);

}  // namespace orvane::platform
