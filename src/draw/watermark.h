// Overlays: one picture drawn onto another with its top-left pixel at a
// given place, only the overlapping pixels changing. Colours reaching a
// paletted picture take the nearest entry of its palette (Euclidean over red,
// green and blue, lowest index on ties), worked out once per colour.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::draw {

inline constexpr const char* kInvalidWatermarkDepth = "Invalid colour depth in WatermarkGIF procedure.";

// Overlay (paletted or true colour) onto Dest at column X, row Y. With
// Transparent, overlay pixels whose red, green and blue equal TransColour's
// are skipped. A paletted Dest takes nearest entries of its 2, 16 or 256
// entries; a 24-bit Dest the colours themselves; any other Dest is left alone.
void WatermarkBitmap(platform::TBitmap& Dest, const platform::TBitmap& Overlay, bool Transparent,
                     platform::TColor TransColour, std::int32_t X, std::int32_t Y);

// A paletted Overlay onto a paletted Dest at column Left, row Top; with
// Transparent, overlay pixels of index TransIndex are skipped. Either bitmap
// not of 1, 4 or 8 bits: EInvalidGraphic, before anything changes.
void WatermarkGIF(platform::TBitmap& Dest, const platform::TBitmap& Overlay, bool Transparent,
                  std::uint8_t TransIndex, std::int32_t Left, std::int32_t Top);

}  // namespace orvane::draw
