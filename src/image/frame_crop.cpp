// Cutting frames to a rectangle: one frame to a rectangle of its own pixels,
// or the whole animation to a rectangle of the logical screen.
#include <algorithm>
#include <utility>

#include "colour/colour_table.h"
#include "colour/paletted_conversion.h"
#include "image/gif_image.h"
#include "image/transform_arithmetic.h"
#include "platform/bitmap_view.h"

namespace orvane::image {

using platform::TBitmap;
using platform::TRect;

void TvkGIFImage::CropFrame(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index) {
  CheckFrameIndex(Index);
  TBitmap& bitmap = Frame(Index).FBitmap;
  // Corners may be given in either order; they are sorted before use.
  const std::int32_t left = std::min(X1, X2), right = std::max(X1, X2);
  const std::int32_t top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
  // A rectangle that crops nothing leaves the colour table alone too.
  if (left >= right || top >= bottom || left >= bitmap.Width() || top >= bitmap.Height()) return;
  // The size is computed in 64 bits, so extreme corners such as -2147483648 and 2147483647 cannot
  // wrap before they are checked.
  CheckNewSize(std::int64_t{right} - left + 1, std::int64_t{bottom} - top + 1);
  // The extra colour is made a palette entry before it is passed to CropBitmap, so the canvas does
  // not map it to some other entry.
  EnsureColour(Index, FExtraColour);
  colour::CropBitmap(bitmap, left, top, right, bottom, FExtraColour);
}

void TvkGIFImage::CropAll(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  // The rectangle covers columns left..right-1 and rows top..bottom-1.
  const std::int64_t left = std::max(0, std::min(X1, X2)), right = std::max(0, std::max(X1, X2));
  const std::int64_t top = std::max(0, std::min(Y1, Y2)), bottom = std::max(0, std::max(Y1, Y2));
  for (int i = 0; i < Count(); ++i) {
    TGIFFrame& frame = Frame(i);
    const std::int64_t l = frame.FImageLeft, t = frame.FImageTop;
    const std::int64_t w = frame.GetWidth(), h = frame.GetHeight();
    // A frame wholly outside the rectangle becomes a 0×0 bitmap at the origin instead of being
    // deleted, so frame indexes stay the same.
    if (l > right || t > bottom || l + w < left || t + h < top) {
      frame.FImageLeft = 0;
      frame.FImageTop = 0;
      frame.FBitmap.SetSize(0, 0);
      continue;
    }
    // Example: rectangle columns 10..50 and a frame at l=30 with w=40 give firstColumn 0 and
    // endColumn 50-30=20, so the cut is 20 pixels wide and its new left is 30-10=20.
    const std::int64_t firstColumn = left >= l ? left - l : 0, firstRow = top >= t ? top - t : 0;
    const std::int64_t endColumn = right > w + l ? w : right - l, endRow = bottom > h + t ? h : bottom - t;
    TBitmap cut(static_cast<int>(endColumn - firstColumn), static_cast<int>(endRow - firstRow),
                frame.FBitmap.PixelFormat());
    // The cut gets the table the frame draws with, at the image's map size, before the blit.
    colour::SetColourTable(cut, frame.FHasLCT ? frame.FLocalColourTable : FGlobalColourTable, MapSize());
    // Indexes are copied rather than colours, so pixels keep their palette entries and no colour
    // matching happens.
    platform::Blit(cut, 0, 0, frame.FBitmap,
                   TRect{static_cast<std::int32_t>(firstColumn), static_cast<std::int32_t>(firstRow),
                         static_cast<std::int32_t>(endColumn), static_cast<std::int32_t>(endRow)},
                   platform::TBlitMode::Indexes);
    frame.FBitmap = std::move(cut);
    // Offsets become relative to the rectangle's corner; a frame that started left of or above it
    // moves to 0.
    frame.FImageLeft = static_cast<std::uint16_t>(l > left ? l - left : 0);
    frame.FImageTop = static_cast<std::uint16_t>(t > top ? t - top : 0);
  }
}

}  // namespace orvane::image
