/*
 * Gives a frame its graphic behaviour: assigning it to a bitmap copies the frame's bitmap, while
 * drawing, loading or saving a frame directly throws EInvalidGraphic. Edits to the local table
 * reach the bitmap's palette, and the frame's GIF version follows from the fields that need 89a.
 */
#include "image/gif_frame.h"

#include "colour/colour_table.h"

namespace orvane::image {

void TGIFFrame::AssignTo(platform::TPersistent* Dest) const {
  if (auto* bitmap = dynamic_cast<platform::TBitmap*>(Dest)) {
    colour::CopyBitmap(FBitmap, *bitmap);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TGIFFrame::Draw() const { throw platform::EInvalidGraphic(kFunctionNotSupported); }

void TGIFFrame::LoadFromStream(std::span<const std::uint8_t>) {
  throw platform::EInvalidGraphic("Direct loading and saving not supported.");
}

void TGIFFrame::SaveToStream(std::vector<std::uint8_t>&) {
  throw platform::EInvalidGraphic("Direct loading and saving not supported.");
}

void TGIFFrame::SetLCTEntry(std::uint8_t Index, TColor Value) {
  FLocalColourTable[Index] = Value;
  // A frame that draws from the global table stores the entry but keeps its palette as it was.
  if (FHasLCT) colour::SetColourTable(FBitmap, FLocalColourTable, FLCTSize);
}

TGIFVersion TGIFFrame::GIFVersion() const {
  return (FIsTransparent || FDelay != 0 || FUserInput ||
          FDisposeMethod != TDisposeMethod::dmUnspecified)
             ? TGIFVersion::gv89a
             : TGIFVersion::gv87a;
}

}  // namespace orvane::image
