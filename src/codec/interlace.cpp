/*
 * Implements GIF's four-pass row order. InterlacedRowOrder lists, for each stored index k, the
 * picture row it holds; for height 10 the list is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. MoveRows copies
 * rows between the bitmap and a clone by that list, in either direction, and then replaces the
 * bitmap with the clone.
 */
#include "codec/interlace.h"

#include <cstring>

namespace orvane::codec {

std::vector<int> InterlacedRowOrder(int height) {
  std::vector<int> order;
  // A zero or negative height reserves nothing and yields an empty order.
  order.reserve(static_cast<std::size_t>(height > 0 ? height : 0));
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

namespace {

void MoveRows(platform::TBitmap& bitmap, bool toStored) {
  const int h = bitmap.Height();
  // With fewer than two rows or no width, the order is the identity or empty, so nothing moves.
  if (h < 2 || bitmap.Width() == 0) return;
  const std::vector<int> order = InterlacedRowOrder(h);
  const std::size_t bytes = platform::RowDataBytes(bitmap.Width(), bitmap.PixelFormat());
  // Rows go into a separate copy because copying in place would overwrite source rows that are
  // still unread.
  platform::TBitmap copy = bitmap.Clone();
  for (int k = 0; k < h; ++k) {
    const int picture = order[static_cast<std::size_t>(k)];
    // Interlacing puts picture row order[k] at stored row k; deinterlacing moves it back.
    if (toStored)
      std::memcpy(copy.ScanLine(k), bitmap.ScanLine(picture), bytes);
    else
      std::memcpy(copy.ScanLine(picture), bitmap.ScanLine(k), bytes);
  }
  bitmap = std::move(copy);
}

}  // namespace

void InterlaceRows(platform::TBitmap& bitmap) { MoveRows(bitmap, true); }
void DeinterlaceRows(platform::TBitmap& bitmap) { MoveRows(bitmap, false); }

}  // namespace orvane::codec
