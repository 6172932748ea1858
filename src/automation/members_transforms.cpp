// Resizing, scaling, cropping, rotating and flipping frames and animations.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

namespace {

// Negative sizes, or no size at all, leave the image as it is.
bool IgnoredSize(std::int32_t Width, std::int32_t Height) {
  // Only a negative dimension or a 0 by 0 size is ignored; a single zero passes through, so (0,
  // 50) still reaches the image while (-1, 50) and (0, 0) do not.
  return Width < 0 || Height < 0 || (Width == 0 && Height == 0);
}

}  // namespace

HRESULT Tgif::ResizeFrame(std::int32_t Width, std::int32_t Height, std::int32_t Index) {
  // The body runs inside Guarded, which supplies the HRESULT returned to the client.
  return Guarded([&] {
    // An ignored size leaves the lambda before the image is touched, so the frame keeps its
    // current size.
    if (IgnoredSize(Width, Height)) return;
    FGif->ResizeFrame(Width, Height, Index);
  });
}

HRESULT Tgif::ResizeAll(std::int32_t Width, std::int32_t Height) {
  return Guarded([&] {
    if (IgnoredSize(Width, Height)) return;
    FGif->ResizeAll(Width, Height);
  });
}

// Unlike the resize members, scaling, cropping, rotating and flipping pass their arguments to the
// image unchecked; any range check is the image's own.
HRESULT Tgif::ScaleFrame(std::int32_t Factor, std::int32_t Index) {
  return Guarded([&] { FGif->ScaleFrame(Factor, Index); });
}

HRESULT Tgif::ScaleAll(std::int32_t Factor) {
  return Guarded([&] { FGif->ScaleAll(Factor); });
}

HRESULT Tgif::CropFrame(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Index) {
  return Guarded([&] { FGif->CropFrame(X1, Y1, X2, Y2, Index); });
}

HRESULT Tgif::CropAll(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return Guarded([&] { FGif->CropAll(X1, Y1, X2, Y2); });
}

HRESULT Tgif::RotateFrame(float Angle, std::int32_t Index) {
  return Guarded([&] { FGif->RotateFrame(Angle, Index); });
}

HRESULT Tgif::RotateAll(float Angle) {
  return Guarded([&] { FGif->RotateAll(Angle); });
}

HRESULT Tgif::FlipFrameX(std::int32_t Index) {
  return Guarded([&] { FGif->FlipFrameX(Index); });
}

HRESULT Tgif::FlipFrameY(std::int32_t Index) {
  return Guarded([&] { FGif->FlipFrameY(Index); });
}

HRESULT Tgif::FlipAllX() {
  return Guarded([&] { FGif->FlipAllX(); });
}

HRESULT Tgif::FlipAllY() {
  return Guarded([&] { FGif->FlipAllY(); });
}

}  // namespace orvane::automation
