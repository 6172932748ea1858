// Our stand-in for the graphics layer's canvas: pen, brush and the drawing
// primitives on a bitmap view, written here so every flavour of the
// component draws the same pixels.
//
// Conventions (those of the platform's own primitives):
// - A bounding rectangle (X1, Y1)-(X2, Y2) covers X1..X2-1 and Y1..Y2-1; the
//   corners may come in any order.
// - LineTo draws from the current position up to, not including, its end
//   point, and the end point becomes the current position.
// - Pen styles other than solid apply only at width 1; wider pens draw solid
//   and centred on the outline, with round ends and joins. Width 0 or less
//   draws as 1.
// - Closed figures fill with the brush first, then outline with the pen.
//   A clear brush fills nothing; hatch brushes paint only their lines (an 8 x
//   8 pattern aligned to the bitmap's top-left) and leave the rest alone.
// - Polygons fill by the alternate (even-odd) rule.
// - Arcs run counter-clockwise, as seen on the screen, from the ray through
//   the start point to the ray through the end point; equal rays give the
//   whole ellipse.
// - On a paletted bitmap every colour becomes the nearest palette entry;
//   on a true-colour bitmap it is written exactly.
// - Everything is clipped to the view (and to the clip rectangle when one
//   is set). Coordinates may be anywhere in the 32-bit range: work is
//   proportional to what is visible, never to the figure's size.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/bitmap_view.h"
#include "platform/graphics.h"
#include "platform/rect.h"

namespace orvane::platform {

class TFontHandle;

// The platform's invalid-colour value: what a pixel read outside the bitmap
// gives.
inline constexpr TColor kInvalidColour = 0xFFFFFFFFu;

struct TPen {
  TColor Color = 0;
  std::int32_t Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// How a flood fill finds its area: all pixels of one colour around the start
// (surface), or everything up to a border colour (border).
enum class TFillStyle : std::uint8_t { fsSurface, fsBorder };

// A resolved drawing colour: the palette index on paletted bitmaps, the bytes
// of the colour on true-colour ones.
struct TInk {
  std::uint8_t Index = 0;
  std::uint8_t Blue = 0, Green = 0, Red = 0;
};

class TCanvas {
 public:
  // Draws on the view; (0, 0) is the view's top-left pixel.
  explicit TCanvas(const TBitmapView& view);

  TPen Pen;
  TBrush Brush;

  // Restricts drawing further (view coordinates); the view stays the limit.
  void SetClip(const TRect& clip);
  void ClearClip();
  const TRect& Clip() const { return clip_; }
  const TBitmapView& View() const { return view_; }

  TPoint PenPos() const { return penPos_; }
  void MoveTo(std::int32_t x, std::int32_t y) { penPos_ = {x, y}; }
  void LineTo(std::int32_t x, std::int32_t y);

  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // Corners rounded by an ellipse `ellipseWidth` wide and `ellipseHeight` high.
  void RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::int32_t ellipseWidth, std::int32_t ellipseHeight);
  void Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4);
  void Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
             std::int32_t y3, std::int32_t x4, std::int32_t y4);
  void Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4);
  void Polygon(std::span<const TPoint> points);

  // Fills the rectangle with the brush, no outline.
  void FillRect(const TRect& rect);
  // Fills with the brush the 4-connected area around (x, y): pixels of
  // `colour` (surface), or pixels that are not `colour` (border). A start
  // outside the view, or on a pixel that does not belong, paints nothing.
  void FloodFill(std::int32_t x, std::int32_t y, TColor colour, TFillStyle style);

  // The colour shown at (x, y), or kInvalidColour outside the view.
  TColor Pixel(std::int32_t x, std::int32_t y) const;
  // The nearest colour the bitmap can hold; nothing outside the view or clip.
  void SetPixel(std::int32_t x, std::int32_t y, TColor colour);

  // The colour as this bitmap stores it.
  TInk Resolve(TColor colour) const;

  // --- text (canvas_text.cpp)
  // The font text is written in, and its colour; the font must outlive its
  // use here.
  void SelectFont(const TFontHandle* font, TColor colour);
  const TFontHandle* Font() const { return font_; }
  // One line with the top-left of its first character cell at (x, y), turned
  // counter-clockwise about that point by the font's escapement. With a solid
  // brush the cells are backed with the brush colour first. Smoothed glyphs
  // are blended on true-colour bitmaps; on paletted ones a pixel takes the
  // text colour when it is at least half covered.
  void TextOut(std::int32_t x, std::int32_t y, std::u16string_view text);
  // Format flags of DrawTextRect.
  static constexpr unsigned kTextCentre = 1, kTextRight = 2, kTextWordBreak = 16, kTextNoClip = 256;
  // Lines from the top of the rectangle, one line height apart, each placed
  // left, centred or right within it; with kTextWordBreak broken at spaces to
  // fit its width (a longer word keeps a line of its own); clipped to it
  // unless kTextNoClip. The layout does not turn with the font.
  void DrawTextRect(const TRect& rect, std::u16string_view text, unsigned format);

  // --- raw painting for the primitives and text (view coordinates, clipped)
  // Pixels x0..x1 inclusive of row y, with the ink, or only where the 8 x 8
  // pattern has a bit (null: every pixel).
  void PaintSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, const TInk& ink,
                 const std::uint8_t* pattern = nullptr);
  void PaintPixel(std::int64_t x, std::int64_t y, const TInk& ink);
  // Mixes the colour into a true-colour pixel by coverage 0..255; on a
  // paletted bitmap coverage of half or more paints the ink.
  void BlendPixel(std::int64_t x, std::int64_t y, const TInk& ink, unsigned coverage);

 private:
  bool InClip(std::int64_t x, std::int64_t y) const {
    return x >= clip_.Left && x < clip_.Right && y >= clip_.Top && y < clip_.Bottom;
  }

  TBitmapView view_;
  TRect clip_;
  TPoint penPos_;
  const TFontHandle* font_ = nullptr;
  TColor fontColour_ = 0;
};

}  // namespace orvane::platform
