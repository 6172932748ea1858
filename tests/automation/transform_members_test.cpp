/*
 * Drives the frame transforms through the dispatch interface the way a script would. One frame is
 * given a 30 x 20 picture, and each resize, rotate, scale and crop is checked by reading
 * FrameWidth and FrameHeight back. A bad index is checked for its error text.
 */
#include <gtest/gtest.h>

#include "gif_fixture.h"
#include "platform/bitmap_handles.h"

namespace orvane::automation::testing {
namespace {

// Calls a member with one integer argument and returns its value as text, so size checks compare
// strings such as "60".
std::string I4(GifObject& gif, const char16_t* member, std::int32_t index) {
  return Text(gif.Call(member, {Variant::I4(index)}).value);
}

// Scripts reach the transforms by name, with the arguments in the order the
// type library gives them.
TEST(TransformMembers, ScriptCallsReachTheImage) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  TBitmap picture(30, 20, TPixelFormat::pf24bit);
  picture.Fill(0x336699);
  ASSERT_EQ(gif->put_FrameHandle(0, static_cast<BitmapHandle>(CreateBitmapHandle(std::move(picture)))), status::kOk);
  // A width of 60 and a height of 0 give a 60 x 40 frame, twice the 30 x 20 picture both ways.
  EXPECT_EQ(gif.Call(u"ResizeFrame", {Variant::I4(60), Variant::I4(0), Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(I4(gif, u"FrameWidth", 0), "60");
  EXPECT_EQ(I4(gif, u"FrameHeight", 0), "40");
  // A 90 degree turn swaps the sides, so the 60 x 40 frame becomes 40 wide.
  EXPECT_EQ(gif.Call(u"RotateFrame", {Variant::R4(90.0f), Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(I4(gif, u"FrameWidth", 0), "40");
  // Scaling all frames by 50 halves the width from 40 to 20.
  EXPECT_EQ(gif.Call(u"ScaleAll", {Variant::I4(50)}).hr, status::kOk);
  EXPECT_EQ(I4(gif, u"FrameWidth", 0), "20");
  // Cropping from (0,0) to (9,4) keeps 10 x 5 pixels, so both corner points are inclusive.
  EXPECT_EQ(gif.Call(u"CropFrame", {Variant::I4(0), Variant::I4(0), Variant::I4(9), Variant::I4(4), Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(I4(gif, u"FrameWidth", 0), "10");
  EXPECT_EQ(I4(gif, u"FrameHeight", 0), "5");
  for (const char16_t* flip : {u"FlipAllX", u"FlipAllY"}) EXPECT_EQ(gif.Call(flip).hr, status::kOk);
  // Only frame 0 exists, so index 3 raises an exception carrying the shared out-of-range text.
  const CallResult bad = gif.Call(u"FlipFrameX", {Variant::I4(3)});
  EXPECT_EQ(bad.hr, status::kException);
  EXPECT_EQ(bad.description, "Index out of range.");
}

}  // namespace
}  // namespace orvane::automation::testing
