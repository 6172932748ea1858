// Drawing on one frame's paletted bitmap: shapes, fills, polygons, pixels,
// and clearing. The canvas maps every colour to the nearest palette entry,
// so each operation first makes its colours real entries where it can.
#include <vector>

#include "colour/colour_table.h"
#include "colour/index_operations.h"
#include "image/gif_image.h"

namespace orvane::image {

using platform::TCanvas;

// A Taken value of -1 puts no entry off limits.
void TvkGIFImage::EnsureColour(int FrameIndex, TColor Colour) { EnsureColourAvoiding(FrameIndex, Colour, -1); }

int TvkGIFImage::EnsureColourAvoiding(int FrameIndex, TColor Colour, int Taken) {
  // A colour the frame's palette already holds needs no entry, and -1 tells the caller nothing was
  // written.
  if (ColourIndex(Colour, FrameIndex) != -1) return -1;
  int unused = FindUnusedColour(FrameIndex);
  if (unused != -1 && unused == Taken) {
    // No pixel uses an entry given to the pen a moment ago either; the
    // brush must not take it back.
    const platform::TBitmap& bitmap = Frame(FrameIndex).FBitmap;
    const colour::TIndexCounts counts = colour::CountIndexes(bitmap);
    unused = -1;
    // The search for another unused entry starts just above Taken and ends at the highest index
    // the bitmap's pixel format allows.
    for (int i = Taken + 1; i <= colour::MaxIndexOf(bitmap.PixelFormat()); ++i)
      if (counts[static_cast<std::size_t>(i)] == 0) {
        unused = i;
        break;
      }
  }
  if (unused == -1) return -1;
  TGIFFrame& frame = Frame(FrameIndex);
  // The colour is written into whichever table the frame draws with: its local table or the
  // image's global one.
  if (frame.FHasLCT) frame.SetLCTEntry(static_cast<std::uint8_t>(unused), Colour);
  else SetGCTEntry(static_cast<std::uint8_t>(unused), Colour);
  // Returns the entry that now holds Colour, so PrepareCanvas can keep the brush away from it.
  return unused;
}

TCanvas TvkGIFImage::PrepareCanvas(int Index) {
  CheckFrameIndex(Index);
  // The pen's colour is placed first; its entry, or -1 when none was written, is passed on so the
  // brush cannot claim the same unused slot.
  const int penEntry = EnsureColourAvoiding(Index, FPenColour, -1);
  EnsureColourAvoiding(Index, FBrushColour, penEntry);
  // The canvas draws straight onto the frame's bitmap with the image's current pen and brush
  // settings.
  TCanvas canvas{platform::TBitmapView(Frame(Index).FBitmap)};
  canvas.Pen = {FPenColour, FPenThickness, FPenStyle};
  canvas.Brush = {FBrushColour, FBrushStyle};
  return canvas;
}

void TvkGIFImage::DrawArc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                          std::int32_t Y3, std::int32_t X4, std::int32_t Y4, int Index) {
  PrepareCanvas(Index).Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TvkGIFImage::DrawChord(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                            std::int32_t Y3, std::int32_t X4, std::int32_t Y4, int Index) {
  PrepareCanvas(Index).Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TvkGIFImage::DrawPie(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                          std::int32_t Y3, std::int32_t X4, std::int32_t Y4, int Index) {
  PrepareCanvas(Index).Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TvkGIFImage::DrawEllipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index) {
  PrepareCanvas(Index).Ellipse(X1, Y1, X2, Y2);
}

void TvkGIFImage::DrawRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index) {
  PrepareCanvas(Index).Rectangle(X1, Y1, X2, Y2);
}

void TvkGIFImage::DrawRoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                                std::int32_t Y3, int Index) {
  PrepareCanvas(Index).RoundRect(X1, Y1, X2, Y2, X3, Y3);
}

void TvkGIFImage::DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index) {
  // The line runs from (X1, Y1) to (X2, Y2) with the prepared pen.
  TCanvas canvas = PrepareCanvas(Index);
  canvas.MoveTo(X1, Y1);
  canvas.LineTo(X2, Y2);
}

void TvkGIFImage::FloodFill(std::int32_t X, std::int32_t Y, int Index) {
  TCanvas canvas = PrepareCanvas(Index);
  // A colour just put into an unused entry shows on no pixel, so this is
  // the colour the script saw at (X, Y).
  const TColor seed = canvas.Pixel(X, Y);
  // fsSurface fills the connected area that has the seed colour.
  canvas.FloodFill(X, Y, seed, platform::TFillStyle::fsSurface);
}

void TvkGIFImage::FillToBorder(std::int32_t X, std::int32_t Y, TColor Colour, int Index) {
  // fsBorder fills outward from (X, Y) until it meets Colour.
  PrepareCanvas(Index).FloodFill(X, Y, Colour, platform::TFillStyle::fsBorder);
}

void TvkGIFImage::DrawPolygon(int Index) {
  CheckFrameIndex(Index);
  // The stored points are used up by one polygon call.
  if (!FPoints.empty()) {
    // Forgotten even when drawing fails, as after a successful polygon.
    const std::vector<platform::TPoint> points = std::move(FPoints);
    FPoints.clear();
    PrepareCanvas(Index).Polygon(points);
    return;
  }
  // An empty point list draws nothing.
  FPoints.clear();
}

TColor TvkGIFImage::GetPixel(std::int32_t X, std::int32_t Y, int Index) {
  CheckFrameIndex(Index);
  // Reading a pixel needs no palette change, so no entry is ensured.
  return TCanvas{platform::TBitmapView(Frame(Index).FBitmap)}.Pixel(X, Y);
}

void TvkGIFImage::SetPixel(std::int32_t X, std::int32_t Y, int Index, TColor Value) {
  CheckFrameIndex(Index);
  // The colour gets an entry first where a free one exists; otherwise the canvas writes the
  // nearest existing entry.
  EnsureColour(Index, Value);
  TCanvas{platform::TBitmapView(Frame(Index).FBitmap)}.SetPixel(X, Y, Value);
}

void TvkGIFImage::ClearImage(std::uint16_t Width, std::uint16_t Height, int Index) {
  CheckFrameIndex(Index);
  TGIFFrame& frame = Frame(Index);
  // Resizing comes first so the rectangle below covers the new size.
  frame.SetWidth(Width);
  frame.SetHeight(Height);
  EnsureColour(Index, FBrushColour);
  // Uses the local table when the frame has one, else the global table when the image has one,
  // else the frame's local table anyway.
  const TColourMap& table = frame.FHasLCT ? frame.FLocalColourTable : FHasGCT ? FGlobalColourTable : frame.FLocalColourTable;
  colour::SetColourTable(frame.FBitmap, table, MapSize());
  TCanvas canvas{platform::TBitmapView(frame.FBitmap)};
  // The pen matches the brush so the rectangle's outline does not differ from its fill.
  canvas.Pen = {FBrushColour, 1, platform::TPenStyle::psSolid};
  canvas.Brush = {FBrushColour, platform::TBrushStyle::bsSolid};
  canvas.Rectangle(0, 0, Width, Height);
}

}  // namespace orvane::image
