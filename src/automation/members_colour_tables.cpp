// Colour texts, the global and local colour tables, colour depth and colour
// indexes.
#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

// Converts with the same ColourToText that get_GCTEntry, get_LCTEntry and
// get_TransparentColorString use, so all of them report colours in one text form.
HRESULT Tgif::OLEColorToStr(OLE_COLOR Color, BSTR* Result) {
  return Returning(Result, [&] { return ColourToText(Color); });
}

// Parses with TextToColour on the text from TextIn, whereas the entry setters hand the BSTR
// straight to ColourIn.
HRESULT Tgif::StrToOLEColor(BSTR ColorStr, OLE_COLOR* Result) {
  return Returning(Result, [&] { return TextToColour(TextIn(ColorStr)); });
}

HRESULT Tgif::get_HasGCT(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return FGif->FHasGCT; });
}

HRESULT Tgif::put_HasGCT(VARIANT_BOOL Value) {
  return Guarded([&] {
    FGif->SetHasGCT(BoolIn(Value));
  });
}

HRESULT Tgif::get_GCTEntry(std::int32_t ColorIndex, BSTR* Value) {
  return Returning(Value, [&] {
    // The check runs before the uint8_t cast, so whatever it refuses never reaches the table;
    // without it 256 would wrap to entry 0.
    CheckColourIndex(ColorIndex, kIndexOutOfRange);
    return ColourToText(FGif->GetGCTEntry(static_cast<std::uint8_t>(ColorIndex)));
  });
}

HRESULT Tgif::put_GCTEntry(std::int32_t ColorIndex, BSTR Value) {
  return Guarded([&] {
    // As its own statement, the index check comes before ColourIn parses Value, so a bad index is
    // reported even when the colour text is also bad.
    CheckColourIndex(ColorIndex, kIndexOutOfRange);
    FGif->SetGCTEntry(static_cast<std::uint8_t>(ColorIndex), ColourIn(Value));
  });
}

HRESULT Tgif::get_ColorTableSize(std::int32_t* Value) {
  return Returning(Value, [&] { return ColourTableSize(); });
}

HRESULT Tgif::get_BackgroundColor(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->FBackgroundColour; });
}

HRESULT Tgif::put_BackgroundColor(std::int32_t Value) {
  return Guarded([&] {
    // The field is a byte: without this check 300 would be stored as 44.
    CheckColourIndex(Value, kIndexOutOfRange);
    FGif->FBackgroundColour = static_cast<std::uint8_t>(Value);
  });
}

HRESULT Tgif::get_ColorDepth(std::int32_t* Value) {
  return Returning(Value, [&] { return DepthToBits(FGif->FGIFColourDepth); });
}

HRESULT Tgif::put_ColorDepth(std::int32_t Value) {
  return Guarded([&] {
    const image::TGIFColourDepth depth = BitsToDepth(Value);
    // Setting the depth the image already has changes nothing.
    if (depth != FGif->FGIFColourDepth) FGif->SetGIFColourDepth(depth);
  });
}

HRESULT Tgif::get_HasLCT(std::int32_t Index, VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return FGif->GetHasLCT(Index); });
}

HRESULT Tgif::get_LCTEntry(std::int32_t Frame, std::int32_t ColorIndex, BSTR* Value) {
  return Returning(Value, [&] {
    // The frame is checked first, inline against Count(): with 3 frames only 0 to 2 pass, and a
    // call that is wrong in both indexes reports the frame error.
    if (Frame < 0 || Frame >= FGif->Count()) throw EIndexError(kFrameIndexOutOfRange);
    // Local entries report kColourIndexOutOfRange, while the global-table members use
    // kIndexOutOfRange.
    CheckColourIndex(ColorIndex, kColourIndexOutOfRange);
    return ColourToText(FGif->Frame(Frame).GetLCTEntry(static_cast<std::uint8_t>(ColorIndex)));
  });
}

HRESULT Tgif::put_LCTEntry(std::int32_t Frame, std::int32_t ColorIndex, BSTR Value) {
  return Guarded([&] {
    // Same order as the getter; ColourIn runs only after both checks pass.
    if (Frame < 0 || Frame >= FGif->Count()) throw EIndexError(kFrameIndexOutOfRange);
    CheckColourIndex(ColorIndex, kColourIndexOutOfRange);
    FGif->Frame(Frame).SetLCTEntry(static_cast<std::uint8_t>(ColorIndex), ColourIn(Value));
  });
}

HRESULT Tgif::ColorIndex(BSTR Color, std::int32_t Frame, std::int32_t* Result) {
  // Frame is passed on without a check here.
  return Returning(Result, [&] { return FGif->ColourIndex(ColourIn(Color), Frame); });
}

HRESULT Tgif::get_HasLocalColorTables(VARIANT_BOOL* Value) {
  // True when NoLCTs() is false.
  return Returning(Value, [&] { return !FGif->NoLCTs(); });
}

HRESULT Tgif::get_TransparentColorString(std::int32_t Index, BSTR* Value) {
  return Returning(Value, [&] { return ColourToText(FGif->GetTransTColour(Index)); });
}

}  // namespace orvane::automation
