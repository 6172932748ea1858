/*
 * Converts bitmaps to 1-, 4- or 8-bit paletted formats. ConvertToPaletted builds a palette with
 * the octree quantizer, lets the platform draw the source onto a recreated destination, then for
 * sources other than 24-bit rewrites pixels whose colour equals a table entry to that entry's
 * index. ConvertTo1Bit splits an indexed picture's colours at their pixel-weighted mean brightness
 * and averages each side into a two-entry palette. ConvertKeepingPalette reuses the leading
 * entries of the source's own table. The public converters read the source through SourceView, so
 * source and destination may be one bitmap.
 */
#include "colour/paletted_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "colour/hash_tables.h"
#include "colour/octree_quantizer.h"
#include "platform/pixel_rows.h"

namespace orvane::colour {

using platform::RGB;

namespace {

// Halves go to the even neighbour.
std::int64_t RoundHalfEven(std::uint64_t numerator, std::uint64_t denominator) {
  // A zero denominator, as from an empty picture, gives 0 rather than dividing by zero.
  if (denominator == 0) return 0;
  std::uint64_t q = numerator / denominator;
  const std::uint64_t twice = 2 * (numerator % denominator);
  // Example: 7/2 gives q 3 and twice 2, equal to the denominator with q odd, so 4; 5/2 gives q 2,
  // even, so it stays 2.
  if (twice > denominator || (twice == denominator && (q & 1) != 0)) ++q;
  return static_cast<std::int64_t>(q);
}

// The number of table entries read for a source of this format; every format above 4-bit,
// true-colour included, gives 256.
int TableEntries(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit: return 2;
    case TPixelFormat::pf4bit: return 16;
    default: return 256;
  }
}

// The routines take the source by reference and write the destination in
// place; a caller passing one bitmap as both gets the answer for the
// bitmap as it was.
class SourceView {
 public:
  SourceView(const TBitmap& src, const TBitmap& dst) : src_(&src) {
    // Only when both references name one object is a clone taken; otherwise copy_ stays an empty
    // bitmap and no pixels are copied.
    if (&src == &dst) {
      copy_ = src.Clone();
      src_ = &copy_;
    }
  }
  const TBitmap& operator*() const { return *src_; }

 private:
  const TBitmap* src_;
  TBitmap copy_;
};

// A fresh bitmap of the format and size, its pixels about to be overwritten
// whole: cheaper than converting whatever the destination held before.
void Recreate(TBitmap& dst, TPixelFormat pf, int width, int height) {
  dst = TBitmap();
  dst.SetPixelFormat(pf);
  dst.SetSize(width, height);
}

// Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so for components 0..255 equal
// keys mean equal colours; (1, 2, 3) gives 66051.
std::int32_t ColourKey(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::int32_t>(r * 65536u + g * 256u + b);
}

}  // namespace

void CropBitmap(TBitmap& B, int X1, int Y1, int X2, int Y2, TColor Colour) {
  // An empty or inverted rectangle, or one starting at or past the right or bottom edge, leaves B
  // unchanged. Negative X1 or Y1 is allowed, and the part outside the old bitmap keeps the fill
  // colour.
  if (!(X1 < X2 && Y1 < Y2 && X1 < B.Width() && Y1 < B.Height())) return;
  // Corners are inclusive: X1 2 and X2 5 give a width of 4. The difference is taken in 64 bits so
  // extreme coordinates cannot overflow before the size check.
  const std::int64_t newWidth = static_cast<std::int64_t>(X2) - X1 + 1;
  const std::int64_t newHeight = static_cast<std::int64_t>(Y2) - Y1 + 1;
  platform::CheckBitmapSize(newWidth, newHeight);
  // The clone must be taken before resizing, since the new size and the fill overwrite B's pixels.
  const TBitmap clone = B.Clone();
  B.SetHeight(static_cast<int>(newHeight));
  B.SetWidth(static_cast<int>(newWidth));
  B.Fill(Colour);

  const TPixelFormat pf = B.PixelFormat();
  // A 32-bit bitmap ends here with only the fill.
  if (pf == TPixelFormat::pf32bit) return;
  // Columns and rows of the new bitmap whose source lies inside the clone.
  const int xFirst = std::max(0, -X1);
  // Example: X1 -3, new width 10 and clone width 5 give xFirst 3 and xEnd 8, so new columns 3..7
  // take clone columns 0..4.
  const int xEnd = static_cast<int>(std::min<std::int64_t>(newWidth, std::int64_t{clone.Width()} - X1));
  const int yFirst = std::max(0, -Y1);
  const int yEnd = static_cast<int>(std::min<std::int64_t>(newHeight, std::int64_t{clone.Height()} - Y1));
  if (xFirst >= xEnd || yFirst >= yEnd) return;
  const std::size_t count = static_cast<std::size_t>(xEnd - xFirst);

  if (pf == TPixelFormat::pf8bit || pf == TPixelFormat::pf24bit) {
    const std::size_t bytes = pf == TPixelFormat::pf8bit ? 1 : 3;
    for (int y = yFirst; y < yEnd; ++y)
      std::memcpy(B.ScanLine(y) + static_cast<std::size_t>(xFirst) * bytes,
                  clone.ScanLine(Y1 + y) + static_cast<std::size_t>(X1 + xFirst) * bytes, count * bytes);
    return;
  }
  // Packed 1- and 4-bit rows are unpacked to one byte per index, the span copied, and the row
  // repacked, so the fill on either side survives.
  std::vector<std::uint8_t> from(static_cast<std::size_t>(clone.Width()));
  std::vector<std::uint8_t> to(static_cast<std::size_t>(B.Width()));
  for (int y = yFirst; y < yEnd; ++y) {
    platform::UnpackIndexes(clone.ScanLine(Y1 + y), pf, clone.Width(), from.data());
    platform::UnpackIndexes(B.ScanLine(y), pf, B.Width(), to.data());
    std::memcpy(to.data() + xFirst, from.data() + (X1 + xFirst), count);
    platform::PackIndexes(to.data(), B.Width(), pf, B.ScanLine(y));
  }
}

int NearestColour(TColor C, TColor& R, const TColourMap& Table, int s) {
  // 442 lies just above the largest distance in the cube (about 441.67), so the first entry
  // compared always replaces it; strict comparison keeps the earliest of equally near entries.
  float best = 442.0f;
  const int count = EntriesForSizeCode(s);
  const int r = platform::RedOf(C), g = platform::GreenOf(C), b = platform::BlueOf(C);
  for (int i = 0; i < count; ++i) {
    const TColor entry = Table[static_cast<std::size_t>(i)];
    // An exact match returns 0 at once. With no entries R is left unchanged and 442 is returned.
    if (entry == C) {
      R = C;
      return 0;
    }
    const int dr = platform::RedOf(entry) - r;
    const int dg = platform::GreenOf(entry) - g;
    const int db = platform::BlueOf(entry) - b;
    const float d = std::sqrt(static_cast<float>(dr * dr + dg * dg + db * db));
    if (d < best) {
      R = entry;
      best = d;
    }
  }
  return static_cast<int>(std::nearbyint(best));
}

void ConvertToPaletted(const TBitmap& SrcIn, TBitmap& Dst, TPixelFormat Format) {
  const SourceView view(SrcIn, Dst);
  const TBitmap& Src = *view;
  // ConvertTo1Bit builds its two colours only from a 4- or 8-bit source's table, so a 24-bit
  // source is first quantized to 16 colours.
  if (Format == TPixelFormat::pf1bit) {
    if (Src.PixelFormat() == TPixelFormat::pf24bit) {
      TBitmap reduced;
      ConvertToPaletted(Src, reduced, TPixelFormat::pf4bit);
      ConvertTo1Bit(reduced, Dst);
    } else {
      ConvertTo1Bit(Src, Dst);
    }
    return;
  }
  int colours = 0, bits = 0;
  if (Format == TPixelFormat::pf4bit) {
    colours = 16;
    bits = 4;
  } else if (Format == TPixelFormat::pf8bit) {
    colours = 256;
    bits = 8;
  } else {
    // Any format other than 1-, 4- or 8-bit leaves Dst untouched.
    return;
  }
  // A source with fewer bits per pixel than the target only has the destination's format changed;
  // nothing is quantized or drawn.
  if (Src.BitsPerPixel() < bits) {
    Dst.SetPixelFormat(Format);
    return;
  }
  Recreate(Dst, Format, Src.Width(), Src.Height());

  TRGBQuadTable quads{};
  {
    TColorQuantizer quantizer(colours, bits);
    quantizer.ProcessImage(Src);
    quantizer.GetColorTable(quads);
  }
  TColor palette[256];
  // Entries past the quantizer's colour count keep the zeroed values of quads, so they come out
  // black.
  for (int i = 0; i < colours; ++i) {
    const TRGBQuad& q = quads[static_cast<std::size_t>(i)];
    palette[i] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  Dst.SetPalette(palette, colours);
  // The platform copy gives each pixel its nearest palette entry.
  Dst.Draw(Src);
  // The plain copy gives a true-colour pixel that matches an entry exactly
  // that entry's lowest index, which is all the exact-colour pass would do.
  if (Src.PixelFormat() != TPixelFormat::pf24bit) RemapExactColours(Src, Dst, quads, bits, colours);
}

void ConvertTo1Bit(const TBitmap& SrcIn, TBitmap& Dst) {
  const SourceView view(SrcIn, Dst);
  const TBitmap& Src = *view;
  const TPixelFormat pf = Src.PixelFormat();
  if (pf == TPixelFormat::pf1bit) {
    CopyBitmap(Src, Dst);
    return;
  }
  TColor palette[2] = {0, 0};
  if (pf == TPixelFormat::pf4bit || pf == TPixelFormat::pf8bit) {
    TColourMap table{};
    GetColourTable(Src, table);
    // Pixels per index: both passes then run over at most 256 colours.
    std::uint64_t histogram[256] = {};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(Src.Width()));
    for (int y = 0; y < Src.Height(); ++y) {
      platform::UnpackIndexes(Src.ScanLine(y), pf, Src.Width(), row.data());
      for (const std::uint8_t index : row) ++histogram[index];
    }
    // 64-bit sums: 32 bits would wrap on a bright picture of a few million
    // pixels and split it at a meaningless threshold.
    std::uint64_t sum = 0;
    for (int i = 0; i < 256; ++i) {
      const TColor c = table[static_cast<std::size_t>(i)];
      sum += histogram[i] * (platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c));
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(Src.Width()) * static_cast<std::uint64_t>(Src.Height());
    // Example: two white pixels (765 each) and two black give 1530 over 12, that is 127.5, which
    // rounds to the even 128.
    const auto threshold = static_cast<std::uint8_t>(RoundHalfEven(sum, 3 * pixels));
    std::uint64_t count[2] = {}, red[2] = {}, green[2] = {}, blue[2] = {};
    for (int i = 0; i < 256; ++i) {
      if (histogram[i] == 0) continue;
      const TColor c = table[static_cast<std::size_t>(i)];
      const unsigned r = platform::RedOf(c), g = platform::GreenOf(c), b = platform::BlueOf(c);
      // The integer mean of the components decides: below the threshold is the dark group 0,
      // otherwise group 1.
      const int group = (r + g + b) / 3 < threshold ? 0 : 1;
      count[group] += histogram[i];
      red[group] += histogram[i] * r;
      green[group] += histogram[i] * g;
      blue[group] += histogram[i] * b;
    }
    for (int group = 0; group < 2; ++group) {
      // An empty group keeps its entry at 0.
      if (count[group] == 0) continue;
      palette[group] = RGB(static_cast<unsigned>(RoundHalfEven(red[group], count[group])),
                                     static_cast<unsigned>(RoundHalfEven(green[group], count[group])),
                                     static_cast<unsigned>(RoundHalfEven(blue[group], count[group])));
    }
  }
  // For a source of any other format both entries remain 0.
  Recreate(Dst, TPixelFormat::pf1bit, Src.Width(), Src.Height());
  Dst.SetPalette(palette, 2);
  Dst.Draw(Src);
}

void RemapExactColours(const TBitmap& Src, TBitmap& Dst, const TRGBQuadTable& Quads, int Bits,
                       int Count) {
  (void)Bits;  // the destination's own format decides how indexes are written
  const TPixelFormat from = Src.PixelFormat();
  const TPixelFormat to = Dst.PixelFormat();
  const bool supported = (from == TPixelFormat::pf8bit && to == TPixelFormat::pf4bit) ||
                         (from == TPixelFormat::pf24bit &&
                          (to == TPixelFormat::pf4bit || to == TPixelFormat::pf8bit));
  // Only these format pairs are handled, and a single bitmap passed as both is skipped.
  if (!supported || &Src == &Dst) return;

  TSimpleHash hash;
  const int entries = std::clamp(Count, 0, 256);
  for (int i = 0; i < entries; ++i) {
    const TRGBQuad& q = Quads[static_cast<std::size_t>(i)];
    hash.Insert(ColourKey(q.rgbRed, q.rgbGreen, q.rgbBlue), i);
  }
  const int width = std::min(Src.Width(), Dst.Width());
  const int height = std::min(Src.Height(), Dst.Height());
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(Dst.Width()));

  if (from == TPixelFormat::pf8bit) {
    // At most 256 source colours: look each up once.
    std::int32_t found[256];
    for (int i = 0; i < 256; ++i) {
      const TColor c = Src.PaletteEntry(i);
      found[i] = hash.GetIndex(ColourKey(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)));
    }
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* s = Src.ScanLine(y);
      // The destination row is unpacked first so unmatched pixels and columns beyond the overlap
      // keep their indexes when the row is repacked.
      platform::UnpackIndexes(Dst.ScanLine(y), to, Dst.Width(), out.data());
      for (int x = 0; x < width; ++x)
        if (const std::int32_t f = found[s[x]]; f >= 0) out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(f);
      platform::PackIndexes(out.data(), Dst.Width(), to, Dst.ScanLine(y));
    }
    return;
  }
  // Keys are never negative, so -1 forces a lookup at the first pixel; after that a run of equal
  // colours costs one lookup.
  std::int32_t lastKey = -1, lastFound = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* s = Src.ScanLine(y);
    std::uint8_t* d = Dst.ScanLine(y);
    if (to == TPixelFormat::pf4bit) platform::UnpackIndexes(d, to, Dst.Width(), out.data());
    // An 8-bit destination is written in place; a 4-bit one goes through the unpacked buffer.
    std::uint8_t* indexes = to == TPixelFormat::pf8bit ? d : out.data();
    for (int x = 0; x < width; ++x, s += 3) {
      const std::int32_t key = ColourKey(s[2], s[1], s[0]);
      if (key != lastKey) {
        lastKey = key;
        lastFound = hash.GetIndex(key);
      }
      if (lastFound >= 0) indexes[x] = static_cast<std::uint8_t>(lastFound);
    }
    if (to == TPixelFormat::pf4bit) platform::PackIndexes(out.data(), Dst.Width(), to, d);
  }
}

void ConvertKeepingPalette(const TBitmap& SrcIn, TBitmap& Dst, TPixelFormat Format) {
  const SourceView view(SrcIn, Dst);
  const TBitmap& Src = *view;
  int n = 0, bits = 0;
  switch (Format) {
    case TPixelFormat::pf1bit: n = 2; bits = 1; break;
    case TPixelFormat::pf4bit: n = 16; bits = 4; break;
    case TPixelFormat::pf8bit: n = 256; bits = 8; break;
    default:
      // A format that is not paletted gets a plain copy and a format change.
      CopyBitmap(Src, Dst);
      Dst.SetPixelFormat(Format);
      return;
  }
  TRGBQuadTable quads;
  ReadColourTable(Src, 0, TableEntries(Src.PixelFormat()), quads);
  TColor palette[256];
  // Only the first n entries are kept, so going from 8-bit to 4-bit keeps entries 0..15.
  for (int i = 0; i < n; ++i) {
    const TRGBQuad& q = quads[static_cast<std::size_t>(i)];
    palette[i] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  Recreate(Dst, Format, Src.Width(), Src.Height());
  Dst.SetPalette(palette, n);
  Dst.Draw(Src);
  // Does nothing unless the source and target formats form one of the pairs RemapExactColours
  // handles.
  RemapExactColours(Src, Dst, quads, bits, n);
}

}  // namespace orvane::colour
