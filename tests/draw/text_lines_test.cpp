// Line splitting, measuring and the placement of lines: justified against
// the widest line and turned by the font's angle, checked against the
// font's own line height.
#include "draw/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/font.h"

namespace orvane::draw {
namespace {

using platform::TBitmap;
using platform::TBitmapView;
using platform::TCanvas;
using platform::TPixelFormat;

// Copies the items out of a TWideStringList filled by SplitTextLines into a vector, so whole
// results compare with EXPECT_EQ and print when they differ.
std::vector<std::u16string> Split(std::u16string_view text) {
  TWideStringList list;
  SplitTextLines(text, list);
  std::vector<std::u16string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i));
  return out;
}

// A \r\n or \n\r pair counts as one break, while a repeated character counts as two. A single
// break that is the very last character adds no line: "AB\r" gives one line, but "AB\r\n" gives
// "AB" and an empty line.
TEST(TextLines, SplitsAtBreaksButNeverAtTheLastCharacter) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  const std::vector<Case> cases = {
      {u"", {}},
      {u"A", {u"A"}},
      {u"AB\r\n", {u"AB", u""}},
      {u"AB\n\r", {u"AB", u""}},
      {u"AB\r", {u"AB"}},
      {u"AB\n", {u"AB"}},
      {u"\r", {}},
      {u"\n", {}},
      {u"\r\n", {u"", u""}},
      {u"\n\r", {u"", u""}},
      {u"\r\r", {u"", u""}},
      {u"\n\n", {u"", u""}},
      {u"A\r\nBB", {u"A", u"BB"}},
      {u"A\rB\nC", {u"A", u"B", u"C"}},
      {u"A\r\n\r\nB", {u"A", u"", u"B"}},
      {u"A\r\r\nB", {u"A", u"", u"B"}},
      {u"\r\nA", {u"", u"A"}},
      {u"A\n\nB\r", {u"A", u"", u"B"}},
      {u"AB\r\n\r\n", {u"AB", u"", u""}},
  };
  for (const Case& k : cases) {
    std::string shown;
    // Spells out \r and \n so a failing case prints readably; other characters are narrowed to
    // char, which suits the ASCII texts here.
    for (const char16_t c : k.text) shown += c == u'\r' ? "\\r" : c == u'\n' ? "\\n" : std::string(1, static_cast<char>(c));
    EXPECT_EQ(Split(k.text), k.lines) << shown;
  }
}

// Escapement and orientation both take the angle in tenths of a degree, so 900 is a quarter turn.
// The height is passed as given: -16 is read below as 16 pixels per em.
platform::TLogFont Arial(std::int32_t height, std::int32_t tenths = 0) {
  platform::TLogFont lf;
  lf.lfHeight = height;
  lf.lfEscapement = lf.lfOrientation = tenths;
  lf.lfWeight = platform::kWeightNormal;
  std::u16string_view name = u"Arial";
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  return lf;
}

// Index 1 is black, which is what Ink counts as drawn.
TBitmap White(int w, int h) {
  TBitmap b(w, h, TPixelFormat::pf8bit);
  const platform::TColor palette[2] = {0xFFFFFF, 0x000000};
  b.SetPalette(palette, 2);
  return b;
}

// Walks a's size only, so both bitmaps must be the same size, as every caller here makes them.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelIndex(x, y) != b.PixelIndex(x, y)) return false;
  return true;
}

// Counting drawn pixels keeps two untouched bitmaps from passing SamePixels by being equally
// blank.
int Ink(const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.PixelIndex(x, y) == 1;
  return n;
}

TEST(TextLines, MeasuresLinesInTheFontsOwnLineHeight) {
  const platform::TFontHandle font(Arial(-16));
  const platform::fonts::TFaceInfo& info = font.Info();
  // The cell from the face's Windows metrics at 16 pixels per em.
  const double cell = (info.winAscent + info.winDescent) * 16.0 / info.unitsPerEm;
  // TextLines steps down by this height, so it must be the rounded-up cell, and ascent plus
  // descent must fill it exactly.
  const int h = font.Metrics().tmHeight;
  EXPECT_EQ(h, static_cast<int>(std::ceil(cell)));
  EXPECT_EQ(font.Metrics().tmAscent + font.Metrics().tmDescent, h);

  TBitmap empty;
  // The final argument to TextLines below is false, so it only measures, and an empty bitmap is
  // enough.
  TCanvas canvas{TBitmapView(empty)};
  canvas.SelectFont(&font, 0);
  struct Case {
    std::u16string text;
    int width, height;
  };
  // The width is the widest line's extent and the height is one h per line, under the same break
  // rule as Split. "\r" splits into no lines, so it measures 0 by 0.
  const std::vector<Case> cases = {
      {u"AB\r\n", font.Extent(u"AB"), 2 * h},
      {u"AB\r", font.Extent(u"AB"), h},
      {u"\r", 0, 0},
      {u"A\r\nBBB\r\nCC", font.Extent(u"BBB"), 3 * h},
  };
  for (const Case& k : cases) {
    std::int32_t w = -1, hh = -1;
    TextLines(canvas, k.text, 0, 0, TLineAlignment::Left, false, w, hh);
    EXPECT_EQ(w, k.width);
    EXPECT_EQ(hh, k.height);
  }
  std::int32_t w = -7, hh = -7;
  TextLines(canvas, u"", 0, 0, TLineAlignment::Left, false, w, hh);
  EXPECT_EQ(w, -7) << "an empty text leaves the results alone";
  // Checks that wider text measures wider, so the widest-line case cannot pass by accident.
  EXPECT_GT(font.Extent(u"BB"), font.Extent(u"B"));
}

TEST(TextLines, JustifiesAgainstTheWidestLineAndTurnsTheBlock) {
  struct Case {
    const char* name;
    std::int32_t tenths;
    TLineAlignment justify;
  };
  const std::vector<Case> cases = {
      {"left", 0, TLineAlignment::Left},
      {"centre", 0, TLineAlignment::Centre},
      {"right", 0, TLineAlignment::Right},
      {"turned 90, left", 900, TLineAlignment::Left},
      {"turned 90, right", 900, TLineAlignment::Right},
  };
  for (const Case& k : cases) {
    const platform::TFontHandle font(Arial(-16, k.tenths));
    const int h = font.Metrics().tmHeight;
    const int wa = font.Extent(u"A"), wb = font.Extent(u"BBBB");
    // Offset of the short line "A" against "BBBB". With extents of 11 and 44, centre gives
    // (44-11)/2 = 16 by integer division and right gives 33.
    const int f = k.justify == TLineAlignment::Centre ? (wb - wa) / 2
                  : k.justify == TLineAlignment::Right ? wb - wa
                                                             : 0;
    TBitmap laid = White(120, 120), expected = White(120, 120);
    TCanvas c1{TBitmapView(laid)}, c2{TBitmapView(expected)};
    // A clear brush draws glyph ink only, with no background box, so both canvases get just the
    // text.
    c1.Brush.Style = c2.Brush.Style = platform::TBrushStyle::bsClear;
    c1.SelectFont(&font, 0);
    c2.SelectFont(&font, 0);
    std::int32_t w = 0, hh = 0;
    TextLines(c1, u"A\r\nBBBB", 40, 80, k.justify, true, w, hh);
    EXPECT_EQ(w, wb) << k.name;
    EXPECT_EQ(hh, 2 * h) << k.name;
    if (k.tenths == 0) {
      c2.TextOut(40 + f, 80, u"A");
      c2.TextOut(40, 80 + h, u"BBBB");
    } else {  // a quarter turn: down the block is to the right, along it is up
      // Along the line is up, so the justify offset is subtracted from y, and the next line moves
      // h to the right.
      c2.TextOut(40, 80 - f, u"A");
      c2.TextOut(40 + h, 80, u"BBBB");
    }
    // Requiring real ink means the pixel comparison is made against drawn text.
    EXPECT_GT(Ink(laid), 20) << k.name;
    EXPECT_TRUE(SamePixels(laid, expected)) << k.name;
  }
}

TEST(TextLines, QuarterTurnRunsUpwards) {
  const platform::TFontHandle flat(Arial(-16)), turned(Arial(-16, 900));
  TBitmap b = White(60, 120);
  TCanvas c{TBitmapView(b)};
  c.SelectFont(&turned, 0);
  // Confirms that a 900 escapement draws upward from the reference point, which the turned
  // expectations above rely on.
  c.TextOut(10, 100, u"IIIIIIII");
  // The ink lies above the reference point, within one cell to its right.
  int minY = 999, maxY = -1, minX = 999, maxX = -1;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 60; ++x)
      if (b.PixelIndex(x, y) == 1) minY = std::min(minY, y), maxY = std::max(maxY, y), minX = std::min(minX, x), maxX = std::max(maxX, x);
  EXPECT_LE(maxY, 100);
  // The unturned extent bounds the run's length, with one pixel of slack for rounding.
  EXPECT_GE(minY, 100 - flat.Extent(u"IIIIIIII") - 1);
  EXPECT_GE(minX, 10);
  EXPECT_LT(maxX, 10 + flat.Metrics().tmHeight);
}

}  // namespace
}  // namespace orvane::draw
