// Enumerations and value types of the GIF image model.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/colour_depths.h"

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

// How the text of a frame is aligned in its box.
enum class TTextJustification : std::uint8_t { tjLeft, tjCentre, tjRight };

// What goes with a depth, from the platform's one table of paletted depths.
constexpr const platform::TPalettedDepth& FactsOf(TGIFColourDepth depth) {
  return platform::PalettedDepthAt(static_cast<int>(depth));
}
// Size code (entries = 2^(code+1)), pixel format and bits of a depth.
constexpr std::uint8_t SizeCodeOf(TGIFColourDepth depth) { return FactsOf(depth).sizeCode; }
constexpr platform::TPixelFormat PixelFormatOf(TGIFColourDepth depth) { return FactsOf(depth).format; }
constexpr int BitsOf(TGIFColourDepth depth) { return FactsOf(depth).bits; }
// The depth a bitmap of this format is kept at (true colour at 8 bits).
constexpr TGIFColourDepth DepthOfFormat(platform::TPixelFormat pf) {
  return static_cast<TGIFColourDepth>(platform::PalettedDepthOfFormat(pf));
}

inline constexpr const char* kIndexOutOfRange = "Index out of range.";
inline constexpr const char* kURLReadFailure = "Failure to read an image from the remote URL.";

}  // namespace orvane::image
