// Files, byte arrays and bitmap handles in and out, AddFrame and Version.
#include "automation/member_helpers.h"
#include "automation/tgif.h"
#include "platform/bitmap_handles.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::ReadFile(BSTR Filename) {
  return Guarded([&] {
    const std::string name = FileNameIn(Filename);
    CheckFileExists(name, TextIn(Filename));
    FGif->LoadFromFile(name);
  });
}

HRESULT Tgif::WriteFile(BSTR Filename) {
  return Guarded([&] {
    FGif->SaveToFile(FileNameIn(Filename));
  });
}

HRESULT Tgif::ReadFrameFromFile(BSTR Filename, std::int32_t Index) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    const std::string name = FileNameIn(Filename);
    CheckFileExists(name, TextIn(Filename));
    FGif->LoadFrameFromFile(name, Index);
  });
}

HRESULT Tgif::WriteFrameToFile(BSTR Filename, std::int32_t Index) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    FGif->SaveFrameToFile(FileNameIn(Filename), Index);
  });
}

HRESULT Tgif::get_GIFData(VARIANT* Value) {
  return Returning(Value, [&] {
    std::vector<std::uint8_t> stream;
    FGif->SaveToStream(stream);
    return ByteArrayOut(stream);
  });
}

HRESULT Tgif::get_GIFFrameData(std::int32_t Index, VARIANT* Value) {
  return Returning(Value, [&] {
    CheckFrameIndex(Index);
    std::vector<std::uint8_t> stream;
    FGif->SaveFrameToStream(stream, Index);
    return ByteArrayOut(stream);
  });
}

HRESULT Tgif::ReadStream(VARIANT Data) {
  return Guarded([&] {
    const std::vector<std::uint8_t> stream = ByteArrayIn(Data, FFileSize);
    try {
      FGif->LoadFromStream(stream);
    } catch (...) {
      throw platform::EInvalidGraphic("The ReadStream method has failed to read an image.");
    }
  });
}

HRESULT Tgif::ReadFrameFromStream(VARIANT Data, std::int32_t Index) {
  return Guarded([&] {
    CheckFrameIndex(Index);
    const std::vector<std::uint8_t> stream = ByteArrayIn(Data, FFileSize);
    try {
      FGif->LoadFrameFromStream(stream, Index);
    } catch (...) {
      throw platform::EInvalidGraphic("The ReadFrameFromStream method has failed to read an image.");
    }
  });
}

HRESULT Tgif::AddFrame(std::int32_t* Index) {
  return Returning(Index, [&] { return FGif->AddFrame(); });
}

// Every read makes a new handle holding a copy of the frame's bitmap; the
// caller owns it and destroys it.
HRESULT Tgif::get_FrameHandle(std::int32_t Index, BitmapHandle* Value) {
  return Returning(Value, [&] {
    CheckFrameIndex(Index);
    TBitmap copy;
    FGif->Frame(Index).AssignTo(&copy);
    return static_cast<BitmapHandle>(CreateBitmapHandle(std::move(copy)));
  });
}

// The member takes the handle over: its bitmap is converted into the frame
// and the handle is gone afterwards on every path, a bad index included, so
// a script that never touches a handle it has passed on leaks nothing. A
// handle of 0 gives an empty bitmap; one the table does not know (never
// made, or destroyed already) is refused rather than taken for 0.
HRESULT Tgif::put_FrameHandle(std::int32_t Index, BitmapHandle Value) {
  return Guarded([&] {
    std::optional<TBitmap> bitmap = TakeBitmapHandle(static_cast<HBITMAP>(Value));
    CheckFrameIndex(Index);
    if (!bitmap) {
      if (Value != 0) throw EInvalidGraphic("Invalid bitmap handle.");
      bitmap.emplace();
    }
    FGif->AssignToFrame(&*bitmap, Index);
  });
}

HRESULT Tgif::get_Version(BSTR* Value) {
  return Returning(Value, [&] { return std::u16string_view(kVersionText); });
}

}  // namespace orvane::automation
