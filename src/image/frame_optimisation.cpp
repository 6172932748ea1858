// Animations between their two forms: difference frames (each covering what
// changed, showing the picture before through transparent pixels) and full
// frames (each the whole picture seen at that point).
//
// Both directions build their result apart from the image and swap it in at
// the end, so a failure part way leaves the animation as it was.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "colour/colour_table.h"
#include "colour/frame_difference.h"
#include "colour/index_operations.h"
#include "colour/paletted_conversion.h"
#include "draw/watermark.h"
#include "image/gif_image.h"
#include "platform/bitmap_view.h"
#include "platform/colour_match.h"

namespace orvane::image {

using platform::TBitmap;

namespace {

// The palette index a solid brush of this colour paints with.
std::uint8_t BrushIndex(const TBitmap& bitmap, TColor colour) {
  return platform::NearestColourMatcher(bitmap.Palette()).Search(colour & 0xFFFFFFu);
}

std::unique_ptr<TGIFFrame> CloneFrame(const TGIFFrame& f) {
  auto c = std::make_unique<TGIFFrame>();
  c->Assign(&f);
  // Assignment copies what a frame shows; the work copy also keeps how it was stored.
  c->FInterlaced = f.FInterlaced;
  c->FGIFColourDepth = f.FGIFColourDepth;
  return c;
}

// Cuts a frame to its change box when the box lies inside it on some side;
// a box of one row or one column leaves the frame whole and in place.
void CropToChanges(TGIFFrame& f, const colour::TChangeBox& box) {
  if (box.Empty()) return;
  const int h = f.FBitmap.Height(), w = f.FBitmap.Width();
  const bool inside = (box.Top > 0 && box.Top < h) || (box.Bottom > 0 && box.Bottom < h) ||
                      (box.Left > 0 && box.Left < w) ||
                      (box.Right > 0 && box.Right < w && f.FDisposeMethod != TDisposeMethod::dmRestorePrevious);
  if (!inside || box.Left >= box.Right || box.Top >= box.Bottom) return;
  // The whole frame: cutting would give the same bitmap back.
  if (box.Left == 0 && box.Top == 0 && box.Right == w - 1 && box.Bottom == h - 1) return;
  colour::CropBitmap(f.FBitmap, box.Left, box.Top, box.Right, box.Bottom, 0);
  f.FImageLeft = static_cast<std::uint16_t>(box.Left);
  f.FImageTop = static_cast<std::uint16_t>(box.Top);
}

void KeepUnlessRestoringBackground(TGIFFrame& f) {
  if (f.FDisposeMethod != TDisposeMethod::dmRestoreBackground) f.FDisposeMethod = TDisposeMethod::dmNoDispose;
}

// What a frame leaves behind when it restores the background, and what the
// screen shows before frame 0: its transparent colour, else the global
// background entry, else black.
TColor BackgroundOf(const TvkGIFImage& image, const TGIFFrame& f) {
  if (f.FIsTransparent) return image.TableOf(f)[f.FTransColour];
  if (image.FHasGCT) return image.FGlobalColourTable[image.FBackgroundColour];
  return 0;
}

}  // namespace

void TvkGIFImage::UnOptimise() {
  if (Count() < 2) return;
  const TGIFFrame& first = Frame(0);
  TBitmap canvas(GetScreenWidth(), GetScreenHeight(), first.FBitmap.PixelFormat());
  colour::SetColourTable(canvas, TableOf(first), MapSize());
  // A fill from (0, 0) up to pixels of the fill colour: nothing to do when
  // the blank canvas already shows it.
  const TColor fill = BackgroundOf(*this, first) & 0xFFFFFFu;
  if (canvas.PaletteEntry(0) != fill) platform::FillIndex(platform::TBitmapView(canvas), BrushIndex(canvas, fill));

  TBitmap saved;
  std::vector<TBitmap> pictures;
  pictures.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TGIFFrame& f = Frame(i);
    if (i == 0) {
      // Frame 0 is drawn whole, and the picture saved for it includes it.
      draw::WatermarkGIF(canvas, f.FBitmap, false, 0, f.FImageLeft, f.FImageTop);
      saved = colour::CopyOf(canvas);
    } else {
      const TDisposeMethod before = Frame(i - 1).FDisposeMethod;
      if (before == TDisposeMethod::dmRestorePrevious || before == TDisposeMethod::dmRestoreBackground)
        canvas = std::move(saved);
      // Earlier content keeps its indexes and shows in this frame's colours.
      colour::SetColourTable(canvas, TableOf(f), MapSize());
      saved = colour::CopyOf(canvas);
      draw::WatermarkGIF(canvas, f.FBitmap, f.FIsTransparent, f.FTransColour, f.FImageLeft, f.FImageTop);
    }
    if (f.FDisposeMethod == TDisposeMethod::dmRestoreBackground) {
      const platform::TRect area = platform::TRect::FromSize(f.FImageLeft, f.FImageTop, f.GetWidth(), f.GetHeight());
      platform::FillIndex(platform::TBitmapView(saved, area), BrushIndex(saved, BackgroundOf(*this, f)));
    }
    pictures.push_back(colour::CopyOf(canvas));
  }

  for (int i = 0; i < Count(); ++i) {
    TGIFFrame& f = Frame(i);
    f.FImageLeft = 0;
    f.FImageTop = 0;
    f.FBitmap = std::move(pictures[static_cast<std::size_t>(i)]);
  }
}

void TvkGIFImage::OptimiseFrames() {
  if (Count() < 2) return;
  // The work runs on a copy of the frames and tables, swapped in once done.
  TvkGIFImage work;
  work.FHasGCT = FHasGCT;
  work.FGlobalColourTable = FGlobalColourTable;
  work.FGCTSize = FGCTSize;
  work.FBackgroundColour = FBackgroundColour;
  work.FGIFColourDepth = FGIFColourDepth;
  work.FScreenWidth = FScreenWidth;
  work.FScreenHeight = FScreenHeight;
  for (const auto& f : FGIFImageList) work.FGIFImageList.Add(CloneFrame(*f));

  const bool anyTransparent = std::any_of(FGIFImageList.begin(), FGIFImageList.end(),
                                          [](const auto& f) { return f->FIsTransparent; });
  if (anyTransparent)
    work.OptimiseTransparentFrames();
  else
    work.OptimiseOpaqueFrames();

  std::swap(FGIFImageList, work.FGIFImageList);
  FHasGCT = work.FHasGCT;
  FGlobalColourTable = work.FGlobalColourTable;
  FGCTSize = work.FGCTSize;
  FScreenWidth = work.FScreenWidth;
  FScreenHeight = work.FScreenHeight;
}

bool TvkGIFImage::PrepareFramesForOptimising() {
  if (Count() < 2) return false;
  if (!NoLCTs()) OptimiseColourTables();
  UnOptimise();
  // The screen keeps its size once frames shrink.
  FScreenWidth = static_cast<std::uint16_t>(GetScreenWidth());
  FScreenHeight = static_cast<std::uint16_t>(GetScreenHeight());
  return true;
}

void TvkGIFImage::OptimiseOpaqueFrames() {
  if (!PrepareFramesForOptimising()) return;
  // At 1 bit a transparent index would leave a single colour to draw with.
  const bool canMark = FGIFColourDepth != TGIFColourDepth::gcd1bit;
  for (int a = Count() - 1; a >= 1; --a) {
    TGIFFrame& f = Frame(a);
    int mark = -1;
    if (f.FIsTransparent) {
      mark = f.FTransColour;
    } else {
      mark = FindUnusedColour(a);
      if (mark >= 0) {
        f.FTransColour = static_cast<std::uint8_t>(mark);
        f.FIsTransparent = true;
      }
    }
    if (!canMark || f.FDisposeMethod == TDisposeMethod::dmRestoreBackground) mark = -1;
    if (mark >= 0) {
      TBitmap kept = colour::CopyOf(f.FBitmap);
      const colour::TChangeBox box = colour::MarkUnchanged(f.FBitmap, Frame(a - 1).FBitmap, mark);
      // Transparency that adds a value to the frame would cost more than it saves.
      if (colour::CountColours(f.FBitmap) > colour::CountColours(kept)) f.FBitmap = std::move(kept);
      CropToChanges(f, box);
    } else {
      CropToChanges(f, colour::MarkUnchanged(f.FBitmap, Frame(a - 1).FBitmap, -1));
    }
    KeepUnlessRestoringBackground(f);
  }
  CropFirstFrame();
  KeepUnlessRestoringBackground(Frame(0));
}

void TvkGIFImage::OptimiseTransparentFrames() {
  if (!PrepareFramesForOptimising()) return;
  for (int a = Count() - 1; a >= 1; --a) {
    TGIFFrame& f = Frame(a);
    if (!f.FIsTransparent) continue;
    const bool mark = f.FDisposeMethod == TDisposeMethod::dmNoDispose;
    CropToChanges(f, colour::MarkUnchangedAround(f.FBitmap, Frame(a - 1).FBitmap, f.FTransColour, mark));
  }
  CropFirstFrame();
  KeepUnlessRestoringBackground(Frame(0));
}

void TvkGIFImage::CropFirstFrame() {
  TGIFFrame& f = Frame(0);
  if (!f.FIsTransparent) return;
  CropToChanges(f, colour::BoxOfOthers(f.FBitmap, f.FTransColour));
}

}  // namespace orvane::image
