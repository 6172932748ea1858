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

// First entry of the first `entries` equal to colour, or -1.
int FirstIndexOf(const TColourMap& table, int entries, TColor colour) {
  // Scans in order, so a colour held by several entries gives the lowest index; an entries count
  // of zero or less finds nothing.
  for (int i = 0; i < entries; ++i)
    if (table[static_cast<std::size_t>(i)] == colour) return i;
  return -1;
}

}  // namespace

// --- TGIFFrame --------------------------------------------------------------

void TGIFFrame::Assign(const platform::TPersistent* Source) {
  // Assigning a frame to itself would copy over its own fields, so it is a no-op.
  if (Source == this) return;
  if (Source == nullptr) {
    // A null source empties only the bitmap; the tables, flags and timing fields keep their
    // values.
    FBitmap = TBitmap();
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    TBitmap copy;
    colour::CopyBitmap(*bitmap, copy);
    // A paletted source keeps its depth: a pf4bit bitmap, for example, gets the size code for a
    // 4-bit depth.
    if (platform::IsPaletted(copy.PixelFormat())) {
      FLCTSize = SizeCodeOf(DepthOfFormat(copy.PixelFormat()));
    } else {
      // Any other format is reduced to 8 bits from the original source; in the GIF encoding of
      // table size, code 7 means 256 entries.
      colour::ConvertToPaletted(*bitmap, copy, TPixelFormat::pf8bit);
      FLCTSize = 7;
    }
    FBitmap = std::move(copy);
    FHasLCT = true;
    // The local table is read back from the stored bitmap, so it describes exactly the palette its
    // pixels index.
    colour::GetColourTable(FBitmap, FLocalColourTable);
    return;
  }
  if (const auto* frame = dynamic_cast<const TGIFFrame*>(Source)) {
    // The bitmap is copied pixel for pixel, and every other field listed below is copied as it
    // stands, including the table and the transparent index.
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
    // Only the first frame is taken; the other frames of the source image are ignored.
    const TGIFFrame& first = image->FGIFImageList.GetImage(0);
    // A first frame that relies on the global table would be left without colours, so in that case
    // the image's global table and its size code become this frame's local table.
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
  // The index is checked before the frame reference is taken.
  CheckFrameIndex(Index);
  TGIFFrame& frame = Frame(Index);
  if (Source == &frame) return;
  if (Source == nullptr) {
    // A null source replaces the frame with a newly made one instead of clearing the old one in
    // place.
    FGIFImageList.SetImage(Index, std::make_unique<TGIFFrame>());
    return;
  }
  // The table and code sizes of the result always follow this image's depth, not the source's.
  const std::uint8_t sizeCode = MapSize();

  if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    frame.FBitmap = bitmap->Clone();
    frame.FGIFColourDepth = FGIFColourDepth;
    frame.FHasLCT = true;
    frame.FLCTSize = sizeCode;
    frame.FCodeSize = sizeCode;
    switch (FGIFColourDepth) {
      // At 1 bit, anything not already 1-bit is reduced from the original source bitmap.
      case TGIFColourDepth::gcd1bit:
        if (frame.FBitmap.PixelFormat() != TPixelFormat::pf1bit)
          colour::ConvertToPaletted(*bitmap, frame.FBitmap, TPixelFormat::pf1bit);
        break;
      case TGIFColourDepth::gcd4bit:
        // A 1-bit source is widened to 4 bits with its palette kept; anything deeper than 4 bits
        // is reduced.
        if (frame.FBitmap.PixelFormat() == TPixelFormat::pf1bit)
          colour::ConvertKeepingPalette(*bitmap, frame.FBitmap, TPixelFormat::pf4bit);
        if (frame.FBitmap.BitsPerPixel() > 4)
          colour::ConvertToPaletted(*bitmap, frame.FBitmap, TPixelFormat::pf4bit);
        break;
      case TGIFColourDepth::gcd8bit:
        // Deeper than 8 bits is reduced; anything shallower is widened with its own palette kept.
        if (frame.FBitmap.BitsPerPixel() > 8)
          colour::ConvertToPaletted(*bitmap, frame.FBitmap, TPixelFormat::pf8bit);
        else
          colour::ConvertKeepingPalette(*bitmap, frame.FBitmap, TPixelFormat::pf8bit);
        break;
    }
    // The local table is taken from the converted bitmap, so it matches whatever conversion ran.
    colour::GetColourTable(frame.FBitmap, frame.FLocalColourTable);
    return;
  }

  // Timing, disposal and position are copied, but the pixels are re-encoded at this image's depth,
  // which can move the transparent colour to another index.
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
        // A 1-bit source is widened only by changing the pixel format, with no palette-aware
        // conversion.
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
    // The transparent colour found earlier is searched for again among the entries that the new
    // size code allows.
    if (source->FIsTransparent) {
      const int index = FirstIndexOf(frame.FLocalColourTable, colour::EntriesForSizeCode(frame.FLCTSize), transparent);
      // Only a match sets the new index and the transparency flag.
      if (index >= 0) {
        frame.FTransColour = static_cast<std::uint8_t>(index);
        frame.FIsTransparent = true;
      }
    }
    return;
  }

  if (const auto* image = dynamic_cast<const TvkGIFImage*>(Source)) {
    // A source image with no frames changes nothing; otherwise its first frame goes through the
    // frame case above.
    if (image->Count() > 0) AssignToFrame(&image->Frame(0), Index);
    return;
  }
  throw platform::EInvalidGraphic(kAssignmentNotSupported);
}

void TvkGIFImage::Assign(const platform::TPersistent* Source) {
  if (Source == this) return;
  // A null source drops every frame but keeps the global table, the depth and the other image
  // settings.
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
    FGCTSize = SizeCodeOf(DepthOfFormat(pf));
    FGIFColourDepth = DepthOfFormat(pf);
    FGIFImageList.Clear();
    FGIFImageList.Add(std::move(frame));
  };
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    auto frame = std::make_unique<TGIFFrame>();
    frame->Assign(bitmap);
    // Reduces to 8 bits anything that the frame's own Assign left deeper than 8 bits per pixel.
    if (frame->FBitmap.BitsPerPixel() > 8)
      colour::ConvertToPaletted(*bitmap, frame->FBitmap, TPixelFormat::pf8bit);
    takeSingleFrame(std::move(frame));
    return;
  }
  if (const auto* source = dynamic_cast<const TGIFFrame*>(Source)) {
    auto frame = std::make_unique<TGIFFrame>();
    frame->Assign(source);
    // The frame drops its local table because the global table about to be built from its bitmap
    // holds the same colours.
    frame->FHasLCT = false;
    takeSingleFrame(std::move(frame));
    return;
  }
  if (const auto* image = dynamic_cast<const TvkGIFImage*>(Source)) {
    // Every source frame is copied into a separate list before any field of this image changes.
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
    // The list is replaced last, so an exception while copying frames leaves the old frames in
    // place.
    FGIFImageList = std::move(frames);
    return;
  }
}

void TvkGIFImage::CopyFrame(int ToIndex, int FromIndex) {
  // Both indexes are checked before any copy; the source frame is re-encoded at this image's depth
  // like any other frame.
  CheckFrameIndex(ToIndex);
  CheckFrameIndex(FromIndex);
  AssignToFrame(&Frame(FromIndex), ToIndex);
}

void TvkGIFImage::ExchangeFrames(int ToIndex, int FromIndex) {
  CheckFrameIndex(ToIndex);
  CheckFrameIndex(FromIndex);
  // The frame at FromIndex is saved first because the next step overwrites it; the frame at
  // ToIndex then goes into FromIndex, and the saved copy goes into ToIndex.
  TGIFFrame saved;
  saved.Assign(&Frame(FromIndex));
  AssignToFrame(&Frame(ToIndex), FromIndex);
  AssignToFrame(&saved, ToIndex);
}

void TvkGIFImage::SetGIFColourDepth(TGIFColourDepth Value) {
  const TGIFColourDepth old = FGIFColourDepth;
  if (Value == old) return;
  const TPixelFormat target = PixelFormatOf(Value);
  const std::uint8_t sizeCode = SizeCodeOf(Value);

  // Every frame is converted aside first and the image changes only when all
  // of them succeeded, so a failure part-way (memory, say) leaves no frames
  // at mixed depths.
  struct Converted {
    TBitmap bitmap;
    TColourMap table{};
    bool isTransparent = false;
    std::uint8_t transColour = 0;
  };
  // One slot per frame, filled in list order and applied in the same order below.
  std::vector<Converted> converted(static_cast<std::size_t>(FGIFImageList.Count()));
  std::size_t n = 0;
  for (const auto& owned : FGIFImageList) {
    const TGIFFrame& frame = *owned;
    Converted& c = converted[n++];
    // The transparent colour is read from the table the frame uses, whether or not the frame is
    // marked transparent.
    const TColor transparent =
        frame.FHasLCT ? frame.FLocalColourTable[frame.FTransColour] : FGlobalColourTable[frame.FTransColour];
    // The conversions start from the frame's own bitmap in the destination
    // (a source already below the target keeps its pixels that way).
    c.bitmap = frame.FBitmap.Clone();
    // Moving to a depth that compares lower reduces colours; moving to a higher one keeps the
    // palette.
    if (Value < old)
      colour::ConvertToPaletted(frame.FBitmap, c.bitmap, target);
    else
      colour::ConvertKeepingPalette(frame.FBitmap, c.bitmap, target);
    colour::GetColourTable(c.bitmap, c.table);
    c.isTransparent = frame.FIsTransparent;
    c.transColour = frame.FTransColour;
    if (frame.FIsTransparent) {
      // Only entries that exist at the new size are searched, so a colour that sits in an entry
      // beyond them counts as lost.
      const int entries = colour::EntriesForSizeCode(sizeCode);
      int index = FirstIndexOf(c.table, entries, transparent);
      if (index < 0) {
        TColor nearest = transparent;
        // A nearby colour is used only when NearestColour returns at most 3; otherwise the exact
        // search result stands.
        if (colour::NearestColour(transparent, nearest, c.table, sizeCode) <= 3)
          index = FirstIndexOf(c.table, entries, nearest);
      }
      if (index >= 0) {
        c.transColour = static_cast<std::uint8_t>(index);
      } else {
        // With no usable entry, the frame loses its transparency instead of pointing at an
        // unrelated colour.
        c.isTransparent = false;
        c.transColour = 0;
      }
    }
  }

  // The background keeps its colour where the global table at the new size
  // still has it (or a near one); the global table itself is not changed.
  std::uint8_t background = FBackgroundColour;
  // Needs at least one frame and a global table; a background index of 0 is kept as it is.
  if (n > 0 && FHasGCT && FBackgroundColour != 0) {
    const TColor colour = FGlobalColourTable[FBackgroundColour];
    TColor nearest = colour;
    // The return value is ignored here, so the nearest entry is taken however far away it is.
    colour::NearestColour(colour, nearest, FGlobalColourTable, sizeCode);
    const int index = FirstIndexOf(FGlobalColourTable, colour::EntriesForSizeCode(sizeCode), nearest);
    if (index >= 0) background = static_cast<std::uint8_t>(index);
  }

  // From here on nothing can fail.
  FGIFColourDepth = Value;
  n = 0;
  for (const auto& owned : FGIFImageList) {
    TGIFFrame& frame = *owned;
    Converted& c = converted[n++];
    frame.FGIFColourDepth = Value;
    frame.FBitmap = std::move(c.bitmap);
    frame.FLocalColourTable = c.table;
    frame.FHasLCT = true;
    frame.FLCTSize = sizeCode;
    frame.FIsTransparent = c.isTransparent;
    frame.FTransColour = c.transColour;
    frame.FCodeSize = sizeCode;
  }
  FBackgroundColour = background;
  // The global size code follows the new depth only when a global table exists.
  if (FHasGCT) FGCTSize = sizeCode;
}

}  // namespace orvane::image
