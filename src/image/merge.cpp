// Merging another picture onto a frame. The result is made in working
// bitmaps and only then put into the frame, so a failure changes nothing.
#include <utility>

#include "colour/colour_table.h"
#include "colour/paletted_conversion.h"
#include "draw/watermark.h"
#include "image/gif_image.h"

namespace orvane::image {

using platform::TBitmap;
using platform::RGB;
using platform::TPixelFormat;

namespace {

// The merged picture again, in the other working bitmap's format: quantized
// when it has more bits per pixel, its table kept when it has fewer.
TBitmap InFormatOf(const TBitmap& picture, const TBitmap& other) {
  if (picture.PixelFormat() == other.PixelFormat()) return colour::CopyOf(picture);
  TBitmap converted;
  if (picture.BitsPerPixel() > other.BitsPerPixel())
    colour::ConvertToPaletted(picture, converted, other.PixelFormat());
  else
    colour::ConvertKeepingPalette(picture, converted, other.PixelFormat());
  return converted;
}

}  // namespace

void TvkGIFImage::MergeFrame(std::int32_t X, std::int32_t Y, std::int32_t Index, const TGIFFrame& Frame,
                             bool Transparency, TColor TransColour, TMergePaletteOptions PaletteOption,
                             bool Reverse) {
  CheckFrameIndex(Index);
  TGIFFrame& target = this->Frame(Index);
  // A is drawn onto B; the result has B's size.
  const TBitmap& top = Reverse ? target.FBitmap : Frame.FBitmap;
  const TBitmap& base = Reverse ? Frame.FBitmap : target.FBitmap;

  if (PaletteOption == TMergePaletteOptions::mpCombine) {
    TBitmap a = colour::CopyOf(top), b = colour::CopyOf(base);
    a.SetPixelFormat(TPixelFormat::pf24bit);
    b.SetPixelFormat(TPixelFormat::pf24bit);
    draw::WatermarkBitmap(b, a, Transparency, TransColour, X, Y);
    TBitmap result;
    colour::ConvertToPaletted(b, result, target.FBitmap.PixelFormat());

    target.FBitmap = std::move(result);
    colour::GetColourTable(target.FBitmap, target.FLocalColourTable);
    SetHasLCT(Index, true);
    return;
  }

  const bool useNew = PaletteOption == TMergePaletteOptions::mpNew;
  const int entries = 2 << MapSize();
  colour::TRGBQuadTable quads;
  colour::ReadColourTable(useNew ? Frame.FBitmap : target.FBitmap, 0, entries, quads);
  TColourMap palette{};
  for (int i = 0; i < entries; ++i) {
    const colour::TRGBQuad& q = quads[static_cast<std::size_t>(i)];
    palette[static_cast<std::size_t>(i)] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  TBitmap a, b;
  if (Reverse) {
    a = colour::CopyOf(top);
    b = InFormatOf(Frame.FBitmap, a);
  } else {
    b = colour::CopyOf(base);
    a = InFormatOf(Frame.FBitmap, b);
  }
  b.RemapToPalette(palette.data(), entries);
  draw::WatermarkBitmap(b, a, Transparency, TransColour, X, Y);
  TBitmap result = colour::CopyOf(b);

  target.FBitmap = std::move(result);
  if (useNew) {
    if (!target.FHasLCT) target.FLCTSize = MapSize();
    target.FHasLCT = true;
    colour::GetColourTable(target.FBitmap, target.FLocalColourTable);
  }
}

}  // namespace orvane::image
