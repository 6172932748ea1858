// Plain settings: pen, brush, text, loop, merge, web and filter. They never
// fail but for a text angle that is not a finite number; enumeration setters
// ignore values outside their enumeration.
#include <cmath>

#include "automation/member_helpers.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

HRESULT Tgif::get_PenColor(BSTR* Value) {
  // Pen, brush and extra colours are kept as colour values and turned into text only when read,
  // through ColourToText.
  return Returning(Value, [&] { return ColourToText(FGif->FPenColour); });
}

HRESULT Tgif::put_PenColor(BSTR Value) {
  return Guarded([&] {
    // ColourIn is evaluated before the assignment, so if it throws, the old pen colour stays.
    FGif->FPenColour = ColourIn(Value);
  });
}

HRESULT Tgif::get_BrushColor(BSTR* Value) {
  return Returning(Value, [&] { return ColourToText(FGif->FBrushColour); });
}

HRESULT Tgif::put_BrushColor(BSTR Value) {
  return Guarded([&] {
    FGif->FBrushColour = ColourIn(Value);
  });
}

HRESULT Tgif::get_PenStyle(TxPenStyle* Value) {
  return Returning(Value, [&] { return static_cast<int>(FGif->FPenStyle); });
}

HRESULT Tgif::put_PenStyle(TxPenStyle Value) {
  return Guarded([&] {
    // IsNamedValue gates the cast; any other number is ignored without error, as in every
    // enumeration setter in this file.
    if (IsNamedValue(Value)) FGif->FPenStyle = static_cast<platform::TPenStyle>(Value);
  });
}

HRESULT Tgif::get_BrushStyle(TxBrushStyle* Value) {
  // Brush style is mapped both ways through BrushStyleToInterface and BrushStyleFromInterface,
  // unlike pen style's plain cast, so the two numberings need not match.
  return Returning(Value, [&] { return BrushStyleToInterface(FGif->FBrushStyle); });
}

HRESULT Tgif::put_BrushStyle(TxBrushStyle Value) {
  return Guarded([&] {
    if (IsNamedValue(Value)) FGif->FBrushStyle = BrushStyleFromInterface(Value);
  });
}

HRESULT Tgif::get_PenThickness(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->FPenThickness; });
}

HRESULT Tgif::put_PenThickness(std::int32_t Value) {
  return Guarded([&] {
    // Stored as given: no range is applied, zero and negatives included.
    FGif->FPenThickness = Value;
  });
}

HRESULT Tgif::get_TextFont(BSTR* Value) {
  return Returning(Value, [&] { return std::u16string_view(FGif->FFont.Name); });
}

HRESULT Tgif::put_TextFont(BSTR Value) {
  return Guarded([&] {
    // Stored as an owned std::u16string, so the name outlives the caller's BSTR.
    FGif->FFont.Name = std::u16string(TextIn(Value));
  });
}

HRESULT Tgif::get_Antialias(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return FGif->FAntialias; });
}

HRESULT Tgif::put_Antialias(VARIANT_BOOL Value) {
  return Guarded([&] {
    FGif->FAntialias = BoolIn(Value);
  });
}

HRESULT Tgif::get_TextAngle(float* Value) {
  return Returning(Value, [&] { return FGif->FTextAngle; });
}

// An angle that is not a number or is infinite has no direction to draw in
// and would poison every sine and cosine taken from it: refused, the angle
// kept.
HRESULT Tgif::put_TextAngle(float Value) {
  return Guarded([&] {
    // Any finite float is accepted, 1e30 included; only NaN and the infinities are refused.
    if (!std::isfinite(Value)) throw EInvalidGraphic("Invalid argument.");
    FGif->FTextAngle = Value;
  });
}

HRESULT Tgif::get_TextWrap(VARIANT_BOOL* Value) {
  // TextWrap and Antialias are plain flags set through BoolIn.
  return Returning(Value, [&] { return FGif->FTextWrap; });
}

HRESULT Tgif::put_TextWrap(VARIANT_BOOL Value) {
  return Guarded([&] {
    FGif->FTextWrap = BoolIn(Value);
  });
}

HRESULT Tgif::get_TextRectX(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->FTextRectX; });
}

HRESULT Tgif::put_TextRectX(std::int32_t Value) {
  return Guarded([&] {
    // TextRectX and TextRectY are stored as given, with no check against the image size.
    FGif->FTextRectX = Value;
  });
}

HRESULT Tgif::get_TextRectY(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->FTextRectY; });
}

HRESULT Tgif::put_TextRectY(std::int32_t Value) {
  return Guarded([&] {
    FGif->FTextRectY = Value;
  });
}

HRESULT Tgif::get_TextJustify(TxJustifyType* Value) {
  return Returning(Value, [&] { return static_cast<int>(FGif->FTextJustify); });
}

HRESULT Tgif::put_TextJustify(TxJustifyType Value) {
  return Guarded([&] {
    if (IsNamedValue(Value)) FGif->FTextJustify = static_cast<image::TTextJustification>(Value);
  });
}

HRESULT Tgif::get_TextSize(std::int32_t* Value) {
  // Reports the stored size, not FFont.Height, which holds its negation only after a drawing or
  // measuring call.
  return Returning(Value, [&] { return FTextSize; });
}

HRESULT Tgif::put_TextSize(std::int32_t Value) {
  return Guarded([&] {
    // Only stored here: the font sees it when ApplyTextSize runs at the start of DrawText,
    // TextWidth and TextHeight, so a size of 12 becomes a font height of -12 at that point.
    FTextSize = Value;
  });
}

HRESULT Tgif::get_TextBold(VARIANT_BOOL* Value) {
  // Each style getter tests one bit of FFont.Style, so bold, italic, underline and strikeout can
  // be on together.
  return Returning(Value, [&] { return (FGif->FFont.Style & platform::fsBold) != 0; });
}

HRESULT Tgif::put_TextBold(VARIANT_BOOL Value) {
  return Guarded([&] {
    SetStyleFlag(FGif->FFont, platform::fsBold, BoolIn(Value));
  });
}

HRESULT Tgif::get_TextItalic(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return (FGif->FFont.Style & platform::fsItalic) != 0; });
}

HRESULT Tgif::put_TextItalic(VARIANT_BOOL Value) {
  return Guarded([&] {
    SetStyleFlag(FGif->FFont, platform::fsItalic, BoolIn(Value));
  });
}

HRESULT Tgif::get_TextUnderline(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return (FGif->FFont.Style & platform::fsUnderline) != 0; });
}

HRESULT Tgif::put_TextUnderline(VARIANT_BOOL Value) {
  return Guarded([&] {
    SetStyleFlag(FGif->FFont, platform::fsUnderline, BoolIn(Value));
  });
}

HRESULT Tgif::get_TextStrikeout(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return (FGif->FFont.Style & platform::fsStrikeOut) != 0; });
}

HRESULT Tgif::put_TextStrikeout(VARIANT_BOOL Value) {
  return Guarded([&] {
    SetStyleFlag(FGif->FFont, platform::fsStrikeOut, BoolIn(Value));
  });
}

HRESULT Tgif::get_LoopCount(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->FLoopCount; });
}

HRESULT Tgif::put_LoopCount(std::int32_t Value) {
  return Guarded([&] {
    // Clamped, unlike frame delays, which wrap: -5 stores 0 and 70000 stores 65535.
    FGif->FLoopCount = static_cast<std::uint16_t>(std::clamp<std::int32_t>(Value, 0, 65535));
  });
}

HRESULT Tgif::get_HideLoopCount(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return FGif->FHideLoopCount; });
}

HRESULT Tgif::put_HideLoopCount(VARIANT_BOOL Value) {
  return Guarded([&] {
    // Only the hide flag changes here; FLoopCount is left as it is.
    FGif->FHideLoopCount = BoolIn(Value);
  });
}

HRESULT Tgif::get_ExtraColor(BSTR* Value) {
  return Returning(Value, [&] { return ColourToText(FGif->FExtraColour); });
}

HRESULT Tgif::put_ExtraColor(BSTR Value) {
  return Guarded([&] {
    FGif->FExtraColour = ColourIn(Value);
  });
}

HRESULT Tgif::get_URLPassword(BSTR* Value) {
  // Returns the stored text as it was set, in full.
  return Returning(Value, [&] { return std::u16string_view(FGif->FURLPassword); });
}

HRESULT Tgif::put_URLPassword(BSTR Value) {
  return Guarded([&] {
    // Held as an owned copy, like the username.
    FGif->FURLPassword = std::u16string(TextIn(Value));
  });
}

HRESULT Tgif::get_URLUsername(BSTR* Value) {
  return Returning(Value, [&] { return std::u16string_view(FGif->FURLUsername); });
}

HRESULT Tgif::put_URLUsername(BSTR Value) {
  return Guarded([&] {
    FGif->FURLUsername = std::u16string(TextIn(Value));
  });
}

HRESULT Tgif::get_TransparentMerge(VARIANT_BOOL* Value) {
  // The merge settings live on Tgif rather than the image and are read by MergeFirstFrameOf at
  // each MergeFile, MergeData or MergeHandle, so they must be set before the merge call.
  return Returning(Value, [&] { return FTransparentMerge; });
}

HRESULT Tgif::put_TransparentMerge(VARIANT_BOOL Value) {
  return Guarded([&] {
    FTransparentMerge = BoolIn(Value);
  });
}

HRESULT Tgif::get_TransparentMergeColor(BSTR* Value) {
  return Returning(Value, [&] { return ColourToText(FTransparentMergeColour); });
}

HRESULT Tgif::put_TransparentMergeColor(BSTR Value) {
  return Guarded([&] {
    // Parsed by ColourIn like the pen colour; the merge passes it on together with
    // FTransparentMerge.
    FTransparentMergeColour = ColourIn(Value);
  });
}

HRESULT Tgif::get_MergePalette(TxMergePalette* Value) {
  return Returning(Value, [&] { return static_cast<int>(FMergePalette); });
}

HRESULT Tgif::put_MergePalette(TxMergePalette Value) {
  return Guarded([&] {
    // Dropped without error when outside the enumeration, keeping the previous option.
    if (IsNamedValue(Value)) FMergePalette = static_cast<image::TMergePaletteOptions>(Value);
  });
}

HRESULT Tgif::get_MergeReverse(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return FMergeReverse; });
}

HRESULT Tgif::put_MergeReverse(VARIANT_BOOL Value) {
  return Guarded([&] {
    // Passed as the last argument of MergeFrame on every merge.
    FMergeReverse = BoolIn(Value);
  });
}

HRESULT Tgif::get_DefaultPalette(TxDefaultPalette* Value) {
  return Returning(Value, [&] { return static_cast<int>(FGif->FDefaultPalette); });
}

HRESULT Tgif::put_DefaultPalette(TxDefaultPalette Value) {
  return Guarded([&] {
    // Same enumeration gate; the value is cast straight to the image's palette type.
    if (IsNamedValue(Value)) FGif->FDefaultPalette = static_cast<image::TDefaultPalettes>(Value);
  });
}

HRESULT Tgif::get_HTTPUserAgent(BSTR* Value) {
  return Returning(Value, [&] { return std::u16string_view(FGif->FHTTPUserAgent); });
}

HRESULT Tgif::put_HTTPUserAgent(BSTR Value) {
  return Guarded([&] {
    // Stored as an owned copy, like the URL credentials.
    FGif->FHTTPUserAgent = std::u16string(TextIn(Value));
  });
}

HRESULT Tgif::get_ApplySmoothing(VARIANT_BOOL* Value) {
  return Returning(Value, [&] { return FGif->FApplySmoothing; });
}

HRESULT Tgif::put_ApplySmoothing(VARIANT_BOOL Value) {
  return Guarded([&] {
    FGif->FApplySmoothing = BoolIn(Value);
  });
}

HRESULT Tgif::get_HTTPTimeout(std::int32_t* Value) {
  // Returned as stored; the setter applies no range.
  return Returning(Value, [&] { return FGif->FHTTPTimeout; });
}

HRESULT Tgif::put_HTTPTimeout(std::int32_t Value) {
  return Guarded([&] {
    FGif->FHTTPTimeout = Value;
  });
}

HRESULT Tgif::get_FilterType(std::int32_t* Value) {
  return Returning(Value, [&] { return FGif->FFilterType; });
}

HRESULT Tgif::put_FilterType(std::int32_t Value) {
  return Guarded([&] {
    // Goes through SetFilterType, while the getter reads FFilterType directly, so a read shows
    // whatever that setter stored.
    FGif->SetFilterType(Value);
  });
}

}  // namespace orvane::automation
