// Frame properties, the frame list and the logical screen size.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::get_FrameCount(std::int32_t* Value) {
  // Counts the frames the image holds; valid frame indexes run from 0 to one less than this.
  return Returning(Value, [&] { return FGif->Count(); });
}

HRESULT Tgif::get_Transparent(std::int32_t Index, VARIANT_BOOL* Value) {
  // Every per-frame member goes through CheckedFrame, which hands back a reference, so setters
  // change the image's own frame rather than a copy.
  return Returning(Value, [&] { return CheckedFrame(Index).FIsTransparent; });
}

HRESULT Tgif::put_Transparent(std::int32_t Index, VARIANT_BOOL Value) {
  return Guarded([&] {
    CheckedFrame(Index).FIsTransparent = BoolIn(Value);
  });
}

HRESULT Tgif::get_TransparentColor(std::int32_t Frame, std::int32_t* Value) {
  return Returning(Value, [&] { return CheckedFrame(Frame).FTransColour; });
}

HRESULT Tgif::put_TransparentColor(std::int32_t Frame, std::int32_t Value) {
  return Guarded([&] {
    // Only the low byte is kept: 256 sets index 0 and -1 sets 255. The change goes through
    // SetTransColour, not a plain field write.
    CheckedFrame(Frame).SetTransColour(static_cast<std::uint8_t>(Value));
  });
}

HRESULT Tgif::get_Delay(std::int32_t Index, std::int32_t* Value) {
  return Returning(Value, [&] { return CheckedFrame(Index).FDelay; });
}

HRESULT Tgif::put_Delay(std::int32_t Index, std::int32_t Value) {
  return Guarded([&] {
    // Narrowed to 16 bits, so values wrap rather than clamp: 70000 becomes 4464 and -1 becomes
    // 65535.
    CheckedFrame(Index).FDelay = static_cast<std::uint16_t>(Value);
  });
}

HRESULT Tgif::get_ImageLeft(std::int32_t Index, std::int32_t* Value) {
  return Returning(Value, [&] { return CheckedFrame(Index).FImageLeft; });
}

HRESULT Tgif::put_ImageLeft(std::int32_t Index, std::int32_t Value) {
  return Guarded([&] {
    // Same 16-bit wrap as Delay: 65536 gives 0.
    CheckedFrame(Index).FImageLeft = static_cast<std::uint16_t>(Value);
  });
}

HRESULT Tgif::get_ImageTop(std::int32_t Index, std::int32_t* Value) {
  return Returning(Value, [&] { return CheckedFrame(Index).FImageTop; });
}

HRESULT Tgif::put_ImageTop(std::int32_t Index, std::int32_t Value) {
  return Guarded([&] {
    // Same 16-bit wrap as ImageLeft.
    CheckedFrame(Index).FImageTop = static_cast<std::uint16_t>(Value);
  });
}

HRESULT Tgif::get_Interlaced(std::int32_t Index, VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return CheckedFrame(Index).FInterlaced; });
}

HRESULT Tgif::put_Interlaced(std::int32_t Index, VARIANT_BOOL Value) {
  return Guarded([&] {
    // Interlaced and UserInput are plain flags written through BoolIn.
    CheckedFrame(Index).FInterlaced = BoolIn(Value);
  });
}

HRESULT Tgif::get_UserInput(std::int32_t Index, VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return CheckedFrame(Index).FUserInput; });
}

HRESULT Tgif::put_UserInput(std::int32_t Index, VARIANT_BOOL Value) {
  return Guarded([&] {
    CheckedFrame(Index).FUserInput = BoolIn(Value);
  });
}

HRESULT Tgif::get_DisposeMethod(std::int32_t Index, TxDisposeMethod* Value) {
  // The stored enumeration is returned as its int value.
  return Returning(Value, [&] { return static_cast<int>(CheckedFrame(Index).FDisposeMethod); });
}

HRESULT Tgif::put_DisposeMethod(std::int32_t Index, TxDisposeMethod Value) {
  return Guarded([&] {
    // CheckedFrame runs before the value test, so a bad frame index is reported even for a value
    // that would be ignored.
    image::TGIFFrame& frame = CheckedFrame(Index);
    // A value outside the enumeration is dropped without error, and the frame keeps its current
    // method.
    if (IsNamedValue(Value)) frame.FDisposeMethod = static_cast<image::TDisposeMethod>(Value);
  });
}

HRESULT Tgif::DeleteFrame(std::int32_t Index) {
  return Guarded([&] {
    // DeleteFrame, CopyFrame and ExchangeFrames pass their indexes straight to the image, without
    // CheckedFrame.
    FGif->DeleteFrame(Index);
  });
}

HRESULT Tgif::CopyFrame(std::int32_t ToIndex, std::int32_t FromIndex) {
  return Guarded([&] {
    FGif->CopyFrame(ToIndex, FromIndex);
  });
}

HRESULT Tgif::ExchangeFrames(std::int32_t Index1, std::int32_t Index2) {
  return Guarded([&] {
    FGif->ExchangeFrames(Index1, Index2);
  });
}

HRESULT Tgif::get_FrameWidth(std::int32_t Index, std::int32_t* Value) {
  // Width and height come from the frame's own GetWidth and GetHeight, not from the screen size
  // below.
  return Returning(Value, [&] { return CheckedFrame(Index).GetWidth(); });
}

HRESULT Tgif::get_FrameHeight(std::int32_t Index, std::int32_t* Value) {
  return Returning(Value, [&] { return CheckedFrame(Index).GetHeight(); });
}

HRESULT Tgif::get_ScreenWidth(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->GetScreenWidth(); });
}

HRESULT Tgif::put_ScreenWidth(std::int32_t Value) {
  return Guarded([&] {
    // Narrowed to 16 bits like the frame offsets: 65537 becomes 1.
    FGif->SetScreenWidth(static_cast<std::uint16_t>(Value));
  });
}

HRESULT Tgif::get_ScreenHeight(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->GetScreenHeight(); });
}

HRESULT Tgif::put_ScreenHeight(std::int32_t Value) {
  return Guarded([&] {
    // Same 16-bit narrowing as the width.
    FGif->SetScreenHeight(static_cast<std::uint16_t>(Value));
  });
}

}  // namespace orvane::automation
