// GIF's four-pass row order: rows 0, 8, 16, ..., then 4, 12, ..., then
// 2, 6, ..., then 1, 3, 5, ...
#pragma once

#include <vector>

#include "platform/bitmap.h"

namespace orvane::codec {

// The picture row that the k-th stored row of an interlaced image holds,
// for k = 0 .. height-1.
std::vector<int> InterlacedRowOrder(int height);

// Puts the rows of a top-to-bottom bitmap into stored (interlaced) order.
void InterlaceRows(platform::TBitmap& bitmap);
// Puts the rows of a bitmap in stored (interlaced) order back top to bottom.
void DeinterlaceRows(platform::TBitmap& bitmap);

}  // namespace orvane::codec
