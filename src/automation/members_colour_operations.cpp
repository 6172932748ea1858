// Colour-table operations: optimising, copying between global and local
// tables, counting and searching colours, removing transparency.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::put_HasLCT(std::int32_t /*Index*/, VARIANT_BOOL /*Value*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::OptimizeColorTables() {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::CopyGCTToLCT(std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::CopyLCTToGCT(std::int32_t /*Index*/) {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::CopyLCTToLCT(std::int32_t /*ToIndex*/, std::int32_t /*FromIndex*/) {
  return Guarded([] { NotImplementedYet(); });
}

// Only the low byte of ColorIndex reaches the image: 260 counts index 4.
HRESULT Tgif::ColorCount(std::int32_t /*ColorIndex*/, std::int32_t /*FrameIndex*/, std::int32_t* Result) {
  return Returning(Result, []() -> std::int32_t { NotImplementedYet(); });
}

HRESULT Tgif::FindUnusedColor(std::int32_t /*Frame*/, std::int32_t* Result) {
  return Returning(Result, []() -> std::int32_t { NotImplementedYet(); });
}

HRESULT Tgif::RemoveTransparency() {
  return Guarded([] { NotImplementedYet(); });
}

}  // namespace orvane::automation
