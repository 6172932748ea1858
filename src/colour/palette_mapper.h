// Mapping a true-colour bitmap onto a paletted one: every pixel takes the
// index of the nearest palette entry (Euclidean over red, green and blue,
// the lowest index winning ties), exactly as the platform's plain copy does,
// but fast enough for large photographs.
#pragma once

#include "platform/bitmap.h"

namespace orvane::colour {

// Dst keeps its format, size and palette; the overlapping pixels of a 24- or
// 32-bit Src are mapped onto it.
void MapToPalette(const platform::TBitmap& Src, platform::TBitmap& Dst);

}  // namespace orvane::colour
