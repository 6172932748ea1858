// Frame optimisation of animations and its reverse.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::UnOptimize() {
  return Guarded([&] { FGif->UnOptimise(); });
}

HRESULT Tgif::OptimizeFrames() {
  return Guarded([&] { FGif->OptimiseFrames(); });
}

}  // namespace orvane::automation
