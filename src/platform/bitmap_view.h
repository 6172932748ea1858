// Windows onto part of a bitmap, and the plain copy between them.
//
// Operations that work by region (merging, drawing, transforms) take a view,
// so a caller can hand over the visible part of a frame without copying its
// pixels. A view never owns pixels: the bitmap must outlive it, and must not
// be resized while the view is in use.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/rect.h"

namespace orvane::platform {

template <typename Bitmap, typename Byte>
class TBasicBitmapView {
 public:
  // The whole bitmap.
  explicit TBasicBitmapView(Bitmap& bitmap)
      : bitmap_(&bitmap), bounds_{0, 0, bitmap.Width(), bitmap.Height()} {}
  // The part of `area` that lies inside the bitmap.
  TBasicBitmapView(Bitmap& bitmap, const TRect& area)
      : bitmap_(&bitmap), bounds_(Intersect(area, TRect{0, 0, bitmap.Width(), bitmap.Height()})) {}

  Bitmap& Source() const { return *bitmap_; }
  // Where the view lies in its bitmap.
  const TRect& Bounds() const { return bounds_; }
  int Width() const { return static_cast<int>(bounds_.Width()); }
  int Height() const { return static_cast<int>(bounds_.Height()); }
  bool Empty() const { return bounds_.IsEmpty(); }
  TPixelFormat PixelFormat() const { return bitmap_->PixelFormat(); }

  // The bitmap's whole row for the view's row y: pixel x of the view is pixel
  // Bounds().Left + x of it. For 1- and 4-bit rows the view's left edge may
  // fall inside a byte, so the row is handed over whole rather than offset.
  Byte* Row(int y) const { return bitmap_->ScanLine(bounds_.Top + y); }
  // First byte of the view's row y in a format of whole bytes per pixel.
  Byte* Pixels(int y) const {
    return Row(y) + static_cast<std::size_t>(bounds_.Left) * static_cast<std::size_t>(bitmap_->BitsPerPixel() / 8);
  }

 private:
  Bitmap* bitmap_;
  TRect bounds_;
};

using TBitmapView = TBasicBitmapView<TBitmap, std::uint8_t>;
using TConstBitmapView = TBasicBitmapView<const TBitmap, const std::uint8_t>;

// How Blit treats pixels.
enum class TBlitMode : std::uint8_t {
  // As colours: a paletted destination takes the nearest entry of its own
  // palette for each source colour (the graphics layer's plain copy).
  Colours,
  // As stored values: palette indexes (or true-colour bytes) copied as they
  // are. Both bitmaps must have the same pixel format; otherwise this is the
  // same as Colours.
  Indexes,
};

// Copies the source view's pixels to the destination with their top-left at
// (x, y) of the destination view, clipped to both views. Pixels of the
// destination outside the copied area keep their values, partial bytes of
// 1- and 4-bit rows included.
void Blit(const TBitmapView& dst, std::int32_t x, std::int32_t y, const TConstBitmapView& src,
          TBlitMode mode = TBlitMode::Colours);

// The same with whole bitmaps and a source rectangle, for callers that have
// no views at hand.
inline void Blit(TBitmap& dst, std::int32_t x, std::int32_t y, const TBitmap& src,
                 const TRect& srcRect, TBlitMode mode = TBlitMode::Colours) {
  Blit(TBitmapView(dst), x, y, TConstBitmapView(src, srcRect), mode);
}

// Where each source index goes in a mapped copy: the destination index to
// store, or kKeepPixel to leave the destination pixel as it is.
using TIndexMap = std::array<std::int16_t, 256>;
inline constexpr std::int16_t kKeepPixel = -1;

// Copies a paletted source view onto a paletted destination view through
// `map`, clipped like Blit. The caller decides what each index becomes (the
// nearest colour, a skipped transparent index), once per index rather than
// once per pixel. Nothing happens when either bitmap is not paletted.
void BlitMapped(const TBitmapView& dst, std::int32_t x, std::int32_t y, const TConstBitmapView& src,
                const TIndexMap& map);

// Sets every pixel of a paletted view to `index`; true-colour views are left alone.
void FillIndex(const TBitmapView& view, std::uint8_t index);

// Reads `count` indexes of a paletted row starting at pixel `first`; writes
// them back the same way, leaving the row's other pixels as they are.
void UnpackIndexRange(const std::uint8_t* row, TPixelFormat pf, int first, int count, std::uint8_t* out);
void PackIndexRange(const std::uint8_t* in, int count, TPixelFormat pf, std::uint8_t* row, int first);

}  // namespace orvane::platform
