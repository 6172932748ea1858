// The font interface of the operating system's edge: finding a face by
// family and style, and rasterising its glyphs. The POSIX edge answers with
// fontconfig and FreeType; a Windows edge would answer with the system's own
// font engine. Everything above it (measuring, layout, drawing) is portable.
//
// Faces are loaded once per process and kept; what a thread asks for is
// remembered by that thread, so a face or glyph once found is read without
// a lock and separate objects on separate threads can draw text at once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::platform::fonts {

// A face as the process keeps it. Opaque; never freed before the process ends.
class TFace;

// What layout needs of a face, in the face's own units.
struct TFaceInfo {
  int unitsPerEm = 2048;
  // The face's Windows metrics: the cell above and below the baseline.
  int winAscent = 0;
  int winDescent = 0;
  // Centre and thickness of the underline stroke, below the baseline when
  // negative.
  int underlinePosition = 0;
  int underlineThickness = 0;
  // Top of the strike-out stroke above the baseline, and its thickness.
  int strikeoutPosition = 0;
  int strikeoutSize = 0;
  // Bold or italic asked for but the family has no such face: the regular
  // face's glyphs are thickened or slanted instead.
  bool emboldened = false;
  bool slanted = false;
};

// The face the system picks for the family and style (a metric-compatible
// substitute where it has one, its default face when it knows nothing
// closer). Never fails once the system has any font at all; throws
// EInvalidGraphic when it has none.
const TFace& FindFace(std::u16string_view family, bool bold, bool italic);

const TFaceInfo& InfoOf(const TFace& face);

// `face` when it has the character, else a face that has it, found through
// the system's font matching; `face` again (its missing-glyph box) when no
// face has it.
const TFace& FaceFor(const TFace& face, char32_t character);

// How glyphs are rasterised: size, turn and smoothing.
struct TGlyphStyle {
  // Em height in 1/64 pixel.
  std::int32_t em64 = 16 * 64;
  // Counter-clockwise turn in tenths of a degree.
  std::int32_t tenths = 0;
  // Smoothed coverage instead of on/off pixels.
  bool antialias = false;
};

// One rasterised character. Coverage rows run top-down, 0..255 (only 0 or
// 255 without smoothing); the image's top-left pixel lies `left` pixels right
// of and `top` pixels above the pen position on the baseline (in the turned
// frame's pixel grid). `advance` is the hinted, unturned advance in whole
// pixels; kerning is not applied.
struct TGlyph {
  std::int32_t advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// The glyph, rendered once per thread and kept in that thread's cache. The
// reference stays valid until the calling thread's next call here.
const TGlyph& Glyph(const TFace& face, char32_t character, const TGlyphStyle& style);

// Only the advance: cheaper where nothing is drawn.
std::int32_t Advance(const TFace& face, char32_t character, std::int32_t em64);

}  // namespace orvane::platform::fonts
