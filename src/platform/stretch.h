// The graphics layer's stretched copies of a whole bitmap onto a whole
// bitmap of another size: the halftone mode for true colour and the
// colour-on-colour mode for paletted pictures.
#pragma once

#include "platform/bitmap.h"

namespace orvane::platform {

// Every destination pixel of a 24-bit bitmap becomes the average of the
// source area it covers, each source pixel weighted by the part of it that
// lies under the destination pixel (halves rounded up). Both bitmaps must be
// pf24bit; an empty one leaves the destination as it is.
void StretchHalftone(const TBitmap& src, TBitmap& dst);

// Every destination pixel repeats the source pixel under its top-left
// corner, so enlarging repeats pixels and reducing drops them. Palette
// indexes are copied as they are: both bitmaps must share a pixel format
// (any paletted one, or pf24bit/pf32bit, which copy whole pixels).
void StretchColourOnColour(const TBitmap& src, TBitmap& dst);

}  // namespace orvane::platform
