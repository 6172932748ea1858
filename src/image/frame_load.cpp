// Replacing one frame with the first image of a GIF, converted to the
// image's colour depth. The GIF is read completely before the frame is
// touched, so a failed read leaves the frame as it was.
#include "codec/gif_reader.h"
#include "colour/colour_table.h"
#include "colour/paletted_conversion.h"
#include "image/gif_image.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace orvane::image {

using platform::TBitmap;
using platform::TPixelFormat;

namespace {

void CheckFrameIndexForLoad(const TvkGIFImage& image, int Index) {
  if (Index < 0 || Index >= image.Count()) throw platform::EInvalidGraphic("Frame index out of range.");
}

// The decoded bitmap at the image's depth: copied when the formats agree,
// widened keeping its table, narrowed by quantizing.
void PutAtDepth(const TBitmap& work, TBitmap& frame, TGIFColourDepth depth) {
  const TPixelFormat target = PixelFormatOf(depth);
  const TPixelFormat from = work.PixelFormat();
  if (from == target)
    colour::CopyBitmap(work, frame);
  else if (work.BitsPerPixel() < platform::BitsPerPixel(target))
    colour::ConvertKeepingPalette(work, frame, target);
  else
    colour::ConvertToPaletted(work, frame, target);
}

}  // namespace

void TvkGIFImage::LoadFrameFromStream(std::span<const std::uint8_t> Stream, int Index) {
  CheckFrameIndexForLoad(*this, Index);
  TGIFFrame& f = Frame(Index);
  codec::GifFirstImage read = codec::ReadFirstImage(Stream, f.FLocalColourTable, f.FLCTSize);

  // Everything that can fail is done: convert into a new bitmap first.
  TBitmap bitmap;
  if (read.found) PutAtDepth(read.bitmap, bitmap, FGIFColourDepth);

  f.FIsTransparent = read.isTransparent;
  // The delay is taken at the image descriptor: a graphic control extension
  // with no image after it leaves the frame without one.
  f.FDelay = read.found ? read.delay : 0;
  f.FLocalColourTable = read.table;
  f.FLCTSize = read.tableSize;
  if (read.hasGraphicControl) {
    f.FUserInput = read.userInput;
    f.FDisposeMethod = static_cast<TDisposeMethod>(read.disposal);
  }
  if (!read.found) return;
  f.FTransColour = read.transColour;
  f.FImageLeft = read.left;
  f.FImageTop = read.top;
  f.FInterlaced = read.interlaced;
  f.FHasLCT = true;
  f.FGIFColourDepth = FGIFColourDepth;
  f.FLCTSize = MapSize();
  f.FCodeSize = MapSize();
  f.FBitmap = std::move(bitmap);
  colour::GetColourTable(f.FBitmap, f.FLocalColourTable);
}

void TvkGIFImage::LoadFrameFromFile(const std::string& FileName, int Index) {
  CheckFrameIndexForLoad(*this, Index);
  LoadFrameFromStream(platform::ReadFileBytes(FileName), Index);
}

}  // namespace orvane::image
