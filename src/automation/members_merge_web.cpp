// Merging a second image onto a frame, and reading images from URLs.
#include <optional>

#include "automation/member_helpers.h"
#include "automation/tgif.h"
#include "platform/bitmap_handles.h"
#include "platform/files.h"

namespace orvane::automation {

using namespace platform;

namespace {

constexpr const char* kMergeFileFailed = "The MergeFile method has failed to read an image.";
constexpr const char* kMergeDataFailed = "The MergeData method has failed to read an image.";
constexpr const char* kMergeHandleFailed = "The MergeHandle method has failed to read an image.";

}  // namespace

HRESULT Tgif::ReadURL(BSTR URL) {
  return Guarded([&] { FGif->LoadFromURL(TextIn(URL)); });
}

// The image checks the index itself, before it fetches anything.
HRESULT Tgif::ReadFrameFromURL(BSTR URL, std::int32_t Index) {
  return Guarded([&] { FGif->LoadFrameFromURL(TextIn(URL), Index); });
}

HRESULT Tgif::MergeFile(std::int32_t X, std::int32_t Y, std::int32_t Index, BSTR Filename) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    image::TvkGIFImage second;
    const std::string name = FileNameIn(Filename);
    if (!FileExists(name)) throw EInvalidGraphic(kMergeFileFailed);
    try {
      second.LoadFromFile(name);
      MergeFirstFrameOf(second, X, Y, Index);
    } catch (...) {
      throw EInvalidGraphic(kMergeFileFailed);
    }
  });
}

HRESULT Tgif::MergeData(std::int32_t X, std::int32_t Y, std::int32_t Index, VARIANT GIFData) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    image::TvkGIFImage second;
    const std::vector<std::uint8_t> stream = ByteArrayIn(GIFData, FFileSize);
    try {
      second.LoadFromStream(stream);
      MergeFirstFrameOf(second, X, Y, Index);
    } catch (...) {
      throw EInvalidGraphic(kMergeDataFailed);
    }
  });
}

// The member takes the handle over: it is gone afterwards, whatever the
// outcome, a bad frame index included, so a caller never has to guess
// whether to destroy it. Failures of the intake and of the merge keep their
// own messages.
HRESULT Tgif::MergeHandle(std::int32_t X, std::int32_t Y, std::int32_t Index, BitmapHandle Handle) {
  return Guarded([&] {
    const std::optional<TBitmap> bitmap = TakeBitmapHandle(static_cast<HBITMAP>(Handle));
    CheckFrameIndex(Index);
    image::TvkGIFImage second;
    if (!bitmap || bitmap->Width() <= 0) throw EInvalidGraphic(kMergeHandleFailed);
    second.Assign(&*bitmap);
    MergeFirstFrameOf(second, X, Y, Index);
  });
}

void Tgif::MergeFirstFrameOf(const image::TvkGIFImage& second, std::int32_t X, std::int32_t Y, std::int32_t Index) {
  FGif->MergeFrame(X, Y, Index, second.Frame(0), FTransparentMerge, FTransparentMergeColour, FMergePalette,
                   FMergeReverse);
}

}  // namespace orvane::automation
