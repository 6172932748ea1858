// The canvas conventions, checked pixel by pixel on small bitmaps.
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace orvane::platform {
namespace {

// Index 0 black, 1 white, 2 red, 3 green, 4 blue, 5 grey, 6 yellow, 7 cyan.
const std::vector<TColor> kPalette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x00FFFF, 0xFFFF00};
// Colours keep red in the low byte and blue in the high byte, so these constants are exactly
// palette entries 2, 3, 4 and 5, and drawing with them writes those indices.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kGrey = 0x808080;

// Every pixel is set to the background index, so each test starts from a known picture. In the
// expected pictures, the pen's default colour shows as index 0 and white as the usual background
// 1.
TBitmap Paletted(int w, int h, TPixelFormat pf = TPixelFormat::pf8bit, unsigned background = 1) {
  TBitmap b(w, h, pf);
  // 1 << BitsPerPixel(pf) is how many indices the format can hold. For pf1bit that is 2, so only
  // black and white are set; 4-bit and 8-bit bitmaps get all 8 entries.
  b.SetPalette(kPalette.data(), std::min<int>(static_cast<int>(kPalette.size()), 1 << BitsPerPixel(pf)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixelIndex(x, y, background);
  return b;
}

// The bitmap as text, one character per pixel: its palette index.
std::vector<std::string> Picture(const TBitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    // '0' + index is a digit only for indices below 10, which every palette in these tests keeps.
    for (int x = 0; x < b.Width(); ++x) row += static_cast<char>('0' + b.PixelIndex(x, y));
    rows.push_back(row);
  }
  return rows;
}

// The comparison yields 0 or 1 and is added straight into the count.
int CountIndex(const TBitmap& b, unsigned index) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.PixelIndex(x, y) == index;
  return n;
}

// Each draw function gets a canvas over a fresh white 8 x 6 bitmap; name is printed when its
// picture differs.
struct DrawCase {
  const char* name;
  std::function<void(TCanvas&)> draw;
  std::vector<std::string> expected;  // 8 x 6 picture
};

// In the expected rows, top to bottom, 0 is the pen, 1 the white background and 2 the red brush.
TEST(Canvas, SmallFiguresFollowThePlatformConventions) {
  const std::vector<DrawCase> cases = {
      {"rectangle covers 0..x2-1 and 0..y2-1",
       [](TCanvas& c) {
         c.Brush.Style = TBrushStyle::bsClear;
         // The outline covers columns 0..4 and rows 0..3: the right and bottom coordinates
         // themselves stay unpainted.
         c.Rectangle(0, 0, 5, 4);
       },
       {"00000111", "01110111", "01110111", "00000111", "11111111", "11111111"}},
      {"corners in any order",
       [](TCanvas& c) {
         c.Brush.Style = TBrushStyle::bsClear;
         // Swapped corners are normalised first, giving the same picture as (0, 0, 5, 4).
         c.Rectangle(5, 4, 0, 0);
       },
       {"00000111", "01110111", "01110111", "00000111", "11111111", "11111111"}},
      {"solid brush fills inside the outline",
       [](TCanvas& c) {
         c.Brush = {kRed, TBrushStyle::bsSolid};
         // The outline covers columns 1..5 and rows 1..4, and the brush fills only what lies
         // inside it: columns 2..4, rows 2..3.
         c.Rectangle(1, 1, 6, 5);
       },
       {"11111111", "10000011", "10222011", "10222011", "10000011", "11111111"}},
      {"clear pen leaves the brush alone, right and bottom still outside",
       [](TCanvas& c) {
         c.Pen.Style = TPenStyle::psClear;
         c.Brush = {kRed, TBrushStyle::bsSolid};
         // Without an outline, the brush alone covers columns 1..5 and rows 1..4; column 6 and row
         // 5 stay outside as before.
         c.Rectangle(1, 1, 6, 5);
       },
       {"11111111", "12222211", "12222211", "12222211", "12222211", "11111111"}},
      {"LineTo leaves its end point",
       [](TCanvas& c) {
         c.MoveTo(0, 0);
         // Columns 0..4 are painted; (5, 0) is not.
         c.LineTo(5, 0);
       },
       {"00000111", "11111111", "11111111", "11111111", "11111111", "11111111"}},
      {"diagonal and backwards lines",
       [](TCanvas& c) {
         c.MoveTo(0, 0);
         // The diagonal paints (0,0) to (3,3). The upward line from (7,5) paints rows 5 down to 2
         // and leaves (7,1), its end point.
         c.LineTo(4, 4);
         c.MoveTo(7, 5);
         c.LineTo(7, 1);
       },
       {"01111111", "10111111", "11011110", "11101110", "11111110", "11111110"}},
      {"LineTo to its own start draws nothing",
       [](TCanvas& c) {
         c.MoveTo(3, 3);
         // A zero-length line paints not even its start pixel.
         c.LineTo(3, 3);
       },
       {"11111111", "11111111", "11111111", "11111111", "11111111", "11111111"}},
      {"wide pens are solid, centred and as wide as asked",
       [](TCanvas& c) {
         // Width 3 overrides the dot style: three solid rows, 1..3, around row 2. The line reaches
         // one pixel past both ends, columns 1 to 6.
         c.Pen = {kRed, 3, TPenStyle::psDot};
         c.MoveTo(2, 2);
         c.LineTo(5, 2);
       },
       {"11111111", "12222221", "12222221", "12222221", "11111111", "11111111"}},
      {"an even width takes the path's row and the one above",
       [](TCanvas& c) {
         // The two rows are 1 and 2. The columns run from 0 to 6: one extra on the left, none past
         // the end point.
         c.Pen = {kRed, 2, TPenStyle::psSolid};
         c.MoveTo(1, 2);
         c.LineTo(6, 2);
       },
       {"11111111", "22222221", "22222221", "11111111", "11111111", "11111111"}},
      {"polygon outline joins the last point to the first",
       [](TCanvas& c) {
         c.Brush.Style = TBrushStyle::bsClear;
         const TPoint p[] = {{0, 0}, {4, 0}, {4, 4}};
         // The closing edge from (4,4) back to (0,0) appears as the diagonal, and (4,4) itself is
         // painted as that edge's start.
         c.Polygon(p);
       },
       {"00000111", "10110111", "11010111", "11100111", "11110111", "11111111"}},
      {"clipped to the bitmap",
       [](TCanvas& c) {
         c.Brush = {kRed, TBrushStyle::bsSolid};
         // The outline's right and bottom edges fall on column 2 and row 2. Everything left of and
         // above them is clipped, leaving a 2 x 2 red corner.
         c.Rectangle(-5, -5, 3, 3);
       },
       {"22011111", "22011111", "00011111", "11111111", "11111111", "11111111"}},
  };
  for (const DrawCase& k : cases) {
    // A new bitmap for each case keeps one case's pixels out of the next.
    TBitmap b = Paletted(8, 6);
    TCanvas canvas{TBitmapView(b)};
    k.draw(canvas);
    EXPECT_EQ(Picture(b), k.expected) << k.name;
  }
}

TEST(Canvas, PenStylesDashOnlyOneWidePens) {
  struct StyleCase {
    TPenStyle style;
    std::string expected;  // pixels 0..29 of a line to (40, 0)
  };
  const std::vector<StyleCase> cases = {
      {TPenStyle::psSolid, std::string(30, '0')},
      {TPenStyle::psDash, std::string(18, '0') + std::string(6, '1') + std::string(6, '0')},
      {TPenStyle::psDot, "000111000111000111000111000111"},
      {TPenStyle::psDashDot, "000000000111111000111111000000"},
      {TPenStyle::psDashDotDot, "000000000111000111000111000000"},
      {TPenStyle::psClear, std::string(30, '1')},
  };
  for (const StyleCase& k : cases) {
    // The line ends at x = 40, beyond the 30-pixel row, so no end point falls among the pixels
    // checked. The pattern is read from its start at x = 0.
    TBitmap b = Paletted(30, 1);
    TCanvas canvas{TBitmapView(b)};
    canvas.Pen.Style = k.style;
    canvas.MoveTo(0, 0);
    canvas.LineTo(40, 0);
    // The style's numeric value labels a failure.
    EXPECT_EQ(Picture(b)[0], k.expected) << static_cast<int>(k.style);
  }
}

// Hatch lines repeat every 8 pixels, counted from the bitmap's origin. Each pixel must be the
// brush colour (index 1) exactly on a line and the black background (index 0) everywhere else.
TEST(Canvas, HatchBrushesPaintOnlyTheirLines) {
  struct HatchCase {
    TBrushStyle style;
    std::function<bool(int, int)> onLine;
  };
  const auto horizontal = [](int, int y) { return y % 8 == 7; };
  const auto vertical = [](int x, int) { return x % 8 == 0; };
  // Adding 64 keeps x - y positive before %, since % of a negative number is negative in C++. Here
  // x - y is never below -16.
  const auto forward = [](int x, int y) { return (x - y + 64) % 8 == 0; };
  // The backward diagonal is every x + y one short of a multiple of 8, for example (0,7), (3,4)
  // and (7,0).
  const auto backward = [](int x, int y) { return (x + y) % 8 == 7; };
  const std::vector<HatchCase> cases = {
      {TBrushStyle::bsHorizontal, horizontal},
      {TBrushStyle::bsVertical, vertical},
      {TBrushStyle::bsFDiagonal, forward},
      {TBrushStyle::bsBDiagonal, backward},
      {TBrushStyle::bsCross, [&](int x, int y) { return horizontal(x, y) || vertical(x, y); }},
      {TBrushStyle::bsDiagCross, [&](int x, int y) { return forward(x, y) || backward(x, y); }},
      {TBrushStyle::bsSolid, [](int, int) { return true; }},
      {TBrushStyle::bsClear, [](int, int) { return false; }},
  };
  // The 1-bit and 4-bit formats pack several pixels into a byte, so the same patterns are checked
  // across byte boundaries. White is index 1 even in the two-entry 1-bit palette.
  for (const TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
    for (const HatchCase& k : cases) {
      // 19 x 17 is no multiple of 8, so the last period is cut short at the right and bottom.
      TBitmap b = Paletted(19, 17, pf, 0);
      TCanvas canvas{TBitmapView(b)};
      canvas.Brush = {0xFFFFFF, k.style};
      canvas.FillRect({0, 0, 19, 17});
      // ASSERT_EQ leaves the test at the first wrong pixel, instead of reporting every pixel of a
      // broken pattern.
      for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 19; ++x)
          ASSERT_EQ(b.PixelIndex(x, y), k.onLine(x, y) ? 1u : 0u)
              << "style " << static_cast<int>(k.style) << " bits " << BitsPerPixel(pf) << " at " << x << "," << y;
    }
  }
}

TEST(Canvas, PolygonFillsByTheEvenOddRule) {
  // A five-pointed star drawn in one stroke: the pentagon in its middle is
  // crossed twice and stays empty.
  TBitmap b = Paletted(41, 41);
  TCanvas canvas{TBitmapView(b)};
  // With no outline, only the fill decides each pixel's colour.
  canvas.Pen.Style = TPenStyle::psClear;
  canvas.Brush = {kRed, TBrushStyle::bsSolid};
  // Joining the points in this order draws a pentagram: each edge crosses two others.
  const TPoint star[] = {{20, 0}, {32, 40}, {0, 14}, {40, 14}, {8, 40}};
  canvas.Polygon(star);
  // The centre lies in the middle pentagon, inside two crossings on each side, so it stays white.
  EXPECT_EQ(b.PixelIndex(20, 22), 1u) << "centre";
  EXPECT_EQ(b.PixelIndex(20, 6), 2u) << "top point";
  EXPECT_EQ(b.PixelIndex(4, 15), 2u) << "left point";
  EXPECT_EQ(b.PixelIndex(30, 36), 2u) << "bottom right point";
  EXPECT_EQ(b.PixelIndex(0, 40), 1u) << "outside";

  // A square inside a square, both clockwise: the inner one is a hole.
  TBitmap h = Paletted(12, 12);
  TCanvas c2{TBitmapView(h)};
  c2.Pen.Style = TPenStyle::psClear;
  c2.Brush = {kRed, TBrushStyle::bsSolid};
  // Both loops are one vertex list. The edge from (0,0) to (3,3) runs there and, when the polygon
  // closes, back again, so under even-odd the two passes cancel. Between x = 3 and 7, a row
  // crosses four edges, leaving the inner square empty.
  const TPoint rings[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}};
  c2.Polygon(rings);
  EXPECT_EQ(h.PixelIndex(1, 1), 2u);
  EXPECT_EQ(h.PixelIndex(5, 5), 1u);
  EXPECT_EQ(h.PixelIndex(8, 8), 2u);
}

TEST(Canvas, FloodFillsStopAtTheirColours) {
  // Two regions of white separated by a red wall with one grey pixel in it.
  const auto scene = [] {
    TBitmap b = Paletted(10, 5);
    // Column 4 becomes a red wall. The grey pixel at (4,2) is a gap for border fills only, and the
    // green pixel at (1,1) is an obstacle for surface fills only.
    for (int y = 0; y < 5; ++y) b.SetPixelIndex(4, y, 2);
    b.SetPixelIndex(4, 2, 5);
    b.SetPixelIndex(1, 1, 3);
    return b;
  };
  {  // surface: only white pixels connected to the start, through no wall
    TBitmap b = scene();
    TCanvas c{TBitmapView(b)};
    c.Brush = {kBlue, TBrushStyle::bsSolid};
    c.FloodFill(0, 0, 0xFFFFFF, TFillStyle::fsSurface);
    // The left region has 4 x 5 = 20 pixels; the green one is not white and is skipped, giving 19.
    // The grey pixel is not white either, so the fill stays on the left.
    EXPECT_EQ(CountIndex(b, 4), 4 * 5 - 1);
    EXPECT_EQ(b.PixelIndex(1, 1), 3u);
    EXPECT_EQ(b.PixelIndex(6, 2), 1u);
  }
  {  // border: everything up to the red wall, the green pixel too; the grey
     // gap lets the fill through to the other side
    TBitmap b = scene();
    TCanvas c{TBitmapView(b)};
    c.Brush = {kBlue, TBrushStyle::bsSolid};
    c.FloodFill(0, 0, kRed, TFillStyle::fsBorder);
    // Everything but the red wall is filled: 20 on the left, the grey gap and 25 on the right, 46
    // = 50 - 4.
    EXPECT_EQ(CountIndex(b, 4), 50 - 4);
    EXPECT_EQ(b.PixelIndex(4, 0), 2u);
  }
  {  // a start on a pixel of another colour, a start outside, a clear brush
    TBitmap b = scene();
    TCanvas c{TBitmapView(b)};
    c.Brush = {kBlue, TBrushStyle::bsSolid};
    // (4,0) is red, so the surface fill finds nothing white to start from and the border fill
    // starts on its own border. (-1,0) and (0,5) are outside the 10 x 5 bitmap. The clear brush
    // paints nothing; the picture must come out unchanged.
    c.FloodFill(4, 0, 0xFFFFFF, TFillStyle::fsSurface);
    c.FloodFill(4, 0, kRed, TFillStyle::fsBorder);
    c.FloodFill(-1, 0, 0xFFFFFF, TFillStyle::fsSurface);
    c.FloodFill(0, 5, 0xFFFFFF, TFillStyle::fsSurface);
    c.Brush.Style = TBrushStyle::bsClear;
    c.FloodFill(0, 0, 0xFFFFFF, TFillStyle::fsSurface);
    EXPECT_EQ(Picture(b), Picture(scene()));
  }
  {  // filling with the colour it replaces ends, and a hatch leaves gaps
    TBitmap b = scene();
    TCanvas c{TBitmapView(b)};
    c.Brush = {0xFFFFFF, TBrushStyle::bsSolid};
    // The pixels replaced already have the brush colour. The fill must still finish, and it leaves
    // the picture as it was.
    c.FloodFill(0, 0, 0xFFFFFF, TFillStyle::fsSurface);
    EXPECT_EQ(Picture(b), Picture(scene()));
    c.Brush = {kBlue, TBrushStyle::bsVertical};
    // Only columns where x % 8 == 0 get blue, so in the right region column 8 turns blue and
    // column 7 stays white.
    c.FloodFill(9, 4, 0xFFFFFF, TFillStyle::fsSurface);
    EXPECT_EQ(b.PixelIndex(8, 0), 4u);
    EXPECT_EQ(b.PixelIndex(7, 0), 1u);
  }
}

TEST(Canvas, FloodFillOfAHugeAreaNeedsNoDeepStack) {
  constexpr int kSide = 4000;
  // 4000 x 4000 8-bit pixels come to 16 million, all of them reachable from the start.
  TBitmap b(kSide, kSide, TPixelFormat::pf8bit);
  b.SetPalette(kPalette.data(), static_cast<int>(kPalette.size()));
  // Every other row is wall (index 2) but for one gap at alternating ends,
  // so the area is one path that snakes down the whole bitmap: a recursive
  // fill would go thousands of calls deep.
  for (int y = 0; y < kSide; ++y) {
    // In pf8bit each byte of a scan line is one palette index, so the pattern is written directly.
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < kSide; ++x)
      row[x] = (y % 2 == 1 && !((y / 2) % 2 == 0 ? x == kSide - 1 : x == 0)) ? 2 : 1;
  }
  TCanvas c{TBitmapView(b)};
  c.Brush = {kBlue, TBrushStyle::bsSolid};
  c.FloodFill(0, 0, 0xFFFFFF, TFillStyle::fsSurface);
  std::size_t white = 0;
  for (int y = 0; y < kSide; ++y)
    white += static_cast<std::size_t>(std::count(b.ScanLine(y), b.ScanLine(y) + kSide, std::uint8_t{1}));
  // No white pixel left means the fill followed the whole zigzag.
  EXPECT_EQ(white, 0u);
  // Row 3998 is the last open row; row 3999 is wall with its gap at x = 0, so (5, 3999) stays red.
  EXPECT_EQ(b.PixelIndex(kSide - 1, kSide - 2), 4u);
  EXPECT_EQ(b.PixelIndex(0, 3), 4u);
  EXPECT_EQ(b.PixelIndex(5, kSide - 1), 2u);
}

TEST(Canvas, PixelsReadAndWriteByColour) {
  TBitmap b = Paletted(4, 4);
  TCanvas c{TBitmapView(b)};
  EXPECT_EQ(c.Pixel(0, 0), 0xFFFFFFu);
  // Any coordinate outside the 4 x 4 bitmap reads kInvalidColour, the extreme int values included.
  for (const TPoint p : {TPoint{-1, 0}, TPoint{0, -1}, TPoint{4, 0}, TPoint{0, 4}, TPoint{INT32_MIN, INT32_MAX}})
    EXPECT_EQ(c.Pixel(p.x, p.y), kInvalidColour);
  // On a paletted bitmap the colour is stored as the index of its nearest entry, so reading it
  // back gives that entry's colour.
  c.SetPixel(1, 1, 0x1010F0);  // nearest entry: red
  EXPECT_EQ(c.Pixel(1, 1), kRed);
  c.SetPixel(9, 9, kRed);  // outside: nothing happens

  // A 24-bit bitmap has no palette and keeps the colour exactly.
  TBitmap t(4, 4, TPixelFormat::pf24bit);
  TCanvas tc{TBitmapView(t)};
  tc.SetPixel(2, 3, 0x123456);
  EXPECT_EQ(tc.Pixel(2, 3), 0x123456u);
  tc.Pen.Color = 0x0A0B0C;
  tc.MoveTo(0, 0);
  tc.LineTo(3, 0);
  EXPECT_EQ(tc.Pixel(2, 0), 0x0A0B0Cu);
  // LineTo leaves its end point, and an unpainted pixel of this new 24-bit bitmap reads back as 0.
  EXPECT_EQ(tc.Pixel(3, 0), 0u);
}

TEST(Canvas, OnePixelViewsOfOneAndFourBitRowsKeepTheirNeighbours) {
  for (const TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit}) {
    TBitmap b = Paletted(13, 3, pf, 0);
    // The view covers columns 3..9 of a 13-pixel row. Its edges fall inside bytes of the 1-bit and
    // 4-bit rows, and the pixels sharing those bytes must keep index 0.
    TCanvas c{TBitmapView(b, TRect{3, 0, 10, 3})};
    c.Pen.Color = 0xFFFFFF;
    c.MoveTo(-5, 1);
    // The white line runs far past both sides of the view and is clipped to it.
    c.LineTo(50, 1);
    for (int x = 0; x < 13; ++x) EXPECT_EQ(b.PixelIndex(x, 1), (x >= 3 && x < 10) ? 1u : 0u) << x;
    // Exactly the view's 7 pixels change, and no other row is touched.
    EXPECT_EQ(CountIndex(b, 1), 7);
  }
}

TEST(Canvas, ExtremeCoordinatesCostOnlyWhatIsVisible) {
  TBitmap b = Paletted(20, 10);
  TCanvas c{TBitmapView(b)};
  c.MoveTo(INT32_MIN, 0);
  // Half-way from INT32_MIN to INT32_MAX is about x = 0, where y is about 2.5. So the 20 visible
  // columns fall on row 2 or 3, and the cost depends on those columns, not on the line's length.
  c.LineTo(INT32_MAX, 5);
  // Nearly flat: one pixel per column, all on the same row near the middle.
  const int painted = CountIndex(b, 0);
  EXPECT_EQ(painted, 20);
  int row = -1;
  for (int y = 0; y < 10; ++y)
    if (b.PixelIndex(10, y) == 0) row = y;
  EXPECT_TRUE(row == 2 || row == 3) << row;

  TBitmap v = Paletted(10, 20);
  TCanvas cv{TBitmapView(v)};
  cv.MoveTo(4, INT32_MAX);
  cv.LineTo(4, INT32_MIN);
  // The line covers all 20 rows of column 4, one pixel each.
  EXPECT_EQ(CountIndex(v, 0), 20);

  // Figures far larger than the bitmap: filled wholly, outlines out of sight.
  TBitmap f = Paletted(10, 10);
  TCanvas cf{TBitmapView(f)};
  cf.Brush = {kRed, TBrushStyle::bsSolid};
  // The ellipse's edge is far outside the bitmap, so only its fill shows: all 100 pixels red.
  cf.Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(CountIndex(f, 2), 100);
  cf.Pen.Width = INT32_MAX;
  // A pen of width INT32_MAX centred on the outline covers the whole bitmap with index 0.
  cf.Rectangle(INT32_MIN, INT32_MIN, 5, 5);
  EXPECT_EQ(CountIndex(f, 0), 100);
  cf.Pen = {kGreen, 1, TPenStyle::psDash};
  // These two calls only have to finish with such coordinates. The polygon drawn next covers
  // whatever they leave.
  cf.RoundRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  cf.Pie(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, INT32_MIN);
  const TPoint far[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
  cf.Brush.Color = kBlue;
  cf.Polygon(far);
  // The square's dashed green outline lies off the bitmap, so its blue fill alone covers all 100
  // pixels.
  EXPECT_EQ(CountIndex(f, 4), 100);
}

TEST(Canvas, EllipseFillsItsBoxSymmetrically) {
  for (const int w : {1, 2, 3, 7, 10, 31}) {
    for (const int h : {1, 2, 5, 10, 17}) {
      TBitmap b = Paletted(40, 30);
      TCanvas c{TBitmapView(b)};
      c.Brush = {kRed, TBrushStyle::bsSolid};
      // The box is exclusive on the right and bottom: columns 2..2+w-1 and rows 3..3+h-1.
      c.Ellipse(2, 3, 2 + w, 3 + h);
      // 99 and -1 are beyond any coordinate of the 40 x 30 bitmap, so the first inked pixel sets
      // all four bounds.
      int minX = 99, maxX = -1, minY = 99, maxY = -1;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          const unsigned i = b.PixelIndex(x, y);
          if (i == 1) continue;
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
          // 2 + (2 + w - 1) - x mirrors x about the middle of the box's columns. With w = 3,
          // columns 2 and 4 swap and 3 stays.
          EXPECT_EQ(b.PixelIndex(2 + 2 + w - 1 - x, y), i) << w << "x" << h << " mirrored left-right";
          EXPECT_EQ(b.PixelIndex(x, 3 + 3 + h - 1 - y), i) << w << "x" << h << " mirrored top-bottom";
        }
      // The ink must reach every side of the box and no further, even for widths and heights of 1
      // and 2.
      EXPECT_EQ(minX, 2) << w << "x" << h;
      EXPECT_EQ(maxX, 2 + w - 1) << w << "x" << h;
      EXPECT_EQ(minY, 3) << w << "x" << h;
      EXPECT_EQ(maxY, 3 + h - 1) << w << "x" << h;
    }
  }
}

TEST(Canvas, EllipseOutlineIsClosedAndThin) {
  TBitmap b = Paletted(30, 20);
  TCanvas c{TBitmapView(b)};
  c.Brush.Style = TBrushStyle::bsClear;
  c.Ellipse(0, 0, 30, 20);
  // A fill from the centre stays inside the outline.
  c.Brush = {kRed, TBrushStyle::bsSolid};
  // If the outline had a gap, the fill would leak out and reach the corner (0,0).
  c.FloodFill(15, 10, 0xFFFFFF, TFillStyle::fsSurface);
  EXPECT_EQ(b.PixelIndex(0, 0), 1u);
  EXPECT_EQ(b.PixelIndex(15, 10), 2u);
  // The outline pixel at the top is black and the one just below it is already red: an outline one
  // pixel thick. The left edge is checked the same way.
  EXPECT_EQ(b.PixelIndex(15, 0), 0u);
  EXPECT_EQ(b.PixelIndex(15, 1), 2u);
  EXPECT_EQ(b.PixelIndex(0, 10), 0u);
  EXPECT_EQ(b.PixelIndex(1, 10), 2u);
}

TEST(Canvas, ArcsRunCounterClockwiseFromStartRayToEndRay) {
  // A circle of box (0, 0)-(21, 21), centre pixel (10, 10). From the ray to
  // the right to the ray upwards is the upper-right quarter; the reverse is
  // the other three quarters.
  struct ArcCase {
    const char* name;
    std::function<void(TCanvas&)> draw;
    // allowed marks where ink may appear; mustHave is one pixel that must be inked.
    std::function<bool(int, int)> allowed;  // where ink may be
    TPoint mustHave;
  };
  const auto upperRight = [](int x, int y) { return x >= 10 && y <= 10; };
  const std::vector<ArcCase> cases = {
      {"arc, right to up", [](TCanvas& c) { c.Arc(0, 0, 21, 21, 20, 10, 10, 0); }, upperRight, {17, 3}},
      {"arc, up to right", [](TCanvas& c) { c.Arc(0, 0, 21, 21, 10, 0, 20, 10); },
       [](int x, int y) { return !(x > 11 && y < 9); }, {3, 17}},
      {"pie", [](TCanvas& c) { c.Pie(0, 0, 21, 21, 20, 10, 10, 0); }, upperRight, {13, 7}},
      {"chord", [](TCanvas& c) { c.Chord(0, 0, 21, 21, 20, 10, 10, 0); },
       [](int x, int y) { return x + (20 - y) >= 19 && x >= 10 && y <= 10; }, {17, 4}},
  };
  for (const ArcCase& k : cases) {
    TBitmap b = Paletted(21, 21);
    TCanvas c{TBitmapView(b)};
    c.Brush = {kRed, TBrushStyle::bsSolid};
    k.draw(c);
    int inked = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x)
        if (b.PixelIndex(x, y) != 1) {
          ++inked;
          EXPECT_TRUE(k.allowed(x, y)) << k.name << " at " << x << "," << y;
        }
    // Requiring more than 10 inked pixels stops an empty drawing from passing the allowed check.
    EXPECT_GT(inked, 10) << k.name;
    EXPECT_NE(b.PixelIndex(k.mustHave.x, k.mustHave.y), 1u) << k.name;
  }
  // Equal rays give the whole ellipse.
  TBitmap whole = Paletted(21, 21), ellipse = Paletted(21, 21);
  // Both rays point to the right, so the arc is the whole ellipse. An arc has no fill, so it is
  // compared with a clear-brush Ellipse.
  TCanvas{TBitmapView(whole)}.Arc(0, 0, 21, 21, 20, 10, 30, 10);
  TCanvas ce{TBitmapView(ellipse)};
  ce.Brush.Style = TBrushStyle::bsClear;
  ce.Ellipse(0, 0, 21, 21);
  EXPECT_EQ(Picture(whole), Picture(ellipse));
}

TEST(Canvas, RoundRectRoundsOnlyItsCorners) {
  TBitmap b = Paletted(20, 12);
  TCanvas c{TBitmapView(b)};
  c.Brush = {kRed, TBrushStyle::bsSolid};
  // The corners are rounded with an 8 x 6 ellipse. The box's corners stay white, the middle of
  // each edge is outline, and the centre is red fill.
  c.RoundRect(0, 0, 20, 12, 8, 6);
  EXPECT_EQ(b.PixelIndex(0, 0), 1u);
  EXPECT_EQ(b.PixelIndex(19, 11), 1u);
  EXPECT_EQ(b.PixelIndex(10, 0), 0u);
  EXPECT_EQ(b.PixelIndex(0, 6), 0u);
  EXPECT_EQ(b.PixelIndex(19, 6), 0u);
  EXPECT_EQ(b.PixelIndex(10, 11), 0u);
  EXPECT_EQ(b.PixelIndex(10, 6), 2u);
  // No rounding is a rectangle.
  TBitmap r = Paletted(20, 12), q = Paletted(20, 12);
  TCanvas cr{TBitmapView(r)}, cq{TBitmapView(q)};
  cr.Brush = cq.Brush = {kRed, TBrushStyle::bsSolid};
  // Zero rounding must give exactly the same pixels as Rectangle.
  cr.RoundRect(2, 2, 15, 9, 0, 0);
  cq.Rectangle(2, 2, 15, 9);
  EXPECT_EQ(Picture(r), Picture(q));
}

TEST(Canvas, WidePenOutlinesAreCentredOnTheFigure) {
  TBitmap b = Paletted(20, 20);
  TCanvas c{TBitmapView(b)};
  c.Brush = {kRed, TBrushStyle::bsSolid};
  c.Pen = {kGrey, 3, TPenStyle::psSolid};
  c.Rectangle(5, 5, 15, 15);
  // Outline path through columns 5 and 14, three pixels across.
  for (const int x : {4, 5, 6, 13, 14, 15}) EXPECT_EQ(b.PixelIndex(x, 10), 5u) << x;
  for (const int x : {3, 16}) EXPECT_EQ(b.PixelIndex(x, 10), 1u) << x;
  EXPECT_EQ(b.PixelIndex(10, 10), 2u);
  // The top edge's path is row 5, so the pen covers rows 4..6 and row 3 stays white.
  EXPECT_EQ(b.PixelIndex(10, 4), 5u);
  EXPECT_EQ(b.PixelIndex(10, 3), 1u);
}

}  // namespace
}  // namespace orvane::platform
