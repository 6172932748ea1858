// One frame of a GIF image: a paletted bitmap with its own position, timing,
// disposal, transparency and optional local colour table. Fields are public,
// as plain data the image's operations use directly.
#pragma once

#include <cstdint>

#include "image/gif_types.h"
#include "image/graphic.h"
#include "platform/bitmap.h"

namespace orvane::image {

class TGIFFrame : public TGraphic {
 public:
  TGIFFrame() { FLocalColourTable.fill(0); }

  // Assignment from a bitmap, another frame or an image's first frame.
  void Assign(const platform::TPersistent* Source) override;
  // Dest a bitmap: an exact copy of the frame's bitmap.
  void AssignTo(platform::TPersistent* Dest) const override;
  void Draw() const override;
  void LoadFromStream(std::span<const std::uint8_t> Stream) override;
  void SaveToStream(std::vector<std::uint8_t>& Stream) override;

  bool GetEmpty() const { return FBitmap.Height() == 0; }
  int GetWidth() const { return FBitmap.Width(); }
  int GetHeight() const { return FBitmap.Height(); }
  void SetWidth(int Value) { FBitmap.SetWidth(Value); }
  void SetHeight(int Value) { FBitmap.SetHeight(Value); }

  TColor GetLCTEntry(std::uint8_t Index) const { return FLocalColourTable[Index]; }
  // Stores the entry and, when the frame has a local table, re-applies it.
  void SetLCTEntry(std::uint8_t Index, TColor Value);
  int NumLCTEntries() const { return FHasLCT ? (2 << FLCTSize) : 0; }
  void SetTransColour(std::uint8_t Value) { FTransColour = Value; }
  TGIFVersion GIFVersion() const;

  platform::TBitmap FBitmap;
  bool FIsTransparent = false;
  std::uint8_t FTransColour = 0;
  std::uint16_t FDelay = 0;
  std::uint16_t FImageLeft = 0;
  std::uint16_t FImageTop = 0;
  bool FHasLCT = false;
  bool FInterlaced = false;
  std::uint8_t FLCTSize = 0;
  TColourMap FLocalColourTable{};
  std::uint8_t FCodeSize = 0;
  TGIFColourDepth FGIFColourDepth = TGIFColourDepth::gcd1bit;
  TDisposeMethod FDisposeMethod = TDisposeMethod::dmNoDispose;
  bool FUserInput = false;

 protected:
  const char* ClassName() const override { return "TGIFFrame"; }
};

}  // namespace orvane::image
