// Frame optimisation of animations and its reverse.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::UnOptimize() {
  return Guarded([] { NotImplementedYet(); });
}

HRESULT Tgif::OptimizeFrames() {
  return Guarded([] { NotImplementedYet(); });
}

}  // namespace orvane::automation
