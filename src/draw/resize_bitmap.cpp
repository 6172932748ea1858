#include <utility>

#include "draw/image_procs.h"
#include "draw/resample.h"
#include "platform/stretch.h"

namespace orvane::draw {

using platform::TPixelFormat;

namespace {

// A bitmap of the format and palette of `like`, every pixel about to be written.
TBitmap Blank(const TBitmap& like, std::int32_t width, std::int32_t height) {
  TBitmap b(width, height, like.PixelFormat());
  if (platform::IsPaletted(like.PixelFormat())) b.SetPalette(like.Palette().data(), like.PaletteCount());
  return b;
}

// Round(n * 0.6): n * 6 / 10 is never exactly a half, so rounding up from
// .5 gives the same as halves to even.
std::int32_t SixTenths(std::int32_t n) {
  return static_cast<std::int32_t>((std::int64_t{n} * 6 + 5) / 10);
}

}  // namespace

bool ReducesInSteps(std::int32_t W, std::int32_t H, std::int32_t NewWidth, std::int32_t NewHeight) {
  return H > 0 && NewHeight > 0 && NewWidth / NewHeight == W / H && W > NewWidth;
}

TSize NextReductionStep(TSize current, std::int32_t NewWidth, std::int32_t NewHeight) {
  const TSize next{SixTenths(current.Width), SixTenths(current.Height)};
  return next.Width <= NewWidth ? TSize{NewWidth, NewHeight} : next;
}

void ResizeBitmap(std::int32_t NewWidth, std::int32_t NewHeight, TBitmap& Dest, TBitmap& Source, bool Smooth,
                  int Filter) {
  if (NewWidth < 1 || NewHeight < 1) {
    Dest = Blank(Source, 0, 0);
    return;
  }
  if (!Smooth) {
    TBitmap result = Blank(Source, NewWidth, NewHeight);
    if (platform::IsPaletted(Source.PixelFormat()))
      platform::StretchColourOnColour(Source, result);
    else if (Source.PixelFormat() == TPixelFormat::pf24bit)
      platform::StretchHalftone(Source, result);
    else
      platform::StretchColourOnColour(Source, result);
    Dest = std::move(result);
    return;
  }

  const TFilter& filter = FilterFor(Filter);
  if (!ReducesInSteps(Source.Width(), Source.Height(), NewWidth, NewHeight)) {
    TBitmap result(NewWidth, NewHeight, TPixelFormat::pf24bit);
    ResampleStretch(Source, result, filter.Kernel, filter.Support);
    Dest = std::move(result);
    return;
  }
  // Each step reads the one before; the first reads Source itself.
  TBitmap step;
  TBitmap* from = &Source;
  TSize size{Source.Width(), Source.Height()};
  do {
    size = NextReductionStep(size, NewWidth, NewHeight);
    TBitmap next(size.Width, size.Height, TPixelFormat::pf24bit);
    ResampleStretch(*from, next, filter.Kernel, filter.Support);
    step = std::move(next);
    from = &step;
  } while (size.Width != NewWidth || size.Height != NewHeight);
  Dest = std::move(step);
}

}  // namespace orvane::draw
