// Pixels, shapes, fills, polygons, and drawing and measuring text.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

// A text size of N asks for characters N pixels high; 0 leaves the height
// to the font layer's default. The negation wraps for the one value that
// has no positive partner.
void Tgif::ApplyTextSize() {
  FGif->FFont.Height = static_cast<std::int32_t>(-static_cast<std::int64_t>(FTextSize));
}

HRESULT Tgif::get_Pixel(std::int32_t X, std::int32_t Y, std::int32_t Index, BSTR* Value) {
  return Returning(Value, [&] { return ColourToText(FGif->GetPixel(X, Y, Index)); });
}

HRESULT Tgif::put_Pixel(std::int32_t X, std::int32_t Y, std::int32_t Index, BSTR Value) {
  return Guarded([&] { FGif->SetPixel(X, Y, Index, ColourIn(Value)); });
}

// The arguments keep their published names (Index, Width, Height) but mean,
// in this order, the new width, the new height (both as 16-bit values) and
// the frame index: callers pass width, height, frame.
HRESULT Tgif::ClearImage(std::int32_t Index, std::int32_t Width, std::int32_t Height) {
  return Guarded([&] {
    FGif->ClearImage(static_cast<std::uint16_t>(Index), static_cast<std::uint16_t>(Width), Height);
  });
}

HRESULT Tgif::DrawArc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3, std::int32_t X4, std::int32_t Y4, std::int32_t Index) {
  return Guarded([&] { FGif->DrawArc(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Index); });
}

HRESULT Tgif::DrawChord(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3, std::int32_t X4, std::int32_t Y4, std::int32_t Index) {
  return Guarded([&] { FGif->DrawChord(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Index); });
}

HRESULT Tgif::DrawEllipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Index) {
  return Guarded([&] { FGif->DrawEllipse(X1, Y1, X2, Y2, Index); });
}

HRESULT Tgif::DrawPie(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3, std::int32_t X4, std::int32_t Y4, std::int32_t Index) {
  return Guarded([&] { FGif->DrawPie(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Index); });
}

HRESULT Tgif::DrawRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Index) {
  return Guarded([&] { FGif->DrawRectangle(X1, Y1, X2, Y2, Index); });
}

HRESULT Tgif::DrawRoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3, std::int32_t Index) {
  return Guarded([&] { FGif->DrawRoundRect(X1, Y1, X2, Y2, X3, Y3, Index); });
}

HRESULT Tgif::DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Index) {
  return Guarded([&] { FGif->DrawLine(X1, Y1, X2, Y2, Index); });
}

HRESULT Tgif::FloodFill(std::int32_t X, std::int32_t Y, std::int32_t Index) {
  return Guarded([&] { FGif->FloodFill(X, Y, Index); });
}

HRESULT Tgif::FillToBorder(std::int32_t X, std::int32_t Y, std::int32_t Index, BSTR Color) {
  return Guarded([&] { FGif->FillToBorder(X, Y, ColourIn(Color), Index); });
}

HRESULT Tgif::PointAdd(std::int32_t X, std::int32_t Y) {
  return Guarded([&] { FGif->PointAdd(X, Y); });
}

HRESULT Tgif::DrawPolygon(std::int32_t Index) {
  return Guarded([&] { FGif->DrawPolygon(Index); });
}

HRESULT Tgif::DrawText(std::int32_t X, std::int32_t Y, std::int32_t Index, BSTR Text) {
  return Guarded([&] {
    ApplyTextSize();
    FGif->DrawText(X, Y, Index, TextIn(Text));
  });
}

HRESULT Tgif::get_TextWidth(BSTR Text, std::int32_t* Value) {
  return Returning(Value, [&] {
    ApplyTextSize();
    return FGif->TextWidth(TextIn(Text));
  });
}

HRESULT Tgif::get_TextHeight(BSTR Text, std::int32_t* Value) {
  return Returning(Value, [&] {
    ApplyTextSize();
    return FGif->TextHeight(TextIn(Text));
  });
}

}  // namespace orvane::automation
