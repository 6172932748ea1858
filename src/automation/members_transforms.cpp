// Resizing, scaling, cropping, rotating and flipping frames and animations.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::ResizeFrame(std::int32_t Width, std::int32_t Height, std::int32_t /*Index*/) {
  return Guarded([&] {
    // Negative sizes, or no size at all, leave the frame as it is.
    if (Width < 0 || Height < 0 || (Width == 0 && Height == 0)) return;
    NotImplementedYet();
  });
}

HRESULT Tgif::ResizeAll(std::int32_t Width, std::int32_t Height) {
  return Guarded([&] {
    if (Width < 0 || Height < 0 || (Width == 0 && Height == 0)) return;
    NotImplementedYet();
  });
}

HRESULT Tgif::ScaleFrame(std::int32_t /*Factor*/, std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::ScaleAll(std::int32_t /*Factor*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::CropFrame(std::int32_t /*X1*/, std::int32_t /*Y1*/, std::int32_t /*X2*/, std::int32_t /*Y2*/, std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::CropAll(std::int32_t /*X1*/, std::int32_t /*Y1*/, std::int32_t /*X2*/, std::int32_t /*Y2*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::RotateFrame(float /*Angle*/, std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::RotateAll(float /*Angle*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::FlipFrameX(std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::FlipFrameY(std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::FlipAllX() {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::FlipAllY() {
  return Guarded([] { NotImplementedYet(); });
}

}  // namespace orvane::automation
