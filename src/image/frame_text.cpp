// Text on frames and text measurement, in the image's font settings.
#include <algorithm>
#include <cmath>

#include "colour/colour_table.h"
#include "colour/paletted_conversion.h"
#include "draw/text_lines.h"
#include "image/gif_image.h"

namespace orvane::image {

using platform::TCanvas;

platform::TLogFont TvkGIFImage::LogFont(bool Drawing) const {
  platform::TLogFont lf;
  lf.lfHeight = FFont.Height;
  // Tenths of a degree, rounded halves to even; angles beyond what 32 bits
  // hold saturate.
  double tenths = static_cast<double>(FTextAngle) * 10.0;
  // For example, 12.25 degrees gives 122.5 tenths, rounded to 122; a NaN or infinite angle gives
  // 0.
  tenths = std::isfinite(tenths) ? std::clamp(std::nearbyint(tenths), -2147483648.0, 2147483647.0) : 0.0;
  lf.lfEscapement = lf.lfOrientation = static_cast<std::int32_t>(tenths);
  lf.lfWeight = (FFont.Style & platform::fsBold) ? platform::kWeightBold : platform::kWeightNormal;
  lf.lfItalic = (FFont.Style & platform::fsItalic) ? 1 : 0;
  lf.lfUnderline = (FFont.Style & platform::fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = (FFont.Style & platform::fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = platform::kDefaultCharSet;
  // Measuring passes false, so TextWidth and TextHeight use a font without antialiased quality,
  // whatever FAntialias says.
  lf.lfQuality = Drawing && FAntialias ? platform::kAntialiasedQuality : 0;
  // At most 31 characters are copied and a terminator is written after them, so longer names are
  // cut short.
  const std::size_t n = std::min<std::size_t>(FFont.Name.size(), 31);
  std::copy_n(FFont.Name.data(), n, lf.lfFaceName);
  lf.lfFaceName[n] = 0;
  return lf;
}

namespace {

// Any justification other than centre or right, tjLeft included, lines up left.
draw::TLineAlignment AlignmentOf(TTextJustification justify) {
  switch (justify) {
    case TTextJustification::tjCentre: return draw::TLineAlignment::Centre;
    case TTextJustification::tjRight: return draw::TLineAlignment::Right;
    default: return draw::TLineAlignment::Left;
  }
}

}  // namespace

void TvkGIFImage::DrawText(std::int32_t X, std::int32_t Y, int Index, std::u16string_view Text) {
  CheckFrameIndex(Index);
  // Empty text returns before PrepareCanvas, so no pen or brush colour is added to the frame's
  // table.
  if (Text.empty()) return;
  // Only this canvas's pen and brush are used; the text is drawn through a new canvas, since the
  // antialiasing branch may replace the bitmap.
  const TCanvas prepared = PrepareCanvas(Index);
  TGIFFrame& frame = Frame(Index);
  // Made before the frame changes, so a font that cannot be had leaves the
  // frame paletted.
  const platform::TFontHandle font(LogFont(true));

  const bool wasTransparent = frame.FIsTransparent;
  TColor transparentColour = 0;
  if (FAntialias) {
    // The transparent colour is read now, while the old table still holds it.
    if (wasTransparent) transparentColour = GetTransTColour(Index);
    platform::TBitmap copy;
    // The conversion reads from a copy because frame.FBitmap is its destination.
    colour::CopyBitmap(frame.FBitmap, copy);
    colour::ConvertKeepingPalette(copy, frame.FBitmap, platform::TPixelFormat::pf24bit);
  }

  TCanvas canvas{platform::TBitmapView(frame.FBitmap)};
  canvas.Pen = prepared.Pen;
  canvas.Brush = prepared.Brush;
  canvas.SelectFont(&font, FPenColour);
  if (!FTextWrap) {
    std::int32_t width = 0, height = 0;
    draw::TextLines(canvas, Text, X, Y, AlignmentOf(FTextJustify), true, width, height);
  } else {
    // The wrapping width is FTextRectX, or the frame's width when that is 0; the rectangle's edges
    // are summed in 64 bits before Clamp32.
    const std::int64_t across = FTextRectX != 0 ? FTextRectX : frame.GetWidth();
    const platform::TRect rect{X, Y, platform::TRect::Clamp32(std::int64_t{X} + across),
                               platform::TRect::Clamp32(std::int64_t{Y} + FTextRectY)};
    unsigned format = TCanvas::kTextWordBreak;
    // A text height of 0 gives a rectangle with no height, so the text is drawn without clipping.
    if (FTextRectY == 0) format |= TCanvas::kTextNoClip;
    if (FTextJustify == TTextJustification::tjCentre) format |= TCanvas::kTextCentre;
    else if (FTextJustify == TTextJustification::tjRight) format |= TCanvas::kTextRight;
    canvas.DrawTextRect(rect, Text, format);
  }

  // The 24-bit result is quantized to the image's depth and gets a new local table.
  if (FAntialias) {
    frame.FHasLCT = true;
    platform::TBitmap reduced;
    colour::ConvertToPaletted(frame.FBitmap, reduced, PixelFormatOf(FGIFColourDepth));
    frame.FLCTSize = MapSize();
    frame.FBitmap = std::move(reduced);
    colour::GetColourTable(frame.FBitmap, frame.FLocalColourTable);
    // The frame stays transparent only when the old transparent colour is an exact entry of the
    // new table; otherwise it becomes opaque.
    if (wasTransparent) {
      frame.FIsTransparent = false;
      const int entry = ColourIndex(transparentColour, Index);
      if (entry != -1) {
        frame.FTransColour = static_cast<std::uint8_t>(entry);
        frame.FIsTransparent = true;
      }
    }
  }
}

namespace {

// Measures in a canvas on an empty bitmap, as the text layout needs one.
void Measure(const platform::TLogFont& lf, std::u16string_view text, std::int32_t& width, std::int32_t& height) {
  // The outputs are zeroed first, so empty text measures 0 by 0 without a font being made.
  width = height = 0;
  if (text.empty()) return;
  platform::TBitmap empty;
  TCanvas canvas{platform::TBitmapView(empty)};
  const platform::TFontHandle font(lf);
  canvas.SelectFont(&font, 0);
  draw::TextLines(canvas, text, 0, 0, draw::TLineAlignment::Left, false, width, height);
}

}  // namespace

// Each of these measures the whole text on its own, so asking for both width and height lays the
// text out twice.
std::int32_t TvkGIFImage::TextWidth(std::u16string_view Text) const {
  std::int32_t width = 0, height = 0;
  Measure(LogFont(false), Text, width, height);
  return width;
}

std::int32_t TvkGIFImage::TextHeight(std::u16string_view Text) const {
  std::int32_t width = 0, height = 0;
  Measure(LogFont(false), Text, width, height);
  return height;
}

}  // namespace orvane::image
