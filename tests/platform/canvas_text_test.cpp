// Fonts and text on the canvas: face choice, fallback, cells, decorations,
// word-wrapped blocks and text from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"

namespace orvane::platform {
namespace {

// The face name's UTF-16 units are copied into lfFaceName; all other fields keep TLogFont's
// defaults. A negative height asks for that character height and a positive one for that cell
// height, as the tests below check.
TLogFont Font(std::u16string_view name, std::int32_t height, bool bold = false, bool italic = false) {
  TLogFont lf;
  lf.lfHeight = height;
  lf.lfWeight = bold ? kWeightBold : kWeightNormal;
  lf.lfItalic = italic ? 1 : 0;
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  return lf;
}

// White background (index 0), black ink (1), grey (2) for brushes.
TBitmap Sheet(int w, int h) {
  // Nothing is filled, so the tests rely on a new bitmap reading index 0, white, everywhere.
  TBitmap b(w, h, TPixelFormat::pf8bit);
  const TColor palette[3] = {0xFFFFFF, 0x000000, 0x808080};
  b.SetPalette(palette, 3);
  return b;
}

struct Box {
  // The sentinels make the first matching pixel set all four bounds. With no match, count stays 0
  // and the box stays inverted.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The result is the bounding box and count of the pixels with the given index; index 1 is the
// black ink.
Box InkBox(const TBitmap& b, unsigned index = 1) {
  Box box;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.PixelIndex(x, y) == index) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
  return box;
}

TEST(Fonts, ArialIsAMetricCompatibleFaceAndStylesPickRealFaces) {
  // FindFace returns a reference, so comparing addresses tells whether two requests got the same
  // face.
  const auto& regular = fonts::FindFace(u"Arial", false, false);
  const auto& bold = fonts::FindFace(u"Arial", true, false);
  const auto& italic = fonts::FindFace(u"Arial", false, true);
  EXPECT_NE(&regular, &bold);
  EXPECT_NE(&regular, &italic);
  for (const auto* face : {&regular, &bold, &italic}) {
    // None of the three is emboldened or slanted: the family has real bold and italic faces.
    EXPECT_FALSE(fonts::InfoOf(*face).emboldened);
    EXPECT_FALSE(fonts::InfoOf(*face).slanted);
  }
  // The metric-compatible face has the Windows cell of its model.
  EXPECT_EQ(fonts::InfoOf(regular).unitsPerEm, 2048);
  EXPECT_EQ(fonts::InfoOf(regular).winAscent, 1854);
  EXPECT_EQ(fonts::InfoOf(regular).winDescent, 434);
  // A height of -16 asks for 16-pixel characters. (1854 + 434) / 2048 of 16 is about 17.9 and 1854
  // / 2048 of it about 14.5, which the handle reports as 18 and 15.
  EXPECT_EQ(TFontHandle(Font(u"Arial", -16)).Metrics().tmHeight, 18);
  EXPECT_EQ(TFontHandle(Font(u"Arial", -16)).Metrics().tmAscent, 15);
  // A positive height is the cell.
  EXPECT_EQ(TFontHandle(Font(u"Arial", 30)).Metrics().tmHeight, 30);
  // Bold glyphs are wider.
  EXPECT_GT(TFontHandle(Font(u"Arial", -40, true)).Extent(u"mmmm"), TFontHandle(Font(u"Arial", -40)).Extent(u"mmmm"));
  // The same request finds the same face again.
  EXPECT_EQ(&fonts::FindFace(u"Arial", true, false), &bold);
}

TEST(Fonts, MissingStylesAreSynthesised) {
  // This family comes with a regular face only.
  const auto& bold = fonts::FindFace(u"DejaVu Math TeX Gyre", true, false);
  const auto& italic = fonts::FindFace(u"DejaVu Math TeX Gyre", false, true);
  EXPECT_TRUE(fonts::InfoOf(bold).emboldened);
  EXPECT_TRUE(fonts::InfoOf(italic).slanted);
  const TFontHandle regularFont(Font(u"DejaVu Math TeX Gyre", -24)), boldFont(Font(u"DejaVu Math TeX Gyre", -24, true));
  // A tall cell: the face is made for stacked formulas.
  const int h = boldFont.Metrics().tmHeight + 4;
  TBitmap plain = Sheet(80, h), thick = Sheet(80, h);
  TCanvas a{TBitmapView(plain)}, b{TBitmapView(thick)};
  // A clear brush leaves no cell background, so only glyph ink, index 1, is counted.
  a.Brush.Style = b.Brush.Style = TBrushStyle::bsClear;
  a.SelectFont(&regularFont, 0);
  b.SelectFont(&boldFont, 0);
  a.TextOut(2, 2, u"lll");
  b.TextOut(2, 2, u"lll");
  // A synthesised bold must put down more ink than the regular face for the same text.
  EXPECT_GT(InkBox(thick).count, InkBox(plain).count);
}

TEST(Fonts, DefaultHeightIsSixteenPixelCharacters) {
  // A height of 0 gives the same cell and the same advances as -16.
  EXPECT_EQ(TFontHandle(Font(u"Arial", 0)).Metrics().tmHeight, TFontHandle(Font(u"Arial", -16)).Metrics().tmHeight);
  EXPECT_EQ(TFontHandle(Font(u"Arial", 0)).Extent(u"Hello"), TFontHandle(Font(u"Arial", -16)).Extent(u"Hello"));
  // Absurd sizes are bounded rather than allocated.
  EXPECT_EQ(TFontHandle(Font(u"Arial", INT32_MIN)).Metrics().tmHeight,
            TFontHandle(Font(u"Arial", -kMaxCharacterHeight)).Metrics().tmHeight);
}

TEST(Fonts, MissingCharactersFallBackAndSurrogatePairsAreOneCharacter) {
  const TFontHandle font(Font(u"Arial", -20));
  // Face() is the face the handle resolved for the request "Arial".
  const auto& liberation = font.Face();
  // A snowman is not in the metric-compatible face but is elsewhere.
  const auto& other = fonts::FaceFor(liberation, U'\u2603');
  EXPECT_NE(&other, &liberation);
  EXPECT_EQ(&fonts::FaceFor(liberation, U'A'), &liberation);
  EXPECT_GT(font.Extent(u"\u2603"), 0);
  // U+1D400 as a surrogate pair measures as one character, not two halves.
  const std::u16string pair = u"\xD835\xDC00";
  // The pair's Extent equals one advance of U+1D400 at the handle's size, taken in the face
  // FaceFor picks for it.
  EXPECT_EQ(font.Extent(pair), fonts::Advance(fonts::FaceFor(liberation, U'\U0001D400'), U'\U0001D400',
                                             font.GlyphStyle().em64));
  EXPECT_EQ(DecodeUtf16(pair), std::u32string(U"\U0001D400"));
  // An unpaired surrogate, high at the end or low at the start, becomes one U+FFFD and the next
  // character is kept.
  EXPECT_EQ(DecodeUtf16(u"a\xD835"), std::u32string(U"a\uFFFD"));
  EXPECT_EQ(DecodeUtf16(u"\xDC00z"), std::u32string(U"\uFFFDz"));
  TBitmap b = Sheet(60, 30);
  TCanvas c{TBitmapView(b)};
  c.SelectFont(&font, 0);
  // The string holds a valid pair, an unpaired high surrogate, a space and a fallback character;
  // the test checks only that ink appears.
  c.TextOut(2, 2, u"\xD835\xDC00\xD835 \u2603");  // drawn without harm
  EXPECT_GT(InkBox(b).count, 10);
}

TEST(CanvasText, CellsAreBackedWithASolidBrushOnly) {
  const TFontHandle font(Font(u"Arial", -16));
  // The text's cell is w wide, from the advances, and h tall, from the font's cell height.
  const int w = font.Extent(u"Hi there"), h = font.Metrics().tmHeight;
  for (const TBrushStyle style : {TBrushStyle::bsSolid, TBrushStyle::bsClear, TBrushStyle::bsCross}) {
    TBitmap b = Sheet(100, 40);
    TCanvas c{TBitmapView(b)};
    c.Brush = {0x808080, style};
    c.SelectFont(&font, 0);
    c.TextOut(5, 7, u"Hi there");
    const Box grey = InkBox(b, 2), ink = InkBox(b, 1);
    if (style == TBrushStyle::bsSolid) {
      // With a solid brush, every pixel of the w x h cell at (5,7) is either grey background or
      // ink, and none outside it.
      EXPECT_EQ(grey.count + ink.count, w * h);
      EXPECT_EQ(std::min(grey.left, ink.left), 5);
      EXPECT_EQ(std::max(grey.right, ink.right), 5 + w - 1);
      EXPECT_EQ(std::min(grey.top, ink.top), 7);
      EXPECT_EQ(std::max(grey.bottom, ink.bottom), 7 + h - 1);
    } else {
      // A clear or hatched brush puts no grey at all behind the text.
      EXPECT_EQ(grey.count, 0) << static_cast<int>(style);
    }
    EXPECT_GT(ink.count, 30);
    // Whatever the brush, the ink stays within the cell's rows.
    EXPECT_GE(ink.top, 7);
    EXPECT_LE(ink.bottom, 7 + h - 1);
  }
}

TEST(CanvasText, UnderlineAndStrikeOutFollowTheFace) {
  const TFontHandle plain(Font(u"Arial", -20));
  TLogFont under = Font(u"Arial", -20), strike = Font(u"Arial", -20);
  under.lfUnderline = 1;
  strike.lfStrikeOut = 1;
  const TFontHandle underFont(under), strikeFont(strike);
  const int ascent = plain.Metrics().tmAscent, w = plain.Extent(u"ooo");
  // Rows that the stroke covers across the whole text.
  const auto fullRows = [&](const TFontHandle& f) {
    TBitmap b = Sheet(60, 30);
    TCanvas c{TBitmapView(b)};
    c.SelectFont(&f, 0);
    c.TextOut(0, 0, u"ooo");
    std::vector<int> rows;
    for (int y = 0; y < 30; ++y) {
      int n = 0;
      for (int x = 0; x < w; ++x) n += b.PixelIndex(x, y) == 1;
      if (n == w) rows.push_back(y);
    }
    return rows;
  };
  EXPECT_TRUE(fullRows(plain).empty());
  // The underline lies below the baseline within the cell, about where the
  // face puts it; the strike-out crosses the small letters above it.
  const auto& info = plain.Info();
  // underlinePosition is measured up from the baseline in the face's units. Scaled to pixels and
  // taken from the ascent, it gives the row the underline is centred on.
  const double underCentre = ascent - info.underlinePosition * plain.Scale();
  const std::vector<int> underRows = fullRows(underFont), strikeRows = fullRows(strikeFont);
  ASSERT_FALSE(underRows.empty());
  ASSERT_FALSE(strikeRows.empty());
  for (const int y : underRows) {
    EXPECT_GE(y, ascent);
    EXPECT_LT(y, plain.Metrics().tmHeight);
    // y + 0.5 is the middle of row y, and it must lie within 1.5 pixels of that centre.
    EXPECT_LE(std::abs(y + 0.5 - underCentre), 1.5);
  }
  // The strike-out band starts at strikeoutPosition above the baseline and is strikeoutSize thick.
  // The rows are checked against it with one pixel of slack each way.
  const double strikeTop = ascent - info.strikeoutPosition * plain.Scale();
  for (const int y : strikeRows) {
    EXPECT_LT(y, ascent);
    EXPECT_GE(y, static_cast<int>(strikeTop) - 1);
    EXPECT_LE(y, static_cast<int>(strikeTop + info.strikeoutSize * plain.Scale()) + 1);
  }
}

TEST(CanvasText, WordWrappedBlocks) {
  const TFontHandle font(Font(u"Arial", -16));
  const int h = font.Metrics().tmHeight;
  const std::u16string text = u"one two three four five six seven eight nine ten";
  struct Case {
    unsigned format;
    const char* name;
  };
  for (const Case k : {Case{TCanvas::kTextWordBreak, "left"}, Case{TCanvas::kTextWordBreak | TCanvas::kTextCentre, "centre"},
                       Case{TCanvas::kTextWordBreak | TCanvas::kTextRight, "right"}}) {
    TBitmap b = Sheet(200, 120);
    TCanvas c{TBitmapView(b)};
    c.SelectFont(&font, 0);
    // The rectangle is 100 pixels wide and four lines tall, too narrow for the ten words on one
    // line.
    c.DrawTextRect({50, 10, 150, 10 + 4 * h}, text, k.format);
    const Box ink = InkBox(b);
    EXPECT_GE(ink.left, 50) << k.name;
    EXPECT_LE(ink.right, 149) << k.name;
    EXPECT_GE(ink.top, 10) << k.name;
    // Ink below 10 + 2h means at least three lines were drawn.
    EXPECT_GT(ink.bottom, 10 + 2 * h) << k.name << ": broken into several lines";
    EXPECT_LE(ink.bottom, 10 + 4 * h - 1) << k.name << ": clipped to the rectangle";
  }
  // Without clipping the block runs on below a rectangle of no height.
  TBitmap open = Sheet(200, 120);
  TCanvas co{TBitmapView(open)};
  co.SelectFont(&font, 0);
  // The rectangle has no height, so with kTextNoClip every line shows below it.
  co.DrawTextRect({50, 10, 150, 10}, text, TCanvas::kTextWordBreak | TCanvas::kTextNoClip);
  EXPECT_GT(InkBox(open).bottom, 10 + 2 * h);
  // A word longer than the line keeps its own line whole.
  TBitmap longWord = Sheet(200, 60);
  TCanvas cl{TBitmapView(longWord)};
  cl.SelectFont(&font, 0);
  // "extraordinarily" is wider than 30 pixels, yet it stays on the second line, between "a" and
  // "b". Ink ends in the third line, below 2h and above 3h.
  cl.DrawTextRect({0, 0, 30, 60}, u"a extraordinarily b", TCanvas::kTextWordBreak | TCanvas::kTextNoClip);
  const Box lw = InkBox(longWord);
  EXPECT_GT(lw.right, 30);
  EXPECT_GE(lw.bottom, 2 * h);
  EXPECT_LT(lw.bottom, 3 * h);
  // Without word breaking only line breaks start lines.
  TBitmap lines = Sheet(200, 60);
  TCanvas cb{TBitmapView(lines)};
  cb.SelectFont(&font, 0);
  // Only the \r\n starts a new line, so "one two" overruns the 30 pixels. Ink ends within the
  // second line.
  cb.DrawTextRect({0, 0, 30, 60}, u"one two\r\nthree", TCanvas::kTextNoClip);
  EXPECT_LT(InkBox(lines).bottom, 2 * h);
  EXPECT_GE(InkBox(lines).bottom, h);
}

TEST(CanvasText, SmoothedGlyphsBlendOnTrueColour) {
  TLogFont lf = Font(u"Arial", -20);
  lf.lfQuality = kAntialiasedQuality;
  const TFontHandle font(lf);
  TBitmap b(80, 30, TPixelFormat::pf24bit);
  TCanvas c{TBitmapView(b)};
  c.Brush = {0xFFFFFF, TBrushStyle::bsSolid};
  c.FillRect({0, 0, 80, 30});
  // The second argument is the text colour, here red.
  c.SelectFont(&font, 0x0000FF);
  c.TextOut(2, 2, u"Sow");
  int red = 0, blended = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const TColor p = c.Pixel(x, y);
      if (p == 0x0000FF) ++red;
      else if (p != 0xFFFFFF) {
        ++blended;
        // Blending red ink onto white keeps the red channel at 255 and lowers green and blue
        // together.
        EXPECT_EQ(RedOf(p), 255) << "only green and blue fade towards the ink";
        EXPECT_EQ(GreenOf(p), BlueOf(p));
      }
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(blended, 10);
}

TEST(CanvasText, SeparateCanvasesDrawTextOnSeveralThreadsAtOnce) {
  const auto draw = [](int seed) {
    TBitmap b = Sheet(160, 60);
    TCanvas c{TBitmapView(b)};
    // The seed picks the face, a height from 12 to 18, bold when divisible by 3 and italic when
    // divisible by 5. The escapement is one of 0, 150, 300 or 450.
    TLogFont lf = Font(seed % 2 ? u"Arial" : u"DejaVu Sans", -(12 + seed % 7), seed % 3 == 0, seed % 5 == 0);
    lf.lfEscapement = (seed % 4) * 150;
    const TFontHandle font(lf);
    c.SelectFont(&font, 0);
    c.TextOut(5, 30, u"Threads \u2603 draw 12345");
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 60; ++y) pixels.insert(pixels.end(), b.ScanLine(y), b.ScanLine(y) + 160);
    return pixels;
  };
  std::vector<std::vector<std::uint8_t>> alone;
  // Drawn one after another on this thread, these eight pictures are the reference.
  for (int i = 0; i < 8; ++i) alone.push_back(draw(i));
  std::vector<std::vector<std::uint8_t>> together(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (int i = t; i < 8; i += 4) together[static_cast<std::size_t>(i)] = draw(i);
    });
  for (auto& t : threads) t.join();
  // Drawing on several threads at once must give pixel for pixel the same pictures as drawing
  // alone.
  EXPECT_EQ(together, alone);
}

}  // namespace
}  // namespace orvane::platform
