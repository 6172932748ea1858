// Whole-bitmap geometry: resizing with or without smoothing, turning by any
// angle and mirroring. Paletted bitmaps keep their palette and are worked
// on as indexes; smoothing works on 24-bit bitmaps.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/simd.h"

namespace orvane::draw {

using platform::TBitmap;
using platform::TColor;
using platform::TVectorPath;

// Dest becomes Source resized to NewWidth by NewHeight, in Source's pixel
// format. Without Smooth, a 24-bit Source is stretched by area averaging
// and a paletted one by repeating or dropping indexes. With Smooth, Source
// (made 24-bit in place when it is not) is resampled with the kernel that
// Filter (1 to 4) selects; a large reduction with an unchanged aspect ratio
// goes in steps of 0.6 so that the unwidened kernels do not alias. Sizes
// below 1 give an empty Dest.
void ResizeBitmap(std::int32_t NewWidth, std::int32_t NewHeight, TBitmap& Dest, TBitmap& Source, bool Smooth,
                  int Filter);

// The sizes of the steps a smooth reduction from W x H to NewWidth x
// NewHeight goes through, the last being the target; one step when the
// reduction is done at once.
struct TSize {
  std::int32_t Width;
  std::int32_t Height;
  bool operator==(const TSize&) const = default;
};
bool ReducesInSteps(std::int32_t W, std::int32_t H, std::int32_t NewWidth, std::int32_t NewHeight);
TSize NextReductionStep(TSize current, std::int32_t NewWidth, std::int32_t NewHeight);

// Turns Bitmap counter-clockwise (y pointing down) by Angle degrees. 90, 180
// and 270 move pixels exactly and keep the size or swap it; 0 and 360 leave
// it alone; any other angle goes through RotateByAngle. A non-finite angle
// leaves the bitmap as it is.
void RotateBitmap(TBitmap& Bitmap, bool Smooth, TColor FillColour, float Angle);

// Dest := Source turned by Angle about its centre into the smallest upright
// bitmap that holds it, same format and palette. Uncovered pixels take
// FillColour (its first exact palette entry, else index 0). Nearest source
// pixel, or bilinear for a 24-bit Source with Smooth, blending into the
// fill colour at the edges.
void RotateByAngle(const TBitmap& Source, TBitmap& Dest, TColor FillColour, bool Smooth, float Angle);

// RotateByAngle with a chosen implementation of the bilinear sums; both
// give the same bytes (Vector is the scalar one in builds without vector
// instructions).
void RotateByAngleUsing(TVectorPath path, const TBitmap& Source, TBitmap& Dest, TColor FillColour, bool Smooth,
                        float Angle);

// Reverse the row order (X: upside down) or the pixels within each row
// (Y: left to right), in place.
void FlipBitmapX(TBitmap& Bitmap);
void FlipBitmapY(TBitmap& Bitmap);

// Sine and cosine of a float angle in radians, the same on every machine:
// only basic double operations, each rounded once, then stored as float.
void SinCos(float radians, float& sine, float& cosine);

}  // namespace orvane::draw
