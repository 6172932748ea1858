// Fonts as the graphics layer hands them out: made from a logical-font
// record, measured by their text metrics and string extents, and selected
// into a canvas to write text.
//
// Heights follow the platform's convention: a negative height asks for that
// many pixels of character (em) height, a positive one for that cell height
// (ascent + descent), and 0 for the default: a character height of 16 pixels
// (12 points at 96 dots per inch). Character heights above 2048 pixels are
// drawn at 2048, so no request can make a glyph image of unbounded size.
//
// The cell (line height) comes from the face's Windows metrics scaled to the
// size: ascent rounded up, height the whole cell rounded up, descent the
// rest, so line layout matches what scripts written for that platform expect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/font_engine.h"

namespace orvane::platform {

// The logical-font record.
struct TLogFont {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;   // tenths of a degree, counter-clockwise
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;       // 700 and above is bold
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char16_t lfFaceName[32] = {};  // at most 31 characters and a terminating 0
};

inline constexpr std::uint8_t kDefaultCharSet = 1;
inline constexpr std::uint8_t kAntialiasedQuality = 4;
inline constexpr std::int32_t kWeightNormal = 400;
inline constexpr std::int32_t kWeightBold = 700;

struct TTextMetrics {
  std::int32_t tmHeight = 0;
  std::int32_t tmAscent = 0;
  std::int32_t tmDescent = 0;
};

inline constexpr std::int32_t kDefaultCharacterHeight = 16;
inline constexpr std::int32_t kMaxCharacterHeight = 2048;

// UTF-16 to code points; a surrogate without its partner becomes U+FFFD.
std::u32string DecodeUtf16(std::u16string_view text);

class TFontHandle {
 public:
  explicit TFontHandle(const TLogFont& logFont);

  const TLogFont& LogFont() const { return logFont_; }
  const TTextMetrics& Metrics() const { return metrics_; }
  // Width of one line: the sum of its characters' advances, no kerning.
  std::int32_t Extent(std::u16string_view line) const;

  const fonts::TFace& Face() const { return *face_; }
  const fonts::TFaceInfo& Info() const { return fonts::InfoOf(*face_); }
  fonts::TGlyphStyle GlyphStyle() const { return style_; }
  // Font units to pixels at this size.
  double Scale() const { return scale_; }

 private:
  TLogFont logFont_;
  const fonts::TFace* face_;
  fonts::TGlyphStyle style_;
  double scale_ = 1;
  TTextMetrics metrics_;
};

}  // namespace orvane::platform
