// The codec's own plain picture of a GIF: the logical screen, the global
// table, the loop count and the frames with their bitmaps and fields. The
// reader fills one, the writer reads one; the image model maps itself to and
// from it, so the codec never depends on the model.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/colour_depths.h"

namespace orvane::codec {

// Colour depth codes: positions in the platform's table of paletted depths,
// in the order of the model's enumeration.
inline constexpr std::uint8_t kDepth1Bit = 0;
inline constexpr std::uint8_t kDepth4Bit = 1;
inline constexpr std::uint8_t kDepth8Bit = 2;

// Disposal codes as the graphic control extension stores them (0..3).
inline constexpr std::uint8_t kDisposeUnspecified = 0;
inline constexpr std::uint8_t kDisposeNone = 1;
inline constexpr std::uint8_t kDisposeBackground = 2;
inline constexpr std::uint8_t kDisposePrevious = 3;

// Everything of a frame except its pixels.
struct GifFrameInfo {
  bool isTransparent = false;
  std::uint8_t transColour = 0;
  std::uint16_t delay = 0;
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  bool hasLCT = false;
  bool interlaced = false;
  std::uint8_t lctSize = 0;  // size code: 2^(lctSize+1) entries
  platform::TColourMap localTable{};
  std::uint8_t codeSize = 0;  // LZW minimum code size as read
  std::uint8_t colourDepth = kDepth1Bit;
  std::uint8_t disposal = kDisposeNone;
  bool userInput = false;

  // A frame needs GIF89a when it carries anything only a graphic control
  // extension can say.
  bool NeedsGIF89a() const {
    return isTransparent || delay != 0 || userInput || disposal != kDisposeUnspecified;
  }
};

struct GifFrameData {
  platform::TBitmap bitmap;
  GifFrameInfo info;
};

struct GifDocument {
  bool hasGCT = false;
  platform::TColourMap globalTable{};
  std::uint8_t gctSize = 0;
  std::uint8_t backgroundColour = 0;
  std::uint16_t loopCount = 0;
  // Colour depth of the last frame read; meaningful only with frames.
  std::uint8_t colourDepth = kDepth8Bit;
  std::vector<GifFrameData> frames;
};

// Read-only view of an image for the writer: the frames' bitmaps are borrowed
// from their owner, so writing copies no pixels.
struct GifFrameView {
  const platform::TBitmap* bitmap = nullptr;
  GifFrameInfo info;
};

struct GifImageView {
  bool hasGCT = false;
  const platform::TColourMap* globalTable = nullptr;
  std::uint8_t backgroundColour = 0;
  std::uint8_t colourDepth = kDepth8Bit;  // decides the size of every table written
  std::uint16_t screenWidth = 0;          // the derived logical screen
  std::uint16_t screenHeight = 0;
  std::uint16_t loopCount = 0;
  bool hideLoopCount = false;
  bool useLZW = true;
  std::vector<GifFrameView> frames;  // every frame of the image, empty ones too
};

// Size code of a colour depth: 0, 3 or 7.
constexpr std::uint8_t SizeCodeOfDepth(std::uint8_t depth) { return platform::PalettedDepthAt(depth).sizeCode; }

}  // namespace orvane::codec
