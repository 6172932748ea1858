// The colour-table members as a script reaches them: arguments on their way
// to the image and the image's messages on their way back.
#include "gif_fixture.h"
#include "platform/bitmap_handles.h"

namespace orvane::automation::testing {
namespace {

// Frame 0 gets its pixels from a bitmap handle before any colour member is called, so the counts
// below come from that 4 x 2 image and its two-entry palette.
TEST(ColourOperationMembers, ReachTheImageWithTheirArguments) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  // A 4 x 2 frame whose pixels are all index 0.
  TBitmap blank(4, 2, TPixelFormat::pf8bit);
  const TColor palette[2] = {0x000000, 0xFFFFFF};
  blank.SetPalette(palette, 2);
  ASSERT_EQ(gif->put_FrameHandle(0, static_cast<BitmapHandle>(CreateBitmapHandle(std::move(blank)))), status::kOk);
  // ColorCount takes the colour index, then the frame index; all 4 x 2 = 8 pixels use index 0,
  // hence "8".
  EXPECT_EQ(Text(gif.Call(u"ColorCount", {Variant::I4(0), Variant::I4(0)}).value), "8");
  // Only the low byte of the colour index counts: 256 is index 0.
  EXPECT_EQ(Text(gif.Call(u"ColorCount", {Variant::I4(256), Variant::I4(0)}).value), "8");
  // Index 0 is used by every pixel and the palette has two entries, so the expected first unused
  // index is 1.
  EXPECT_EQ(Text(gif.Call(u"FindUnusedColor", {Variant::I4(0)}).value), "1");

  // A put passes the new value first and the frame index after it.
  ASSERT_EQ(gif.Put(u"HasLCT", Variant::Bool(false), {Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"HasGCT").value), "True");
  EXPECT_EQ(Text(gif.Call(u"HasLCT", {Variant::I4(0)}).value), "False");
  // Copying the global table into frame 0 is what makes HasLocalColorTables report True;
  // optimizing is expected to take that local table away again.
  ASSERT_EQ(gif.Call(u"CopyGCTToLCT", {Variant::I4(0)}).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"HasLocalColorTables").value), "True");
  ASSERT_EQ(gif.Call(u"OptimizeColorTables").hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"HasLocalColorTables").value), "False");

  ASSERT_EQ(gif.Put(u"Transparent", Variant::Bool(true), {Variant::I4(0)}).hr, status::kOk);
  ASSERT_EQ(gif.Call(u"RemoveTransparency").hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"Transparent", {Variant::I4(0)}).value), "False");
}

TEST(ColourOperationMembers, PassTheImagesMessagesOn) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  struct Case {
    const char16_t* member;
    std::vector<Variant> args;
    const char* message;
  };
  // The image was made by AddFrame alone, so it has one frame (index 0) and, as these cases
  // expect, no global colour table.
  const Case cases[] = {
      {u"CopyGCTToLCT", {Variant::I4(0)}, "No global colour table."},
      {u"CopyGCTToLCT", {Variant::I4(1)}, "Index out of range."},
      {u"CopyLCTToLCT", {Variant::I4(0), Variant::I4(1)}, "Index out of range."},
      {u"ColorCount", {Variant::I4(0), Variant::I4(-1)}, "Index out of range."},
      {u"FindUnusedColor", {Variant::I4(1)}, "Index out of range."},
  };
  for (const Case& c : cases) {
    CallResult r = gif.Call(c.member, c.args);
    ASSERT_EQ(r.hr, status::kException) << Utf16ToUtf8(c.member);
    EXPECT_EQ(r.description, c.message) << Utf16ToUtf8(c.member);
  }
  // The first copy succeeds, and the test expects frame 0 to have no local table afterwards, so
  // the repeat is refused.
  ASSERT_EQ(gif.Call(u"CopyLCTToGCT", {Variant::I4(0)}).hr, status::kOk);
  CallResult r = gif.Call(u"CopyLCTToGCT", {Variant::I4(0)});
  EXPECT_EQ(r.description, "No local colour table.");
  r = gif.Put(u"HasLCT", Variant::Bool(true), {Variant::I4(4)});
  EXPECT_EQ(r.description, "Index out of range.");
  // Its status is not checked; after it, colour index 2 is refused, where 256 was taken as index 0
  // in the test above.
  r = gif.Put(u"ColorDepth", Variant::I4(1));
  r = gif.Call(u"ColorCount", {Variant::I4(2), Variant::I4(0)});
  EXPECT_EQ(r.description, "Colour index out of range.");
}

}  // namespace
}  // namespace orvane::automation::testing
