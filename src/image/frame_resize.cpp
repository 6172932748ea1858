// Resizing and scaling of frames and whole animations, and the smooth pass
// that the smoothed transforms share.
#include <utility>

#include "colour/colour_table.h"
#include "colour/paletted_conversion.h"
#include "draw/image_procs.h"
#include "image/gif_image.h"
#include "image/transform_arithmetic.h"

namespace orvane::image {

using platform::TBitmap;
using platform::TPixelFormat;

// Works in true colour so the transform can blend colours, then quantizes back to the frame's old
// pixel format; the frame always ends with a local table taken from the quantized bitmap.
void TvkGIFImage::SmoothPass(int Index, const std::function<void(TBitmap&)>& Transform) {
  TGIFFrame& frame = Frame(Index);
  const TPixelFormat pf = frame.FBitmap.PixelFormat();
  // Read before the pass, since the new local table replaces the entries this colour came from.
  const TColor transparent = GetTransTColour(Index);
  TBitmap work;
  colour::ConvertKeepingPalette(frame.FBitmap, work, TPixelFormat::pf24bit);
  Transform(work);
  TBitmap reduced;
  colour::ConvertToPaletted(work, reduced, pf);

  frame.FBitmap = std::move(reduced);
  // A frame that used the global table gets the image's size code; a frame that already had a
  // local table keeps its own.
  if (!frame.FHasLCT) frame.FLCTSize = MapSize();
  frame.FHasLCT = true;
  colour::GetColourTable(frame.FBitmap, frame.FLocalColourTable);
  if (!frame.FIsTransparent) return;
  // The old transparent colour's exact entry in the new table, else the entry nearest to it; when
  // neither lookup finds one, FTransColour keeps its old index.
  int index = ColourIndex(transparent, Index);
  if (index == -1) {
    TColor nearest = transparent;
    colour::NearestColour(transparent, nearest, frame.FLocalColourTable, MapSize());
    index = ColourIndex(nearest, Index);
  }
  if (index >= 0) frame.SetTransColour(static_cast<std::uint8_t>(index));
}

void TvkGIFImage::ResizeFrameBitmap(int Index, std::int64_t Width, std::int64_t Height) {
  CheckNewSize(Width, Height);
  const auto w = static_cast<std::int32_t>(Width), h = static_cast<std::int32_t>(Height);
  // The lambda captures w, h and filter by reference, which holds because SmoothPass calls it
  // before returning; the flag passed to ResizeBitmap is set for every filter type but 0.
  if (FApplySmoothing) {
    const int filter = FFilterType;
    SmoothPass(Index, [&](TBitmap& work) {
      TBitmap resized;
      draw::ResizeBitmap(w, h, resized, work, filter != 0, filter);
      work = std::move(resized);
    });
    return;
  }
  // Without smoothing, the paletted bitmap is resized as it stands, and this path leaves the
  // frame's table and transparency fields as they were.
  TGIFFrame& frame = Frame(Index);
  TBitmap resized;
  draw::ResizeBitmap(w, h, resized, frame.FBitmap, false, 0);
  frame.FBitmap = std::move(resized);
}

void TvkGIFImage::ResizeAll(std::int32_t X, std::int32_t Y) {
  if (Count() == 0) return;
  const std::int64_t sw = GetScreenWidth(), sh = GetScreenHeight();
  // Frames that are all empty leave no screen to scale from.
  if (sw == 0 || sh == 0) return;
  // An X of 0 is worked out from y and the screen's width and height, and a Y of 0 from x; x is
  // filled in first, so a Y of 0 can use a derived x.
  std::int64_t x = X, y = Y;
  if (x == 0) x = Scaled(y, sw, sh);
  if (y == 0) y = Scaled(x, sh, sw);
  for (int i = 0; i < Count(); ++i) {
    TGIFFrame& frame = Frame(i);
    // Empty frames have no size to scale and keep their place.
    if (frame.GetWidth() == 0 || frame.GetHeight() == 0) continue;
    const std::int64_t w = Scaled(frame.GetWidth(), x, sw), h = Scaled(frame.GetHeight(), y, sh);
    // A derived size of zero or less, as from a negative X or Y, skips the frame.
    if (w <= 0 || h <= 0) continue;
    ResizeFrameBitmap(i, w, h);
    // Offsets go through Scaled with the same x and y against the screen size, as the bitmap's
    // size does.
    frame.FImageTop = static_cast<std::uint16_t>(Scaled(frame.FImageTop, y, sh));
    frame.FImageLeft = static_cast<std::uint16_t>(Scaled(frame.FImageLeft, x, sw));
  }
}

void TvkGIFImage::ResizeFrame(std::int32_t X, std::int32_t Y, int Index) {
  CheckFrameIndex(Index);
  TGIFFrame& frame = Frame(Index);
  if ((X == 0 && Y == 0) || frame.GetWidth() == 0 || frame.GetHeight() == 0) return;
  // The frame's extent: its size with the room to its left and above.
  const std::int64_t ew = std::int64_t{frame.GetWidth()} + frame.FImageLeft;
  const std::int64_t eh = std::int64_t{frame.GetHeight()} + frame.FImageTop;
  std::int64_t x = X, y = Y;
  // A missing side is derived through the extent, not the bitmap alone, so the offsets count in
  // the proportions.
  if (x == 0) x = Scaled(y, ew, eh);
  if (y == 0) y = Scaled(x, eh, ew);
  if (x <= 0 || y <= 0) return;
  // The bitmap takes the whole x by y, while the offsets are scaled against the old extent.
  ResizeFrameBitmap(Index, x, y);
  frame.FImageTop = static_cast<std::uint16_t>(Scaled(frame.FImageTop, y, eh));
  frame.FImageLeft = static_cast<std::uint16_t>(Scaled(frame.FImageLeft, x, ew));
}

void TvkGIFImage::ScaleAll(std::int32_t Factor) {
  // Factor is passed to Scaled over 100; 0 and 100 return before any frame is touched.
  if (Count() == 0 || Factor == 0 || Factor == 100) return;
  for (int i = 0; i < Count(); ++i) {
    TGIFFrame& frame = Frame(i);
    if (frame.GetWidth() == 0 || frame.GetHeight() == 0) continue;
    const std::int64_t w = Scaled(frame.GetWidth(), Factor, 100), h = Scaled(frame.GetHeight(), Factor, 100);
    if (w <= 0 || h <= 0) continue;  // so a negative factor changes nothing
    ResizeFrameBitmap(i, w, h);
    frame.FImageLeft = static_cast<std::uint16_t>(Scaled(frame.FImageLeft, Factor, 100));
    frame.FImageTop = static_cast<std::uint16_t>(Scaled(frame.FImageTop, Factor, 100));
  }
}

void TvkGIFImage::ScaleFrame(std::int32_t Factor, int Index) {
  CheckFrameIndex(Index);
  TGIFFrame& frame = Frame(Index);
  if (Factor == 0 || Factor == 100 || frame.GetWidth() == 0 || frame.GetHeight() == 0) return;
  // The extent is scaled, and the bitmap takes the scaled extent's size.
  const std::int64_t w = Scaled(std::int64_t{frame.GetWidth()} + frame.FImageLeft, Factor, 100);
  const std::int64_t h = Scaled(std::int64_t{frame.GetHeight()} + frame.FImageTop, Factor, 100);
  // A size of zero or less, as from a negative factor, leaves the frame unchanged.
  if (w <= 0 || h <= 0) return;
  ResizeFrameBitmap(Index, w, h);
  frame.FImageLeft = static_cast<std::uint16_t>(Scaled(frame.FImageLeft, Factor, 100));
  frame.FImageTop = static_cast<std::uint16_t>(Scaled(frame.FImageTop, Factor, 100));
}

}  // namespace orvane::image
