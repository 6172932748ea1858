// Camera pictures stored sideways or mirrored: the orientation a JPEG's Exif
// data asks for, and a bitmap turned and flipped to it, as viewers show it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace orvane::platform {

// The Exif orientation (1 to 8) in a JPEG's first Exif APP1 segment, or 1
// (as stored) when there is none or it is damaged or out of range. Every
// offset in the segment is checked against its length.
int ExifOrientation(std::span<const std::uint8_t> jpeg);

// A 24-bit `picture` turned and flipped as Exif orientation `orientation`
// asks: 2 mirrored left to right, 3 turned half round, 4 mirrored top to
// bottom, 5 transposed, 6 turned a quarter clockwise, 7 transversed, 8 turned
// a quarter anticlockwise. 1 and anything else give it back unchanged.
TBitmap Oriented(TBitmap picture, int orientation);

}  // namespace orvane::platform
