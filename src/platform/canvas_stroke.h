// What the canvas primitives share inside the platform layer: pen patterns,
// hatch patterns, thin and wide line pieces. Not for callers of the canvas.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace orvane::platform::stroke {

// A pen style's on/off runs in pixels along the line; the position carries
// on from one piece of an outline to the next.
class TDashPattern {
 public:
  explicit TDashPattern(TPenStyle style);
  bool Solid() const { return period_ == 0; }
  bool On(std::int64_t position) const;

 private:
  std::uint8_t runs_[6] = {};
  int count_ = 0;
  int period_ = 0;
};

// Rows of the 8 x 8 hatch pattern, bit 7 - (x mod 8) for column x; null for
// the solid brush (and for the clear one, which paints nothing anyway).
const std::uint8_t* HatchPattern(TBrushStyle style);

// The pen as the outline code uses it: resolved colour, effective width (at
// least 1), and the dash pattern (solid for wide pens).
struct TStroke {
  explicit TStroke(const TCanvas& canvas);
  bool Visible() const { return visible; }
  bool Thin() const { return width == 1; }
  TInk ink;
  std::int64_t width = 1;
  TDashPattern dashes;
  bool visible = true;
};

// One-pixel line from (x0, y0) towards (x1, y1); the end point is drawn only
// when asked. `position` is the dash position of the first pixel and comes
// back advanced past the last one.
void ThinLine(TCanvas& canvas, const TStroke& pen, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, bool includeEnd, std::int64_t& position);

// Every pixel within half the pen width of the segment (a capsule: round
// ends). Pixel (i, j) is the point (i, j); even widths sample at the pixel's
// lower-right quarter so the band is exactly `width` pixels across.
void WideSegment(TCanvas& canvas, const TStroke& pen, double ax, double ay, double bx, double by);

// Where wide pens sample a pixel: 0 for odd widths, 0.5 for even ones.
inline double SampleOffset(std::int64_t width) { return (width % 2 == 0) ? 0.5 : 0.0; }

}  // namespace orvane::platform::stroke
