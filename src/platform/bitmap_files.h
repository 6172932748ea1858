// Pictures in and out of platform bitmaps, in memory: PNG (read through
// libspng, written through libpng), JPEG (read through libjpeg-turbo) and BMP,
// the device-independent bitmap layout our rows already have.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace orvane::platform {

bool LooksLikePng(std::span<const std::uint8_t> bytes);
bool LooksLikeBmp(std::span<const std::uint8_t> bytes);
bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);

// A PNG, JPEG or BMP picture, told apart by content. `origin` (a file name,
// or a description of where the bytes came from) goes into the error when
// the bytes are none of them.
TBitmap DecodePicture(std::span<const std::uint8_t> bytes, const std::string& origin);

// Paletted files come in paletted (1, 4 or 8 bits by palette size), all
// others as 24-bit with any alpha composited over white. Throw
// EInvalidGraphic for damaged or unsupported data and "Image too large."
// beyond the bitmap size limit.
TBitmap DecodePng(std::span<const std::uint8_t> bytes);
TBitmap DecodeBmp(std::span<const std::uint8_t> bytes);
// JPEG pictures come in as 24-bit, CMYK ones converted to RGB, turned and
// flipped upright as their Exif orientation says.
TBitmap DecodeJpeg(std::span<const std::uint8_t> bytes);

// Every decoder asks this once, from the header, before it takes memory for
// the pixels: the bitmap size limit, and the load budget of an input of
// `inputBytes`. Throws EInvalidGraphic "Image too large.".
void CheckIntakeSize(std::int64_t width, std::int64_t height, std::size_t inputBytes);

// Straight alpha over white in the file's own colour space, as browsers and
// image viewers show it: out = (c * a + 255 * (255 - a)) / 255, rounded.
std::uint8_t OverWhite(unsigned c, unsigned a);

// Paletted bitmaps are written paletted, the rest as 24-bit.
std::vector<std::uint8_t> EncodePng(const TBitmap& bitmap);
std::vector<std::uint8_t> EncodeBmp(const TBitmap& bitmap);

}  // namespace orvane::platform
