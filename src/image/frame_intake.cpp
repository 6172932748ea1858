// Bringing blank frames in with the default palettes.
#include <memory>

#include "colour/colour_table.h"
#include "image/gif_image.h"
#include "platform/bitmap.h"

namespace orvane::image {

void TvkGIFImage::DefaultColourTable(TColourMap& Table, const TColourMap& Source) const {
  // dpUnchanged copies Source as it is; no entry is changed.
  if (FDefaultPalette == TDefaultPalettes::dpUnchanged) {
    Table = Source;
    return;
  }
  // Every other choice starts from all zeros, so any entry not set below stays black.
  Table.fill(0);
  if (FDefaultPalette == TDefaultPalettes::dpEmpty) return;
  const bool webSafe = FDefaultPalette == TDefaultPalettes::dpWebSafe;
  switch (FGIFColourDepth) {
    case TGIFColourDepth::gcd1bit:
      // At 1 bit the table is black at 0 and white at 1.
      Table[1] = 0xFFFFFF;
      break;
    case TGIFColourDepth::gcd4bit:
      for (int i = 0; i < 16; ++i)
        Table[static_cast<std::size_t>(i)] =
            webSafe ? platform::SixteenColourPalette()[static_cast<std::size_t>(i)]
                    : 0x010101u * static_cast<TColor>(17 * i);
      break;
    case TGIFColourDepth::gcd8bit:
      if (webSafe) {
        const auto& cube = platform::WebSafePalette();
        // The 216 web-safe entries fill the front of the table; the remaining 40 stay zero.
        for (int i = 0; i < 216; ++i) Table[static_cast<std::size_t>(i)] = cube[static_cast<std::size_t>(i)];
      } else {
        // 256 greys, entry i having the value i in each channel.
        for (int i = 0; i < 256; ++i) Table[static_cast<std::size_t>(i)] = 0x010101u * static_cast<TColor>(i);
      }
      break;
  }
}

void TvkGIFImage::PrepareBlankFrame(TGIFFrame& Frame, bool FirstFrame) {
  Frame.FGIFColourDepth = FGIFColourDepth;
  Frame.FBitmap.SetPixelFormat(PixelFormatOf(FGIFColourDepth));
  // While the image has a global table, blank frames use it; only the first frame resets it to the
  // default palette.
  if (FHasGCT) {
    Frame.FHasLCT = false;
    if (FirstFrame) {
      TColourMap table;
      DefaultColourTable(table, FGlobalColourTable);
      FGlobalColourTable = table;
    }
    colour::SetColourTable(Frame.FBitmap, FGlobalColourTable, MapSize());
  } else {
    // Without a global table, each blank frame gets its own default table at the image's map size.
    Frame.FHasLCT = true;
    Frame.FLCTSize = MapSize();
    TColourMap table;
    DefaultColourTable(table, Frame.FLocalColourTable);
    Frame.FLocalColourTable = table;
    colour::SetColourTable(Frame.FBitmap, Frame.FLocalColourTable, MapSize());
  }
}

int TvkGIFImage::AddFrame(const platform::TPersistent* Image) {
  auto owned = std::make_unique<TGIFFrame>();
  TGIFFrame& frame = *owned;
  // The frame is added first so its index is known; the list owns it from here, and the reference
  // stays valid because it points into the owned object.
  const int index = FGIFImageList.Add(std::move(owned));
  // A source that cannot be assigned must not leave a half-made frame behind.
  try {
    if (Image != nullptr)
      frame.Assign(Image);
    else
      PrepareBlankFrame(frame, index == 0);
  } catch (...) {
    // On any exception the new frame is removed again before the exception is rethrown.
    FGIFImageList.Delete(index);
    throw;
  }
  return index;
}

void TvkGIFImage::InsertFrame(int Index, const platform::TPersistent* Image) {
  // Index must name an existing frame, so this cannot append; AddFrame covers the end of the list.
  if (Index < 0 || Index >= Count()) throw platform::EInvalidGraphic("Index out of range");
  auto owned = std::make_unique<TGIFFrame>();
  TGIFFrame& frame = *owned;
  // The new frame goes in at Index ahead of the current one, and inserting at 0 makes a blank
  // frame reset the global table.
  FGIFImageList.Insert(Index, std::move(owned));
  try {
    if (Image != nullptr)
      frame.Assign(Image);
    else
      PrepareBlankFrame(frame, Index == 0);
  } catch (...) {
    FGIFImageList.Delete(Index);
    throw;
  }
}

}  // namespace orvane::image
