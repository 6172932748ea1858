// Turning any bitmap into a paletted one of 1, 4 or 8 bits: cropping,
// nearest-colour search, quantizing conversion, the two-colour brightness
// split, exact-colour remapping and depth changes that keep the table.
#pragma once

#include "colour/colour_table.h"
#include "platform/bitmap.h"

namespace orvane::colour {

using platform::TPixelFormat;

// Crops in place to the inclusive rectangle (X1, Y1)-(X2, Y2); what lies
// outside the old bitmap takes Colour. Needs X1 < X2, Y1 < Y2, X1 < width
// and Y1 < height, otherwise nothing happens.
void CropBitmap(TBitmap& B, int X1, int Y1, int X2, int Y2, TColor Colour);

// Nearest of the first 2^(s+1) colours of Table to C, written to R; the
// result is the distance rounded (halves to even), 0 for an exact match.
// R keeps its value when no entry is nearer than 442.
int NearestColour(TColor C, TColor& R, const TColourMap& Table, int s);

// Quantizes Src into a paletted Dst of Format (pf1bit, pf4bit or pf8bit).
// A source with fewer bits per pixel than Format only changes Dst's format.
void ConvertToPaletted(const TBitmap& Src, TBitmap& Dst, TPixelFormat Format);

// Two colours split by the average brightness of a 1-, 4- or 8-bit source.
void ConvertTo1Bit(const TBitmap& Src, TBitmap& Dst);

// Every Dst pixel whose Src colour is exactly one of Quads[0..Count-1] takes
// the lowest index of that colour. Works for pf8bit->pf4bit and
// pf24bit->pf4bit/pf8bit; other pairs are left alone.
void RemapExactColours(const TBitmap& Src, TBitmap& Dst, const TRGBQuadTable& Quads, int Bits,
                       int Count);

// Changes the depth keeping Src's colour table (paletted formats), or copies
// and lets the platform change the format (any other format).
void ConvertKeepingPalette(const TBitmap& Src, TBitmap& Dst, TPixelFormat Format);

}  // namespace orvane::colour
