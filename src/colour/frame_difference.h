// Comparing a full animation frame with the one before it: which pixels
// changed (the change box) and turning unchanged pixels into a transparent
// index. Both frames are paletted with the same format; rows are compared as
// indexes, so a 1- or 4-bit pixel never disturbs its neighbours in the byte.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvane::colour {

// The smallest rectangle holding every qualifying pixel, inclusive. It
// starts inside out (top = height, left = width, bottom = right = -1) and
// stays so when no pixel qualifies.
struct TChangeBox {
  int Top = 0;
  int Left = 0;
  int Bottom = -1;
  int Right = -1;

  static TChangeBox Start(int width, int height) { return {height, width, -1, -1}; }
  bool Empty() const { return Bottom < 0; }
};

// Pixels of `frame` that differ from `previous` widen the box; when `mark`
// is 0..255, equal pixels take that index. Pixels outside `previous` count
// as different.
TChangeBox MarkUnchanged(platform::TBitmap& frame, const platform::TBitmap& previous, int mark);

// Pixels of `frame` other than `key` widen the box (their value before this
// call counts); with `mark`, pixels equal to `previous` then take `key`.
TChangeBox MarkUnchangedAround(platform::TBitmap& frame, const platform::TBitmap& previous, std::uint8_t key,
                               bool mark);

// The box of the pixels other than `key`.
TChangeBox BoxOfOthers(const platform::TBitmap& frame, std::uint8_t key);

}  // namespace orvane::colour
