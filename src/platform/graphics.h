// Small value types of the graphics layer that the model keeps as settings:
// pen and brush styles in the layer's own numbering, the font record, points.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::platform {

enum class TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// The graphics layer's numbering, which differs from the interface's.
enum class TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// Font style set, one bit per style.
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

// A logical font: what text rendering asks the font layer for. Height below 0
// is a character height in pixels, above 0 a cell height, 0 the default size.
struct TFont {
  std::u16string Name = u"Arial";
  int Height = 0;
  TFontStyles Style = 0;
  std::uint32_t Color = 0;
};

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

}  // namespace orvane::platform
