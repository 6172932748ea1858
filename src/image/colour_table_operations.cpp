// Colour tables as a whole: one global table ordered by use, copies between
// the global table and the frames, counting and finding colours, and giving
// a frame its own table or taking it away.
//
// Operations that touch several frames work out every new bitmap first and
// only then change the image, so a failure (memory, as a rule) leaves the
// image as it was.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "colour/colour_table.h"
#include "colour/hash_tables.h"
#include "colour/index_operations.h"
#include "image/gif_image.h"
#include "platform/errors.h"

namespace orvane::image {

using platform::TBitmap;

namespace {

constexpr const char* kNoGlobalColourTable = "No global colour table.";
constexpr const char* kNoLocalColourTable = "No local colour table.";
constexpr const char* kColourIndexOutOfRange = "Colour index out of range.";

// Filler of the merged table: never equal to a colour value, read as white
// where only the colour bytes count.
constexpr TColor kUnusedEntry = 0xFFFFFFFFu;

struct TColourCount {
  TColor Colour = 0;
  std::uint32_t Count = 0;
};

// First entry of table[0 .. entries-1] equal to colour, or -1.
int FirstIndexOf(const TColourMap& table, int entries, TColor colour) {
  for (int i = 0; i < entries; ++i)
    if (table[static_cast<std::size_t>(i)] == colour) return i;
  return -1;
}

// Last entry of table[0 .. maxIndex] equal to colour, or -1.
int LastIndexOf(const TColourMap& table, int maxIndex, TColor colour) {
  for (int i = maxIndex; i >= 0; --i)
    if (table[static_cast<std::size_t>(i)] == colour) return i;
  return -1;
}

// The entry of table[0 .. maxIndex] other than `skip` nearest to colour, in
// single precision; the lowest index wins ties.
int NearestOtherIndex(const TColourMap& table, int maxIndex, int skip, TColor colour) {
  float best = 500.0f;
  int found = -1;
  for (int k = 0; k <= maxIndex; ++k) {
    if (k == skip) continue;
    const TColor e = table[static_cast<std::size_t>(k)];
    const float dr = static_cast<float>(platform::RedOf(e)) - static_cast<float>(platform::RedOf(colour));
    const float dg = static_cast<float>(platform::GreenOf(e)) - static_cast<float>(platform::GreenOf(colour));
    const float db = static_cast<float>(platform::BlueOf(e)) - static_cast<float>(platform::BlueOf(colour));
    const float d = std::sqrt(dr * dr + dg * dg + db * db);
    if (d < best) {
      best = d;
      found = k;
    }
  }
  return found;
}

}  // namespace

const TColourMap& TvkGIFImage::TableOf(const TGIFFrame& frame) const {
  return frame.FHasLCT ? frame.FLocalColourTable : FGlobalColourTable;
}

void TvkGIFImage::OptimiseColourTables() {
  if (NoLCTs()) return;

  // Distinct colours in order of first appearance, with their pixel counts.
  colour::TExpandingHash positions;
  std::vector<TColourCount> counts;
  TColourMap merged;
  merged.fill(kUnusedEntry);
  int maxIndex = 255;
  bool anyTransparent = false;
  const int mapEntries = 2 << MapSize();

  for (const auto& frame : FGIFImageList) {
    const TColourMap& table = TableOf(*frame);
    maxIndex = colour::MaxIndexOf(frame->FBitmap.PixelFormat());
    // A frame deeper than the image still has all its indexes collected.
    const int collected = std::max(mapEntries, maxIndex + 1);
    for (int e = 0; e < collected; ++e) {
      const auto key = static_cast<std::int32_t>(table[static_cast<std::size_t>(e)]);
      if (positions.GetIndex(key) < 0) positions.Insert(key, positions.Count());
    }
    counts.resize(static_cast<std::size_t>(positions.Count()));

    const colour::TIndexCounts pixels = colour::CountIndexes(frame->FBitmap);
    const TColor transparentValue = table[frame->FTransColour];
    for (int e = 0; e <= maxIndex; ++e) {
      const TColor c = table[static_cast<std::size_t>(e)];
      const std::uint32_t n = pixels[static_cast<std::size_t>(e)];
      // Pixels showing the transparent colour are not a colour in use.
      if (frame->FIsTransparent && c == transparentValue && n > 0) continue;
      TColourCount& record = counts[static_cast<std::size_t>(positions.GetIndex(static_cast<std::int32_t>(c)))];
      record.Count += n;
      record.Colour = c;
    }
    anyTransparent = anyTransparent || frame->FIsTransparent;
  }

  // The most used colours, ties to the one met first; unused ones never enter.
  int used = 0;
  while (used <= maxIndex) {
    std::size_t best = 0;
    std::uint32_t bestCount = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (counts[i].Count > bestCount) {
        bestCount = counts[i].Count;
        best = i;
      }
    }
    if (bestCount == 0) break;
    merged[static_cast<std::size_t>(used++)] = counts[best].Colour;
    counts[best].Count = 0;
  }

  // Per frame: the index whose pixels move elsewhere first, and the table its
  // pixels are read through when they move to the merged table.
  struct Plan {
    std::optional<std::pair<std::uint8_t, std::uint8_t>> replace;
    std::optional<std::uint8_t> oldTransIndex;
  };
  std::vector<Plan> plans(static_cast<std::size_t>(Count()));
  TColor transColour = 0;
  int transIndex = 0;
  if (anyTransparent) {
    if (used == maxIndex + 1) {
      // Full: the least used colour gives way to transparency, and its
      // ordinary pixels move to their nearest other colour.
      transColour = merged[static_cast<std::size_t>(maxIndex)];
      transIndex = maxIndex;
      for (int i = 0; i < Count(); ++i) {
        const TGIFFrame& frame = Frame(i);
        const TColourMap& table = TableOf(frame);
        if (frame.FHasLCT && table[frame.FTransColour] == transColour) continue;
        const int n = LastIndexOf(table, maxIndex, transColour);
        if (n < 0) continue;
        const int k = NearestOtherIndex(table, maxIndex, n, transColour);
        if (k >= 0)
          plans[static_cast<std::size_t>(i)].replace =
              std::pair{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(k)};
      }
    } else {
      // The highest colour value not in the table, from white down.
      transColour = 0xFFFFFF;
      while (FirstIndexOf(merged, maxIndex + 1, transColour) >= 0) --transColour;
      merged[static_cast<std::size_t>(used)] = transColour;
      transIndex = used;
    }
    for (int i = 0; i < Count(); ++i)
      if (Frame(i).FIsTransparent) plans[static_cast<std::size_t>(i)].oldTransIndex = Frame(i).FTransColour;
  }

  // Every frame's new bitmap, before anything changes.
  std::vector<TBitmap> bitmaps;
  bitmaps.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TGIFFrame& frame = Frame(i);
    const Plan& plan = plans[static_cast<std::size_t>(i)];
    TBitmap b = colour::CopyOf(frame.FBitmap);
    if (plan.replace) colour::ReplaceIndex(b, plan.replace->first, plan.replace->second);
    if (plan.oldTransIndex) {
      // The transparent pixels show the transparent colour, so they land on
      // its index. Only this frame's view of its table changes: a global
      // entry shared with opaque frames keeps its colour for them.
      TColourMap table = TableOf(frame);
      table[*plan.oldTransIndex] = transColour;
      colour::SetColourTable(b, table, frame.FHasLCT ? frame.FLCTSize : MapSize());
    }
    b.RemapToPalette(merged.data(), maxIndex + 1);
    bitmaps.push_back(std::move(b));
  }

  // Nothing below allocates.
  for (int i = 0; i < Count(); ++i) {
    TGIFFrame& frame = Frame(i);
    const Plan& plan = plans[static_cast<std::size_t>(i)];
    if (plan.oldTransIndex && frame.FHasLCT) frame.FLocalColourTable[*plan.oldTransIndex] = transColour;
    if (anyTransparent) {
      frame.FIsTransparent = true;
      frame.FTransColour = static_cast<std::uint8_t>(transIndex);
    }
    frame.FBitmap = std::move(bitmaps[static_cast<std::size_t>(i)]);
    frame.FHasLCT = false;
  }
  FGlobalColourTable = merged;
  FHasGCT = true;
}

void TvkGIFImage::CopyGCTToLCT(int Index) {
  CheckFrameIndex(Index);
  if (!FHasGCT) throw platform::EInvalidGraphic(kNoGlobalColourTable);
  TGIFFrame& frame = Frame(Index);
  const int globalEntries = colour::EntriesForSizeCode(FGCTSize);
  const int newTrans =
      frame.FIsTransparent ? FirstIndexOf(FGlobalColourTable, globalEntries, TableOf(frame)[frame.FTransColour]) : -1;

  TBitmap b = colour::CopyOf(frame.FBitmap);
  colour::RemapToColourTable(b, FGlobalColourTable, FGCTSize);

  frame.FBitmap = std::move(b);
  if (frame.FIsTransparent) {
    frame.FIsTransparent = newTrans >= 0;
    if (newTrans >= 0) frame.FTransColour = static_cast<std::uint8_t>(newTrans);
  }
  frame.FHasLCT = true;
  frame.FLCTSize = FGCTSize;
  frame.FLocalColourTable = FGlobalColourTable;
}

void TvkGIFImage::CopyLCTToGCT(int Index) {
  CheckFrameIndex(Index);
  TGIFFrame& source = Frame(Index);
  if (!source.FHasLCT) throw platform::EInvalidGraphic(kNoLocalColourTable);

  const TColourMap table = source.FLocalColourTable;
  const std::uint8_t sizeCode = source.FLCTSize;
  const int entries = colour::EntriesForSizeCode(sizeCode);
  // Every frame that will use the new global table, with its new bitmap and
  // its transparent colour found again (-1: not found).
  struct Change {
    int frame;
    TBitmap bitmap;
    int transIndex;
  };
  std::vector<Change> changes;
  for (int i = 0; i < Count(); ++i) {
    const TGIFFrame& f = Frame(i);
    if (f.FHasLCT && i != Index) continue;
    TBitmap b = colour::CopyOf(f.FBitmap);
    colour::RemapToColourTable(b, table, sizeCode);
    const int trans = f.FIsTransparent ? FirstIndexOf(table, entries, TableOf(f)[f.FTransColour]) : -1;
    changes.push_back({i, std::move(b), trans});
  }

  source.FHasLCT = false;
  FGCTSize = sizeCode;
  FHasGCT = true;
  FGlobalColourTable = table;
  for (Change& c : changes) {
    TGIFFrame& f = Frame(c.frame);
    f.FBitmap = std::move(c.bitmap);
    if (f.FIsTransparent) {
      f.FIsTransparent = c.transIndex >= 0;
      if (c.transIndex >= 0) f.FTransColour = static_cast<std::uint8_t>(c.transIndex);
    }
  }
}

void TvkGIFImage::CopyLCTToLCT(int ToIndex, int FromIndex) {
  CheckFrameIndex(ToIndex);
  CheckFrameIndex(FromIndex);
  const TGIFFrame& source = Frame(FromIndex);
  if (!source.FHasLCT) throw platform::EInvalidGraphic(kNoLocalColourTable);
  if (ToIndex == FromIndex) return;
  TGIFFrame& target = Frame(ToIndex);
  const TColor transValue = target.FIsTransparent ? TableOf(target)[target.FTransColour] : 0;

  TBitmap b = colour::CopyOf(target.FBitmap);
  colour::RemapToColourTable(b, source.FLocalColourTable, source.FLCTSize);

  target.FBitmap = std::move(b);
  target.FHasLCT = true;
  target.FLocalColourTable = source.FLocalColourTable;
  target.FLCTSize = source.FLCTSize;
  if (target.FIsTransparent) {
    const int found = FirstIndexOf(target.FLocalColourTable, colour::EntriesForSizeCode(target.FLCTSize), transValue);
    target.FIsTransparent = found >= 0;
    if (found >= 0) target.FTransColour = static_cast<std::uint8_t>(found);
  }
}

std::uint32_t TvkGIFImage::ColourCount(std::uint8_t ColourIndex, int FrameIndex) const {
  CheckFrameIndex(FrameIndex);
  const TBitmap& bitmap = Frame(FrameIndex).FBitmap;
  if (ColourIndex > colour::MaxIndexOf(bitmap.PixelFormat()))
    throw platform::EInvalidGraphic(kColourIndexOutOfRange);
  return colour::CountIndexes(bitmap)[ColourIndex];
}

int TvkGIFImage::FindUnusedColour(int FrameIndex) const {
  CheckFrameIndex(FrameIndex);
  const TBitmap& bitmap = Frame(FrameIndex).FBitmap;
  const colour::TIndexCounts counts = colour::CountIndexes(bitmap);
  const int maxIndex = colour::MaxIndexOf(bitmap.PixelFormat());
  for (int i = 0; i <= maxIndex; ++i)
    if (counts[static_cast<std::size_t>(i)] == 0) return i;
  return -1;
}

void TvkGIFImage::RemoveTransparency() {
  for (const auto& frame : FGIFImageList) frame->FIsTransparent = false;
}

void TvkGIFImage::SetHasLCT(int Index, bool Value) {
  CheckFrameIndex(Index);
  TGIFFrame& frame = Frame(Index);
  if (Value == frame.FHasLCT) return;
  if (Value) {
    // The local table as it stands: all black on a frame that never had one.
    colour::SetColourTable(frame.FBitmap, frame.FLocalColourTable, MapSize());
    frame.FHasLCT = true;
    frame.FLCTSize = MapSize();
  } else if (FHasGCT) {
    colour::SetColourTable(frame.FBitmap, FGlobalColourTable, MapSize());
    frame.FHasLCT = false;
  } else {
    CopyLCTToGCT(Index);
  }
}

}  // namespace orvane::image
