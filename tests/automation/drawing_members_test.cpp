// Drawing members as a script calls them: argument order and colour texts.
#include <gtest/gtest.h>

#include "gif_fixture.h"

namespace orvane::automation::testing {
namespace {

TEST(DrawingMembers, ClearImageTakesWidthHeightThenFrame) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif.Put(u"BrushColor", Variant::Str(u"336699")).hr, status::kOk);
  // Positional arguments 200, 50 and 0 are expected to give frame 0 a 200 x 50 image.
  ASSERT_EQ(gif.Call(u"ClearImage", {Variant::I4(200), Variant::I4(50), Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(gif.Call(u"FrameWidth", {Variant::I4(0)}).value.get()->lVal, 200);
  EXPECT_EQ(gif.Call(u"FrameHeight", {Variant::I4(0)}).value.get()->lVal, 50);
  // (199, 49) is the last pixel inside 200 x 50, and it must hold the brush colour set before the
  // clear.
  const CallResult pixel = gif.Call(u"Pixel", {Variant::I4(199), Variant::I4(49), Variant::I4(0)});
  ASSERT_EQ(pixel.hr, status::kOk);
  EXPECT_EQ(std::u16string(BstrView(pixel.value.get()->bstrVal)), u"336699");
}

TEST(DrawingMembers, ShapesPixelsAndFailures) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif.Call(u"ClearImage", {Variant::I4(20), Variant::I4(20), Variant::I4(0)}).hr, status::kOk);
  ASSERT_EQ(gif.Put(u"PenColor", Variant::Str(u"#FF0000")).hr, status::kOk);
  // A line from (0, 0) to (5, 0) on frame 0; the checks below show its end point is not drawn.
  ASSERT_EQ(gif.Call(u"DrawLine", {Variant::I4(0), Variant::I4(0), Variant::I4(5), Variant::I4(0), Variant::I4(0)}).hr, status::kOk);
  const auto pixel = [&](int x, int y) {
    const CallResult r = gif.Call(u"Pixel", {Variant::I4(x), Variant::I4(y), Variant::I4(0)});
    EXPECT_EQ(r.hr, status::kOk);
    return std::u16string(BstrView(r.value.get()->bstrVal));
  };
  EXPECT_EQ(pixel(4, 0), u"FF0000");
  // The end point (5, 0) is not painted and reads white.
  EXPECT_EQ(pixel(5, 0), u"FFFFFF");
  EXPECT_EQ(pixel(-1, 0), u"FFFFFF") << "all bits set, as text";
  // A put passes the colour text first, then X, Y and the frame.
  ASSERT_EQ(gif.Put(u"Pixel", Variant::Str(u"0A0B0C"), {Variant::I4(3), Variant::I4(3), Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(pixel(3, 3), u"0A0B0C");

  ASSERT_EQ(gif.Put(u"BrushStyle", Variant::I4(0)).hr, status::kOk);  // fsSolid
  ASSERT_EQ(gif.Put(u"BrushColor", Variant::Str(u"00FF00")).hr, status::kOk);
  // The fill starts at (10, 10) and stops at the red line given as the border colour, which itself
  // stays red.
  ASSERT_EQ(gif.Call(u"FillToBorder", {Variant::I4(10), Variant::I4(10), Variant::I4(0), Variant::Str(u"FF0000")}).hr, status::kOk);
  EXPECT_EQ(pixel(10, 10), u"00FF00");
  EXPECT_EQ(pixel(4, 0), u"FF0000");

  // Three points are queued: (2, 18), (18, 2) and (2, 18) again, for the polygon drawn below.
  for (const int x : {2, 18, 2}) ASSERT_EQ(gif.Call(u"PointAdd", {Variant::I4(x), Variant::I4(x == 18 ? 2 : 18)}).hr, status::kOk);
  // Frame 1 does not exist, so the polygon is refused with this status and text.
  const CallResult bad = gif.Call(u"DrawPolygon", {Variant::I4(1)});
  EXPECT_EQ(bad.scode, static_cast<HRESULT>(0x8000FFFF));
  EXPECT_EQ(bad.description, "Index out of range.");
  EXPECT_EQ(gif.Call(u"DrawPolygon", {Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(gif.Call(u"Pixel", {Variant::I4(0), Variant::I4(0), Variant::I4(1)}).description, "Index out of range.");
}

TEST(DrawingMembers, TextIsMeasuredAndDrawnAtTheTextSize) {
  GifObject gif;
  const auto measure = [&](const char16_t* member, const char16_t* text) {
    const CallResult r = gif.Call(member, {Variant::Str(text)});
    EXPECT_EQ(r.hr, status::kOk);
    return r.value.get()->lVal;
  };
  ASSERT_EQ(gif.Put(u"TextSize", Variant::I4(16)).hr, status::kOk);
  const LONG width16 = measure(u"TextWidth", u"Hello"), height16 = measure(u"TextHeight", u"Hello");
  // At TextSize 16 a single line of "Hello" is expected to be 18 pixels tall.
  EXPECT_EQ(height16, 18);
  // The trailing line break counts as a second line: 2 * 18 = 36.
  EXPECT_EQ(measure(u"TextHeight", u"AB\r\n"), 2 * height16);
  EXPECT_EQ(measure(u"TextWidth", u""), 0);
  ASSERT_EQ(gif.Put(u"TextSize", Variant::I4(32)).hr, status::kOk);
  EXPECT_GT(measure(u"TextWidth", u"Hello"), width16);
  EXPECT_GT(measure(u"TextHeight", u"Hello"), height16);
  ASSERT_EQ(gif.Put(u"TextSize", Variant::I4(0)).hr, status::kOk);
  EXPECT_EQ(measure(u"TextWidth", u"Hello"), width16) << "the default is 16-pixel characters";

  // This first frame is index 0, so index 1 in DrawText is out of range.
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif.Call(u"ClearImage", {Variant::I4(60), Variant::I4(24), Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(gif.Call(u"DrawText", {Variant::I4(0), Variant::I4(0), Variant::I4(1), Variant::Str(u"x")}).description,
            "Index out of range.");
  ASSERT_EQ(gif.Put(u"PenColor", Variant::Str(u"0000FF")).hr, status::kOk);
  ASSERT_EQ(gif.Call(u"DrawText", {Variant::I4(2), Variant::I4(2), Variant::I4(0), Variant::Str(u"Hello")}).hr, status::kOk);
  int blue = 0;
  // All 60 * 24 = 1440 pixels are read back, counting those exactly blue; more than 20 means the
  // text was drawn.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) {
      const CallResult r = gif.Call(u"Pixel", {Variant::I4(x), Variant::I4(y), Variant::I4(0)});
      blue += std::u16string(BstrView(r.value.get()->bstrVal)) == u"0000FF";
    }
  EXPECT_GT(blue, 20);
}

}  // namespace
}  // namespace orvane::automation::testing
