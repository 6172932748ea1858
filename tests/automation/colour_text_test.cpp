// The colour texts: reading is lenient and never fails, writing is six
// capital hex digits. Checked through the interface and through dispatch.
#include "automation/colour_text.h"

#include "gif_fixture.h"

namespace orvane::automation::testing {
namespace {

struct ColourCase {
  const char16_t* text;
  TColor colour;
  const char* back;
};

const ColourCase kColourCases[] = {
    {u"#FF0000", 0x0000FF, "FF0000"}, {u"$FF0000", 0x0000FF, "FF0000"},
    {u"FF0000", 0x0000FF, "FF0000"},  {u"ff8000", 0x0080FF, "FF8000"},
    {u"FFoO00", 0x0000FF, "FF0000"},  {u"abc", 0x000CAB, "AB0C00"},
    {u"FF", 0x0000FF, "FF0000"},      {u"1234567890", 0x563412, "123456"},
    {u"", 0, "000000"},               {u"#", 0, "000000"},
    {u"GGGGGG", 0, "000000"},         {u"red", 0, "000000"},
    {u"$", 0, "000000"},              {u"#0000FF", 0xFF0000, "0000FF"},
    {u"12 456", 0, "000000"},         {u"-1", 0, "000000"},
    {u"\u0661\u0662", 0, "000000"},  // digits of another script are not hex
};

TEST(ColourText, ReadingAndWritingFollowTheTable) {
  GifObject gif;
  for (const ColourCase& c : kColourCases) {
    const std::string label = Utf16ToUtf8(c.text);
    EXPECT_EQ(TextToColour(c.text), c.colour) << label;

    OLE_COLOR through_interface = 0xDEAD;
    BString text(c.text);
    EXPECT_EQ(gif->StrToOLEColor(text.get(), &through_interface), status::kOk) << label;
    EXPECT_EQ(through_interface, c.colour) << label;

    CallResult by_name = gif.Call(u"strtoolecolor", {Variant::Str(c.text)});
    ASSERT_EQ(by_name.hr, status::kOk) << label;
    EXPECT_EQ(by_name.value.get()->lVal, static_cast<LONG>(c.colour)) << label;

    // Through a colour setting and back.
    ASSERT_EQ(gif.Put(u"PenColor", Variant::Str(c.text)).hr, status::kOk);
    EXPECT_EQ(Text(gif.Call(u"PenColor").value), c.back) << label;
  }
}

TEST(ColourText, WritingIgnoresTheTopByte) {
  GifObject gif;
  BString out;
  EXPECT_EQ(gif->OLEColorToStr(0x12345678, out.out()), status::kOk);
  EXPECT_EQ(out.Utf8(), "785634");
  EXPECT_EQ(Text(gif.Call(u"OLEColorToStr", {Variant::I4(0x12345678)}).value), "785634");
  // A colour given as a negative 32-bit number carries the same bits.
  EXPECT_EQ(Text(gif.Call(u"OLEColorToStr", {Variant::I4(-1)}).value), "FFFFFF");
  EXPECT_EQ(Text(gif.Call(u"OLEColorToStr", {Variant::Str(u"255")}).value), "FF0000");
}

TEST(ColourText, NullStringReadsAsBlack) {
  GifObject gif;
  OLE_COLOR c = 1;
  EXPECT_EQ(gif->StrToOLEColor(nullptr, &c), status::kOk);
  EXPECT_EQ(c, 0u);
}

}  // namespace
}  // namespace orvane::automation::testing
