// Assigning bitmaps, frames and images to frames, and changing the colour
// depth of a whole image. Every frame comes out paletted at the image's
// depth, with its own local table describing its bitmap.
#include <memory>

#include "colour/colour_table.h"
#include "colour/paletted_conversion.h"
#include "image/gif_image.h"

namespace orvane::image {

using platform::TBitmap;
using platform::TPixelFormat;

namespace {

std::uint8_t SizeCodeOfFormat(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit: return 0;
    case TPixelFormat::pf4bit: return 3;
    default: return 7;
  }
}

TGIFColourDepth DepthOfFormat(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit: return TGIFColourDepth::gcd1bit;
    case TPixelFormat::pf4bit: return TGIFColourDepth::gcd4bit;
    default: return TGIFColourDepth::gcd8bit;
  }
}

// First entry of the first `entries` equal to colour, or -1.
int FirstIndexOf(const TColourMap& table, int entries, TColor colour) {
  for (int i = 0; i < entries; ++i)
    if (table[static_cast<std::size_t>(i)] == colour) return i;
  return -1;
}

}  // namespace

// --- TGIFFrame --------------------------------------------------------------

void TGIFFrame::Assign(const platform::TPersistent* Source) {
  if (Source == this) return;
  if (Source == nullptr) {
    FBitmap = TBitmap();
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    TBitmap copy;
    colour::CopyBitmap(*bitmap, copy);
    if (platform::IsPaletted(copy.PixelFormat())) {
      FLCTSize = SizeCodeOfFormat(copy.PixelFormat());
    } else {
      colour::ConvertToPaletted(*bitmap, copy, TPixelFormat::pf8bit);
      FLCTSize = 7;
    }
    FBitmap = std::move(copy);
    FHasLCT = true;
    colour::GetColourTable(FBitmap, FLocalColourTable);
    return;
  }
  if (const auto* frame = dynamic_cast<const TGIFFrame*>(Source)) {
    colour::CopyBitmap(frame->FBitmap, FBitmap);
    FCodeSize = frame->FCodeSize;
    FDelay = frame->FDelay;
    FHasLCT = frame->FHasLCT;
    FImageLeft = frame->FImageLeft;
    FImageTop = frame->FImageTop;
    FIsTransparent = frame->FIsTransparent;
    FLCTSize = frame->FLCTSize;
    FLocalColourTable = frame->FLocalColourTable;
    FTransColour = frame->FTransColour;
    FDisposeMethod = frame->FDisposeMethod;
    FUserInput = frame->FUserInput;
    return;
  }
  if (const auto* image = dynamic_cast<const TvkGIFImage*>(Source)) {
    const TGIFFrame& first = image->FGIFImageList.GetImage(0);
    const bool hadLCT = first.FHasLCT;
    Assign(&first);
    if (!hadLCT) {
      FHasLCT = true;
      FLCTSize = image->FGCTSize;
      FLocalColourTable = image->FGlobalColourTable;
    }
    return;
  }
  throw platform::EInvalidGraphic(kAssignmentNotSupported);
}

// --- TvkGIFImage ------------------------------------------------------------

void TvkGIFImage::AssignToFrame(const platform::TPersistent* Source, int Index) {
  CheckFrameIndex(Index);
  TGIFFrame& frame = Frame(Index);
  if (Source == &frame) return;
  if (Source == nullptr) {
    FGIFImageList.SetImage(Index, std::make_unique<TGIFFrame>());
    return;
  }
  const std::uint8_t sizeCode = MapSize();

  if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    frame.FBitmap = bitmap->Clone();
    frame.FGIFColourDepth = FGIFColourDepth;
    frame.FHasLCT = true;
    frame.FLCTSize = sizeCode;
    frame.FCodeSize = sizeCode;
    switch (FGIFColourDepth) {
      case TGIFColourDepth::gcd1bit:
        if (frame.FBitmap.PixelFormat() != TPixelFormat::pf1bit)
          colour::ConvertToPaletted(*bitmap, frame.FBitmap, TPixelFormat::pf1bit);
        break;
      case TGIFColourDepth::gcd4bit:
        if (frame.FBitmap.PixelFormat() == TPixelFormat::pf1bit)
          colour::ConvertKeepingPalette(*bitmap, frame.FBitmap, TPixelFormat::pf4bit);
        if (frame.FBitmap.BitsPerPixel() > 4)
          colour::ConvertToPaletted(*bitmap, frame.FBitmap, TPixelFormat::pf4bit);
        break;
      case TGIFColourDepth::gcd8bit:
        if (frame.FBitmap.BitsPerPixel() > 8)
          colour::ConvertToPaletted(*bitmap, frame.FBitmap, TPixelFormat::pf8bit);
        else
          colour::ConvertKeepingPalette(*bitmap, frame.FBitmap, TPixelFormat::pf8bit);
        break;
    }
    colour::GetColourTable(frame.FBitmap, frame.FLocalColourTable);
    return;
  }

  if (const auto* source = dynamic_cast<const TGIFFrame*>(Source)) {
    // The colour the source shows as transparent. A source that uses the
    // global table is looked up there, so its transparent colour is not
    // mistaken for black.
    TColor transparent = 0;
    if (source->FIsTransparent) {
      if (source->FHasLCT)
        transparent = source->FLocalColourTable[source->FTransColour];
      else if (FHasGCT)
        transparent = FGlobalColourTable[source->FTransColour];
    }
    frame.FBitmap = source->FBitmap.Clone();
    frame.FDelay = source->FDelay;
    frame.FDisposeMethod = source->FDisposeMethod;
    frame.FUserInput = source->FUserInput;
    frame.FImageLeft = source->FImageLeft;
    frame.FImageTop = source->FImageTop;
    frame.FGIFColourDepth = FGIFColourDepth;
    frame.FHasLCT = true;
    frame.FLCTSize = sizeCode;
    frame.FCodeSize = sizeCode;
    switch (FGIFColourDepth) {
      case TGIFColourDepth::gcd1bit:
        if (frame.FBitmap.PixelFormat() != TPixelFormat::pf1bit)
          colour::ConvertToPaletted(source->FBitmap, frame.FBitmap, TPixelFormat::pf1bit);
        break;
      case TGIFColourDepth::gcd4bit:
        if (frame.FBitmap.PixelFormat() == TPixelFormat::pf1bit)
          frame.FBitmap.SetPixelFormat(TPixelFormat::pf4bit);
        else if (frame.FBitmap.BitsPerPixel() > 4)
          colour::ConvertToPaletted(source->FBitmap, frame.FBitmap, TPixelFormat::pf4bit);
        break;
      case TGIFColourDepth::gcd8bit:
        if (frame.FBitmap.BitsPerPixel() > 8)
          colour::ConvertToPaletted(source->FBitmap, frame.FBitmap, TPixelFormat::pf8bit);
        else
          frame.FBitmap.SetPixelFormat(TPixelFormat::pf8bit);
        break;
    }
    colour::GetColourTable(frame.FBitmap, frame.FLocalColourTable);
    if (source->FIsTransparent) {
      const int index = FirstIndexOf(frame.FLocalColourTable, colour::EntriesForSizeCode(frame.FLCTSize), transparent);
      if (index >= 0) {
        frame.FTransColour = static_cast<std::uint8_t>(index);
        frame.FIsTransparent = true;
      }
    }
    return;
  }

  if (const auto* image = dynamic_cast<const TvkGIFImage*>(Source)) {
    if (image->Count() > 0) AssignToFrame(&image->Frame(0), Index);
    return;
  }
  throw platform::EInvalidGraphic(kAssignmentNotSupported);
}

void TvkGIFImage::Assign(const platform::TPersistent* Source) {
  if (Source == this) return;
  if (Source == nullptr) {
    FGIFImageList.Clear();
    return;
  }
  // Each case builds the new frames first, so a failing conversion leaves
  // the image as it was.
  auto takeSingleFrame = [this](std::unique_ptr<TGIFFrame> frame) {
    const TPixelFormat pf = frame->FBitmap.PixelFormat();
    frame->FGIFColourDepth = DepthOfFormat(pf);
    colour::GetColourTable(frame->FBitmap, FGlobalColourTable);
    FHasGCT = true;
    FGCTSize = SizeCodeOfFormat(pf);
    FGIFColourDepth = DepthOfFormat(pf);
    FGIFImageList.Clear();
    FGIFImageList.Add(std::move(frame));
  };
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    auto frame = std::make_unique<TGIFFrame>();
    frame->Assign(bitmap);
    if (frame->FBitmap.BitsPerPixel() > 8)
      colour::ConvertToPaletted(*bitmap, frame->FBitmap, TPixelFormat::pf8bit);
    takeSingleFrame(std::move(frame));
    return;
  }
  if (const auto* source = dynamic_cast<const TGIFFrame*>(Source)) {
    auto frame = std::make_unique<TGIFFrame>();
    frame->Assign(source);
    frame->FHasLCT = false;
    takeSingleFrame(std::move(frame));
    return;
  }
  if (const auto* image = dynamic_cast<const TvkGIFImage*>(Source)) {
    TGIFImageList frames;
    for (const auto& sourceFrame : image->FGIFImageList) {
      auto frame = std::make_unique<TGIFFrame>();
      frame->Assign(sourceFrame.get());
      frames.Add(std::move(frame));
    }
    FHasGCT = image->FHasGCT;
    FGlobalColourTable = image->FGlobalColourTable;
    FGCTSize = image->FGCTSize;
    FBackgroundColour = image->FBackgroundColour;
    FUseLZW = image->FUseLZW;
    FGIFColourDepth = image->FGIFColourDepth;
    FLoopCount = image->FLoopCount;
    FExtraColour = image->FExtraColour;
    FURLPassword = image->FURLPassword;
    FURLUsername = image->FURLUsername;
    FGIFImageList = std::move(frames);
    return;
  }
}

void TvkGIFImage::CopyFrame(int ToIndex, int FromIndex) {
  CheckFrameIndex(ToIndex);
  CheckFrameIndex(FromIndex);
  AssignToFrame(&Frame(FromIndex), ToIndex);
}

void TvkGIFImage::ExchangeFrames(int ToIndex, int FromIndex) {
  CheckFrameIndex(ToIndex);
  CheckFrameIndex(FromIndex);
  TGIFFrame saved;
  saved.Assign(&Frame(FromIndex));
  AssignToFrame(&Frame(ToIndex), FromIndex);
  AssignToFrame(&saved, ToIndex);
}

void TvkGIFImage::SetGIFColourDepth(TGIFColourDepth Value) {
  const TGIFColourDepth old = FGIFColourDepth;
  const bool keepBackground = FHasGCT && FBackgroundColour != 0;
  const TColor background = keepBackground ? FGlobalColourTable[FBackgroundColour] : 0;
  if (Value == old) return;
  FGIFColourDepth = Value;
  const TPixelFormat target = PixelFormatOf(Value);
  const std::uint8_t sizeCode = MapSize();

  for (const auto& owned : FGIFImageList) {
    TGIFFrame& frame = *owned;
    const TColor transparent =
        frame.FHasLCT ? frame.FLocalColourTable[frame.FTransColour] : FGlobalColourTable[frame.FTransColour];
    frame.FGIFColourDepth = Value;
    const TBitmap clone = frame.FBitmap.Clone();
    if (Value < old)
      colour::ConvertToPaletted(clone, frame.FBitmap, target);
    else
      colour::ConvertKeepingPalette(clone, frame.FBitmap, target);
    colour::GetColourTable(frame.FBitmap, frame.FLocalColourTable);

    if (keepBackground && FHasGCT && FBackgroundColour != 0) {
      TColor nearest = background;
      colour::NearestColour(background, nearest, FGlobalColourTable, sizeCode);
      const int index = FirstIndexOf(FGlobalColourTable, colour::EntriesForSizeCode(sizeCode), nearest);
      if (index >= 0) FBackgroundColour = static_cast<std::uint8_t>(index);
    }

    frame.FHasLCT = true;
    frame.FLCTSize = sizeCode;
    if (frame.FIsTransparent) {
      const int entries = colour::EntriesForSizeCode(frame.FLCTSize);
      int index = FirstIndexOf(frame.FLocalColourTable, entries, transparent);
      if (index < 0) {
        TColor nearest = transparent;
        if (colour::NearestColour(transparent, nearest, frame.FLocalColourTable, frame.FLCTSize) <= 3)
          index = FirstIndexOf(frame.FLocalColourTable, entries, nearest);
      }
      if (index >= 0) {
        frame.FTransColour = static_cast<std::uint8_t>(index);
      } else {
        frame.FIsTransparent = false;
        frame.FTransColour = 0;
      }
    }
    frame.FCodeSize = sizeCode;
  }
  if (FHasGCT) FGCTSize = sizeCode;
}

}  // namespace orvane::image
