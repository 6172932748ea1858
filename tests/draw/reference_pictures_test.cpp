// Drawn scenes and text compared pixel for pixel with reference pictures in
// tests/draw/references. After a deliberate change of how things are drawn,
// scripts/regenerate-draw-references.sh writes them anew; look at them
// before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "image/gif_image.h"
#include "platform/bitmap_files.h"

namespace orvane::image {
namespace {

using platform::TBrushStyle;
using platform::TPenStyle;

// The ORVANE_SOURCE_DIR environment variable, when set, overrides the compile-time macro of the
// same name. The name "shapes" resolves to <root>/tests/draw/references/shapes.png.
std::string ReferencePath(const std::string& name) {
  const char* root = std::getenv("ORVANE_SOURCE_DIR");
  return std::string(root ? root : ORVANE_SOURCE_DIR) + "/tests/draw/references/" + name + ".png";
}

// A web-safe 8-bit frame of the size, cleared white.
void Start(TvkGIFImage& img, int width, int height) {
  // The default palette is set before the frame is added and cleared to index 0.
  img.FDefaultPalette = TDefaultPalettes::dpWebSafe;
  img.AddFrame();
  img.ClearImage(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0);
}

// Covers each drawing primitive with a change of brush style or pen between calls, so solid fills,
// hatches, a thick arc and a dashed line all appear in one frame. The flood fill runs last and
// starts at (50, 40), inside the chord's bounding box.
void Shapes(TvkGIFImage& img) {
  Start(img, 96, 64);
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.FBrushColour = 0x00CCFF;
  img.FPenColour = 0x660000;
  img.DrawRectangle(2, 2, 30, 20, 0);
  img.FBrushColour = 0x33CC33;
  img.FBrushStyle = TBrushStyle::bsDiagCross;
  img.DrawEllipse(34, 2, 62, 30, 0);
  img.FBrushStyle = TBrushStyle::bsHorizontal;
  img.FBrushColour = 0xFF0000;
  img.DrawRoundRect(66, 2, 94, 30, 12, 10, 0);
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.FBrushColour = 0x0000FF;
  img.DrawPie(2, 24, 30, 52, 30, 38, 16, 24, 0);
  img.FBrushColour = 0xFFCC00;
  img.DrawChord(34, 34, 62, 62, 62, 48, 34, 48, 0);
  img.FPenThickness = 3;
  img.FPenColour = 0x0000CC;
  img.DrawArc(66, 34, 94, 62, 94, 48, 80, 62, 0);
  img.FPenThickness = 1;
  img.FPenStyle = TPenStyle::psDash;
  img.FPenColour = 0x000000;
  img.DrawLine(0, 62, 96, 56, 0);
  img.FPenStyle = TPenStyle::psSolid;
  img.FBrushStyle = TBrushStyle::bsVertical;
  img.FBrushColour = 0x990099;
  // PointAdd only collects vertices. DrawPolygon, called after them, draws the polygon.
  for (const auto& [x, y] : {std::pair{6, 54}, {14, 34}, {22, 54}, {4, 42}, {24, 42}}) img.PointAdd(x, y);
  img.DrawPolygon(0);
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.FBrushColour = 0xCCCCCC;
  img.FloodFill(50, 40, 0);
}

// Font, pen and brush settings persist between calls, so each DrawText uses whatever was set last.
// The final line mixes accented letters, a symbol and a surrogate pair.
void Text(TvkGIFImage& img) {
  Start(img, 160, 64);
  img.FFont.Height = -16;
  img.DrawText(4, 2, 0, u"Hello, world 12345");
  img.FFont.Style = platform::fsBold;
  img.FPenColour = 0x0000CC;
  img.DrawText(4, 22, 0, u"Bold");
  img.FFont.Style = platform::fsItalic;
  img.DrawText(50, 22, 0, u"Italic");
  img.FFont.Style = platform::fsUnderline | platform::fsStrikeOut;
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.FBrushColour = 0x99FFFF;
  img.DrawText(100, 22, 0, u"Lines");
  // Clearing the style and the brush keeps the last line from inheriting the underline, strike-out
  // and background box used for "Lines".
  img.FFont.Style = 0;
  img.FBrushStyle = TBrushStyle::bsClear;
  img.FFont.Name = u"DejaVu Serif";
  img.FFont.Height = -13;
  img.FPenColour = 0x006600;
  img.DrawText(4, 44, 0, u"Serif \u2603 \xD835\xDC00 \u00E9t\u00E9");
}

// Multi-line text with CRLF breaks, centred and drawn at 90, 30 and -45 degrees, checks that each
// line is placed along the turned baseline.
void TurnedText(TvkGIFImage& img) {
  Start(img, 120, 120);
  img.FFont.Height = -14;
  img.FTextJustify = TTextJustification::tjCentre;
  img.FTextAngle = 90;
  img.DrawText(4, 110, 0, u"Up\r\nthe side");
  img.FTextAngle = 30;
  img.FPenColour = 0xCC0000;
  img.DrawText(40, 100, 0, u"Thirty\r\ndegrees");
  img.FTextAngle = -45;
  img.FPenColour = 0x009900;
  img.DrawText(50, 4, 0, u"Down");
}

void WrappedText(TvkGIFImage& img) {
  Start(img, 120, 80);
  img.FFont.Height = -12;
  // The long sentence wraps at spaces within a 100-wide box and is clipped at its 52-pixel bottom.
  // The second block sets the height to 0 and is expected to draw unclipped, as its text says.
  img.FTextWrap = true;
  img.FTextJustify = TTextJustification::tjCentre;
  img.FTextRectX = 100;
  img.FTextRectY = 52;
  img.DrawText(10, 4, 0, u"Words wrap at spaces inside the rectangle and are clipped at its bottom edge");
  img.FTextJustify = TTextJustification::tjRight;
  img.FTextRectX = 100;
  img.FTextRectY = 0;
  img.DrawText(10, 62, 0, u"on the right\r\nnot clipped");
}

void SmoothText(TvkGIFImage& img) {
  // A full-frame background is painted first, so the antialiased edges blend against a colour
  // other than the cleared white.
  Start(img, 120, 40);
  img.FBrushStyle = TBrushStyle::bsSolid;
  img.FBrushColour = 0xFFEECC;
  img.DrawRectangle(0, 0, 120, 40, 0);
  img.FBrushStyle = TBrushStyle::bsClear;
  img.FAntialias = true;
  img.FFont.Height = -20;
  img.FPenColour = 0x663300;
  img.DrawText(4, 2, 0, u"Smooth text");
  img.FTextAngle = 10;
  img.FFont.Height = -11;
  img.DrawText(50, 26, 0, u"slightly turned");
}

TEST(ReferencePictures, DrawnScenesAndTextMatchPixelForPixel) {
  // With ORVANE_WRITE_REFERENCES set, every scene is written out instead of compared, so the test
  // cannot fail on pixels in that mode.
  const bool write = std::getenv("ORVANE_WRITE_REFERENCES") != nullptr;
  const std::vector<std::pair<std::string, std::function<void(TvkGIFImage&)>>> scenes = {
      {"shapes", Shapes}, {"text", Text}, {"text_turned", TurnedText}, {"text_wrapped", WrappedText},
      {"text_smooth", SmoothText}};
  for (const auto& [name, draw] : scenes) {
    TvkGIFImage img;
    draw(img);
    const platform::TBitmap& drawn = img.Frame(0).FBitmap;
    if (write) {
      const std::vector<std::uint8_t> png = platform::EncodePng(drawn);
      std::ofstream(ReferencePath(name), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                 static_cast<std::streamsize>(png.size()));
      continue;
    }
    std::ifstream in(ReferencePath(name), std::ios::binary);
    ASSERT_TRUE(in) << ReferencePath(name);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::TBitmap expected = platform::DecodePng(bytes);
    // Sizes are checked first, since the pixel loop below reads the reference at the drawn
    // picture's coordinates.
    ASSERT_EQ(drawn.Width(), expected.Width()) << name;
    ASSERT_EQ(drawn.Height(), expected.Height()) << name;
    // Every differing pixel is counted, but only the first three are reported, so a broken scene
    // does not flood the log. The final check gives the total.
    int differing = 0;
    for (int y = 0; y < drawn.Height(); ++y)
      for (int x = 0; x < drawn.Width(); ++x)
        if (drawn.PixelColour(x, y) != expected.PixelColour(x, y) && ++differing <= 3)
          ADD_FAILURE() << name << ": pixel " << x << "," << y << " is " << std::hex << drawn.PixelColour(x, y)
                        << ", the reference has " << expected.PixelColour(x, y);
    EXPECT_EQ(differing, 0) << name;
  }
}

}  // namespace
}  // namespace orvane::image
