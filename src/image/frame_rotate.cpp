// Turning and mirroring frames and whole animations.
#include <algorithm>
#include <cmath>

#include "draw/image_procs.h"
#include "image/gif_image.h"

namespace orvane::image {

using platform::TBitmap;

namespace {

// The angles that move pixels exactly instead of resampling them.
bool IsRightAngle(float angle) {
  return angle == 0.0f || angle == 90.0f || angle == 180.0f || angle == 270.0f || angle == 360.0f;
}

}  // namespace

void TvkGIFImage::TurnFrame(int Index, float Angle) {
  if (FApplySmoothing && !IsRightAngle(Angle)) {
    const TColor fill = FExtraColour;
    SmoothPass(Index, [&](TBitmap& work) { draw::RotateBitmap(work, true, fill, Angle); });
    return;
  }
  draw::RotateBitmap(Frame(Index).FBitmap, false, FExtraColour, Angle);
}

void TvkGIFImage::RotateFrame(float Angle, int Index) {
  CheckFrameIndex(Index);
  if (!std::isfinite(Angle)) return;  // no direction to turn to
  EnsureColour(Index, FExtraColour);
  TurnFrame(Index, Angle);
}

void TvkGIFImage::RotateAll(float Angle) {
  if (Count() == 0 || !std::isfinite(Angle)) return;
  if (IsRightAngle(Angle)) {
    // The screen turns with the frames: offsets move to where the frame's
    // corner lands on the turned screen.
    const int sw = GetScreenWidth(), sh = GetScreenHeight();
    for (int i = 0; i < Count(); ++i) {
      TGIFFrame& frame = Frame(i);
      const int l = frame.FImageLeft, t = frame.FImageTop, w = frame.GetWidth(), h = frame.GetHeight();
      int newLeft = l, newTop = t;
      if (Angle == 90.0f) {
        newLeft = t;
        newTop = sw - l - w;
      } else if (Angle == 180.0f) {
        newLeft = sw - l - w;
        newTop = sh - t - h;
      } else if (Angle == 270.0f) {
        newLeft = sh - t - h;
        newTop = l;
      }
      frame.FImageLeft = static_cast<std::uint16_t>(newLeft);
      frame.FImageTop = static_cast<std::uint16_t>(newTop);
      draw::RotateBitmap(frame.FBitmap, false, FExtraColour, Angle);
    }
    return;
  }
  // Turned frames grow by different amounts, so offsets could not follow;
  // full-screen frames at (0, 0) turn together.
  const bool offsets = std::any_of(FGIFImageList.begin(), FGIFImageList.end(),
                                   [](const auto& frame) { return frame->FImageLeft != 0 || frame->FImageTop != 0; });
  if (offsets) UnOptimise();
  for (int i = 0; i < Count(); ++i) {
    EnsureColour(i, FExtraColour);
    TurnFrame(i, Angle);
  }
}

void TvkGIFImage::FlipFrameX(int Index) {
  CheckFrameIndex(Index);
  draw::FlipBitmapX(Frame(Index).FBitmap);
}

void TvkGIFImage::FlipFrameY(int Index) {
  CheckFrameIndex(Index);
  draw::FlipBitmapY(Frame(Index).FBitmap);
}

void TvkGIFImage::FlipAllX() {
  const int sh = GetScreenHeight();
  for (const auto& frame : FGIFImageList) {
    draw::FlipBitmapX(frame->FBitmap);
    frame->FImageTop = static_cast<std::uint16_t>(sh - frame->GetHeight() - frame->FImageTop);
  }
}

void TvkGIFImage::FlipAllY() {
  const int sw = GetScreenWidth();
  for (const auto& frame : FGIFImageList) {
    draw::FlipBitmapY(frame->FBitmap);
    frame->FImageLeft = static_cast<std::uint16_t>(sw - frame->GetWidth() - frame->FImageLeft);
  }
}

}  // namespace orvane::image
