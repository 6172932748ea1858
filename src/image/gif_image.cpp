/*
 * Core image behaviour: construction defaults, copying frame 0 into a bitmap, index checks,
 * colour-table lookups and edits, and the screen size and GIF version derived from the frames.
 * Lookups use a frame's local table when it has one, else the global table.
 */
#include "image/gif_image.h"

#include <algorithm>

#include "colour/colour_table.h"

namespace orvane::image {

TvkGIFImage::TvkGIFImage() {
  FGlobalColourTable.fill(0);
  FFont.Name = u"Arial";
}

void TvkGIFImage::AssignTo(platform::TPersistent* Dest) const {
  if (auto* bitmap = dynamic_cast<platform::TBitmap*>(Dest)) {
    colour::CopyBitmap(FGIFImageList.GetImage(0).FBitmap, *bitmap);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TvkGIFImage::Draw() const { throw platform::EInvalidGraphic(kFunctionNotSupported); }

void TvkGIFImage::CheckFrameIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw platform::EInvalidGraphic(kIndexOutOfRange);
}

void TvkGIFImage::SetGCTEntry(std::uint8_t Index, TColor Value) {
  FGlobalColourTable[Index] = Value;
  for (const auto& frame : FGIFImageList)
    if (!frame->FHasLCT) colour::SetColourTable(frame->FBitmap, FGlobalColourTable, MapSize());
}

void TvkGIFImage::SetHasGCT(bool Value) {
  FHasGCT = Value;
  // Turning the global table off leaves FGCTSize as it was.
  if (Value) FGCTSize = MapSize();
}

bool TvkGIFImage::GetHasLCT(int Index) const {
  CheckFrameIndex(Index);
  return Frame(Index).FHasLCT;
}

bool TvkGIFImage::NoLCTs() const {
  return std::none_of(FGIFImageList.begin(), FGIFImageList.end(),
                      [](const auto& frame) { return frame->FHasLCT; });
}

int TvkGIFImage::ColourIndex(TColor Colour, int FrameIndex) const {
  CheckFrameIndex(FrameIndex);
  const TGIFFrame& frame = Frame(FrameIndex);
  const TColourMap& table = frame.FHasLCT ? frame.FLocalColourTable : FGlobalColourTable;
  // The search covers as many entries as the size code gives and stops at the first match, so
  // duplicate colours give the lowest index.
  const int entries = colour::EntriesForSizeCode(frame.FHasLCT ? frame.FLCTSize : FGCTSize);
  for (int i = 0; i < entries; ++i)
    if (table[static_cast<std::size_t>(i)] == Colour) return i;
  return -1;
}

TColor TvkGIFImage::GetTransTColour(int Index) const {
  const TGIFFrame& frame = FGIFImageList.GetImage(Index);
  return frame.FHasLCT ? frame.FLocalColourTable[frame.FTransColour]
                       : FGlobalColourTable[frame.FTransColour];
}

void TvkGIFImage::DeleteFrame(int Index) {
  CheckFrameIndex(Index);
  FGIFImageList.Delete(Index);
}

int TvkGIFImage::GetScreenWidth() const {
  if (Count() == 0) return 0;
  int extent = 0;
  // For example, a frame 100 wide at left 30 and another 120 wide at left 0 give an extent of 130;
  // with FScreenWidth at 200 the width returned is 200.
  for (const auto& frame : FGIFImageList) extent = std::max(extent, frame->GetWidth() + frame->FImageLeft);
  return std::max(std::min(extent, 65535), static_cast<int>(FScreenWidth));
}

int TvkGIFImage::GetScreenHeight() const {
  if (Count() == 0) return 0;
  int extent = 0;
  for (const auto& frame : FGIFImageList) extent = std::max(extent, frame->GetHeight() + frame->FImageTop);
  return std::max(std::min(extent, 65535), static_cast<int>(FScreenHeight));
}

TGIFVersion TvkGIFImage::GIFVersion() const {
  for (const auto& frame : FGIFImageList)
    if (frame->GIFVersion() == TGIFVersion::gv89a) return TGIFVersion::gv89a;
  return TGIFVersion::gv87a;
}

// For example, 7 becomes 4 and -1 becomes 0.
void TvkGIFImage::SetFilterType(std::int32_t Value) { FFilterType = std::clamp(Value, 0, 4); }

}  // namespace orvane::image
