// Reading and writing GIF data for the image: the model is mapped to and from
// the codec's plain document, so the codec knows nothing of the model.
#include <memory>
#include <optional>
#include <utility>

#include "codec/gif_document.h"
#include "codec/gif_reader.h"
#include "codec/gif_writer.h"
#include "colour/colour_table.h"
#include "image/gif_image.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace orvane::image {

namespace {

// Depth and disposal cross as their raw enumerator numbers, and FrameOf casts them back the same
// way, so a round trip keeps them only while the model's enumerations and the codec agree on the
// numbering.
codec::GifFrameInfo InfoOf(const TGIFFrame& f) {
  codec::GifFrameInfo i;
  i.isTransparent = f.FIsTransparent;
  i.transColour = f.FTransColour;
  i.delay = f.FDelay;
  i.left = f.FImageLeft;
  i.top = f.FImageTop;
  i.hasLCT = f.FHasLCT;
  i.interlaced = f.FInterlaced;
  i.lctSize = f.FLCTSize;
  i.localTable = f.FLocalColourTable;
  i.codeSize = f.FCodeSize;
  i.colourDepth = static_cast<std::uint8_t>(f.FGIFColourDepth);
  i.disposal = static_cast<std::uint8_t>(f.FDisposeMethod);
  i.userInput = f.FUserInput;
  return i;
}

// The bitmap is moved out of the document entry, so that entry is left without its pixels; the
// other fields are copied back as InfoOf wrote them.
std::unique_ptr<TGIFFrame> FrameOf(codec::GifFrameData&& d) {
  auto f = std::make_unique<TGIFFrame>();
  const codec::GifFrameInfo& i = d.info;
  f->FBitmap = std::move(d.bitmap);
  f->FIsTransparent = i.isTransparent;
  f->FTransColour = i.transColour;
  f->FDelay = i.delay;
  f->FImageLeft = i.left;
  f->FImageTop = i.top;
  f->FHasLCT = i.hasLCT;
  f->FInterlaced = i.interlaced;
  f->FLCTSize = i.lctSize;
  f->FLocalColourTable = i.localTable;
  f->FCodeSize = i.codeSize;
  f->FGIFColourDepth = static_cast<TGIFColourDepth>(i.colourDepth);
  f->FDisposeMethod = static_cast<TDisposeMethod>(i.disposal);
  f->FUserInput = i.userInput;
  return f;
}

// The view holds pointers to the image's global table and to each frame's bitmap, so it is valid
// only while the image and its frame list stay unchanged. Screen sizes are narrowed to the 16 bits
// a GIF screen descriptor holds.
codec::GifImageView ViewOf(const TvkGIFImage& image) {
  codec::GifImageView v;
  v.hasGCT = image.FHasGCT;
  v.globalTable = &image.FGlobalColourTable;
  v.backgroundColour = image.FBackgroundColour;
  v.colourDepth = static_cast<std::uint8_t>(image.FGIFColourDepth);
  v.screenWidth = static_cast<std::uint16_t>(image.GetScreenWidth());
  v.screenHeight = static_cast<std::uint16_t>(image.GetScreenHeight());
  v.loopCount = image.FLoopCount;
  v.hideLoopCount = image.FHideLoopCount;
  v.useLZW = image.FUseLZW;
  v.frames.reserve(static_cast<std::size_t>(image.Count()));
  for (const auto& f : image.FGIFImageList) v.frames.push_back({&f->FBitmap, InfoOf(*f)});
  return v;
}

void CheckFrameIndexForFile(const TvkGIFImage& image, int Index) {
  if (Index < 0 || Index >= image.Count())
    throw platform::EInvalidGraphic("Frame index out of range.");
}

}  // namespace

// The GIF is read into a fresh document seeded with the fields a file may
// leave undescribed; the image takes the result only once the whole file
// has been read, so a failed load changes nothing.
void TvkGIFImage::LoadFromStream(std::span<const std::uint8_t> Stream) {
  codec::GifDocument doc;
  doc.hasGCT = FHasGCT;
  doc.globalTable = FGlobalColourTable;
  doc.gctSize = FGCTSize;
  doc.backgroundColour = FBackgroundColour;
  doc.loopCount = FLoopCount;
  // ReadGif may throw; up to here only the local document has changed.
  codec::ReadGif(Stream, doc);

  // Frames are built in a local list first, so a throw while converting also leaves the image's
  // list untouched.
  TGIFImageList frames;
  for (codec::GifFrameData& d : doc.frames) frames.Add(FrameOf(std::move(d)));

  // After the swap the old frames sit in the local list and are freed when it goes out of scope.
  std::swap(FGIFImageList, frames);
  FHasGCT = doc.hasGCT;
  FGlobalColourTable = doc.globalTable;
  FGCTSize = doc.gctSize;
  FBackgroundColour = doc.backgroundColour;
  FLoopCount = doc.loopCount;
  // Depth is adopted only when at least one frame was read; a file without frames keeps the
  // image's current depth.
  if (!doc.frames.empty()) FGIFColourDepth = static_cast<TGIFColourDepth>(doc.colourDepth);
}

void TvkGIFImage::LoadFromFile(const std::string& FileName) {
  LoadFromStream(platform::ReadFileBytes(FileName));
}

void TvkGIFImage::SaveToStream(std::vector<std::uint8_t>& Stream) {
  // Refused only when there are neither frames nor a global table; an image with a global table
  // and zero frames still reaches the writer.
  if (Count() == 0 && !FHasGCT) throw platform::EInvalidGraphic("GIF contains no images.");
  // An image without a global table borrows the table of its first frame
  // that has no local one, and keeps it.
  if (Count() > 0 && !FHasGCT) {
    for (const auto& f : FGIFImageList) {
      if (!f->FHasLCT) {
        // If every frame has a local table, no global table is taken and the writer receives
        // hasGCT false.
        colour::GetColourTable(f->FBitmap, FGlobalColourTable);
        FHasGCT = true;
        break;
      }
    }
  }
  codec::WriteGif(ViewOf(*this), Stream);
}

void TvkGIFImage::SaveToFile(const std::string& FileName) {
  std::vector<std::uint8_t> bytes;
  SaveToStream(bytes);
  // The whole encoding is finished before the file is touched, so a failing encode leaves an
  // existing file as it was.
  platform::WriteFileReplacing(FileName, bytes);
}

void TvkGIFImage::SaveFrameToStream(std::vector<std::uint8_t>& Stream, int Index) {
  // No index check here; the index goes to WriteGifFrame as given.
  codec::WriteGifFrame(ViewOf(*this), Index, Stream);
}

void TvkGIFImage::SaveFrameToFile(const std::string& FileName, int Index) {
  // Checked before encoding and before the file is touched, so a bad index raises "Frame index out
  // of range." and no file is written.
  CheckFrameIndexForFile(*this, Index);
  std::vector<std::uint8_t> bytes;
  SaveFrameToStream(bytes, Index);
  platform::WriteFileReplacing(FileName, bytes);
}

int TvkGIFImage::ImageCountFromStream(std::span<const std::uint8_t> Stream) {
  std::optional<std::uint16_t> loops;
  const int count = codec::ImageCount(Stream, &loops);
  // Although only a count is asked for, the image's loop count is overwritten whenever the stream
  // reports one; otherwise it stays.
  if (loops) FLoopCount = *loops;
  return count;
}

int TvkGIFImage::ImageCountFromFile(const std::string& FileName) {
  return ImageCountFromStream(platform::ReadFileBytes(FileName));
}

void TvkGIFImage::GetDimensionsFromStream(std::span<const std::uint8_t> Stream,
                                          std::uint16_t& Width, std::uint16_t& Height) {
  std::optional<std::uint16_t> loops;
  codec::FirstImageDimensions(Stream, Width, Height, &loops);
  // Same side effect as ImageCountFromStream: a loop count found in the stream replaces the
  // image's.
  if (loops) FLoopCount = *loops;
}

void TvkGIFImage::GetDimensionsFromFile(const std::string& FileName, std::uint16_t& Width,
                                        std::uint16_t& Height) {
  GetDimensionsFromStream(platform::ReadFileBytes(FileName), Width, Height);
}

}  // namespace orvane::image
