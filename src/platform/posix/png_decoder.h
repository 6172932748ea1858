// The PNG decoder's two paths, for the tests that hold them to each other.
#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace orvane::platform {

enum class TPngPath : unsigned char {
  Any,       // the fast path where the picture allows it, as DecodePng does
  Libspng,   // libspng alone, row by row
  FastOnly,  // the fast path or EInvalidGraphic "PNG fast path declined"
};

TBitmap DecodePngBy(std::span<const std::uint8_t> bytes, TPngPath path);

}  // namespace orvane::platform
