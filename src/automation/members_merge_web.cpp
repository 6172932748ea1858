// Merging a second image onto a frame, and reading images from URLs.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::ReadURL(BSTR URL) {
  return Guarded([&] { FGif->LoadFromURL(TextIn(URL)); });
}

// The image checks the index itself, before it fetches anything.
HRESULT Tgif::ReadFrameFromURL(BSTR URL, std::int32_t Index) {
  return Guarded([&] { FGif->LoadFrameFromURL(TextIn(URL), Index); });
}

HRESULT Tgif::MergeFile(std::int32_t /*X*/, std::int32_t /*Y*/, std::int32_t Index, BSTR /*Filename*/) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    NotImplementedYet();
  });
}

HRESULT Tgif::MergeData(std::int32_t /*X*/, std::int32_t /*Y*/, std::int32_t Index, VARIANT /*GIFData*/) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    NotImplementedYet();
  });
}

HRESULT Tgif::MergeHandle(std::int32_t /*X*/, std::int32_t /*Y*/, std::int32_t Index, BitmapHandle /*Handle*/) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    NotImplementedYet();
  });
}

}  // namespace orvane::automation
