// PNG and BMP encoding of platform bitmaps, in memory. PNG goes through
// libpng; BMP is the device-independent bitmap layout our rows already have.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap.h"

namespace orvane::platform {

bool LooksLikePng(std::span<const std::uint8_t> bytes);
bool LooksLikeBmp(std::span<const std::uint8_t> bytes);

// Paletted files come in paletted (1, 4 or 8 bits by palette size), all
// others as 24-bit with any alpha composited over white. Throw
// EInvalidGraphic for damaged or unsupported data and "Image too large."
// beyond the bitmap size limit.
TBitmap DecodePng(std::span<const std::uint8_t> bytes);
TBitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// Paletted bitmaps are written paletted, the rest as 24-bit.
std::vector<std::uint8_t> EncodePng(const TBitmap& bitmap);
std::vector<std::uint8_t> EncodeBmp(const TBitmap& bitmap);

}  // namespace orvane::platform
