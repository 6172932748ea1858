// Assigning bitmaps, frames and images to frames, and changing the colour
// depth of a whole image. Not built yet: each operation reports so.
#include "image/gif_image.h"

namespace orvane::image {

namespace {
[[noreturn]] void NotYet() { throw platform::EInvalidGraphic("Not implemented yet."); }
}  // namespace

void TGIFFrame::Assign(const platform::TPersistent*) { NotYet(); }
void TvkGIFImage::Assign(const platform::TPersistent*) { NotYet(); }
void TvkGIFImage::AssignToFrame(const platform::TPersistent*, int) { NotYet(); }
void TvkGIFImage::CopyFrame(int, int) { NotYet(); }
void TvkGIFImage::ExchangeFrames(int, int) { NotYet(); }
void TvkGIFImage::SetGIFColourDepth(TGIFColourDepth) { NotYet(); }

}  // namespace orvane::image
