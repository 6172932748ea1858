// Enumerations and value types of the GIF image model.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::image {

using platform::TColor;
using platform::TColourMap;

enum class TGIFVersion : std::uint8_t { gv87a, gv89a, gvUndefined };
enum class TGIFColourDepth : std::uint8_t { gcd1bit, gcd4bit, gcd8bit };
enum class TDisposeMethod : std::uint8_t {
  dmUnspecified,
  dmNoDispose,
  dmRestoreBackground,
  dmRestorePrevious
};
enum class TMergePaletteOptions : std::uint8_t { mpCombine, mpExisting, mpNew };
enum class TDefaultPalettes : std::uint8_t { dpEmpty, dpWebSafe, dpGreyScale, dpUnchanged };

// Size code (entries = 2^(code+1)) and pixel format that belong to a depth.
constexpr std::uint8_t SizeCodeOf(TGIFColourDepth depth) {
  switch (depth) {
    case TGIFColourDepth::gcd1bit: return 0;
    case TGIFColourDepth::gcd4bit: return 3;
    default: return 7;
  }
}

constexpr platform::TPixelFormat PixelFormatOf(TGIFColourDepth depth) {
  switch (depth) {
    case TGIFColourDepth::gcd1bit: return platform::TPixelFormat::pf1bit;
    case TGIFColourDepth::gcd4bit: return platform::TPixelFormat::pf4bit;
    default: return platform::TPixelFormat::pf8bit;
  }
}

inline constexpr const char* kIndexOutOfRange = "Index out of range.";
inline constexpr const char* kURLReadFailure = "Failure to read an image from the remote URL.";

}  // namespace orvane::image
