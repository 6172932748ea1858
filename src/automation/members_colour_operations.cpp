// Colour-table operations: optimising, copying between global and local
// tables, counting and searching colours, removing transparency.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::put_HasLCT(std::int32_t Index, VARIANT_BOOL Value) {
  return Guarded([&] { FGif->SetHasLCT(Index, BoolIn(Value)); });
}

HRESULT Tgif::OptimizeColorTables() {
  return Guarded([&] { FGif->OptimiseColourTables(); });
}

HRESULT Tgif::CopyGCTToLCT(std::int32_t Index) {
  return Guarded([&] { FGif->CopyGCTToLCT(Index); });
}

HRESULT Tgif::CopyLCTToGCT(std::int32_t Index) {
  return Guarded([&] { FGif->CopyLCTToGCT(Index); });
}

HRESULT Tgif::CopyLCTToLCT(std::int32_t ToIndex, std::int32_t FromIndex) {
  return Guarded([&] { FGif->CopyLCTToLCT(ToIndex, FromIndex); });
}

// Only the low byte of ColorIndex reaches the image: 260 counts index 4.
HRESULT Tgif::ColorCount(std::int32_t ColorIndex, std::int32_t FrameIndex, std::int32_t* Result) {
  return Returning(Result, [&] {
    return static_cast<std::int32_t>(FGif->ColourCount(static_cast<std::uint8_t>(ColorIndex), FrameIndex));
  });
}

HRESULT Tgif::FindUnusedColor(std::int32_t Frame, std::int32_t* Result) {
  return Returning(Result, [&] { return FGif->FindUnusedColour(Frame); });
}

HRESULT Tgif::RemoveTransparency() {
  return Guarded([&] { FGif->RemoveTransparency(); });
}

}  // namespace orvane::automation
