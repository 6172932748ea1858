// The members of the `gif` object that rest on the object core and the image
// model: creation values, settings with their clamping and enumeration rules,
// frame and colour index checks, and failure reporting.
#include <filesystem>
#include <functional>
#include <optional>

#include "automation/member_helpers.h"
#include "automation/tgif.h"
#include "gif_fixture.h"

namespace orvane::automation::testing {
namespace {

// One row of the creation-value table: a member read with no arguments through dispatch, and the
// text that Text() must produce from its result.
struct Expected {
  const char16_t* member;
  const char* text;  // the value as the client prints it
};

// Each member in the table is read on a fresh object by name through IDispatch and turned into a
// string with VariantChangeType, so booleans compare as "True"/"False" and the colour members as
// six-digit hex strings.
TEST(GifObject, NewObjectReportsItsCreationValues) {
  const Expected kDefaults[] = {
      {u"FrameCount", "0"},        {u"HasGCT", "False"},        {u"ColorTableSize", "256"},
      {u"BackgroundColor", "0"},   {u"ColorDepth", "8"},        {u"PenColor", "000000"},
      {u"BrushColor", "FFFFFF"},   {u"PenStyle", "0"},          {u"BrushStyle", "1"},
      {u"PenThickness", "1"},      {u"TextFont", "Arial"},      {u"TextBold", "False"},
      {u"TextItalic", "False"},    {u"TextUnderline", "False"}, {u"TextStrikeout", "False"},
      {u"TextSize", "0"},          {u"TextAngle", "0"},         {u"TextWrap", "False"},
      {u"TextRectX", "0"},         {u"TextRectY", "0"},         {u"TextJustify", "0"},
      {u"Antialias", "False"},     {u"LoopCount", "0"},         {u"HideLoopCount", "False"},
      {u"ExtraColor", "FFFFFF"},   {u"URLUsername", ""},        {u"URLPassword", ""},
      {u"HTTPUserAgent", ""},      {u"HTTPTimeout", "0"},       {u"DefaultPalette", "0"},
      {u"ApplySmoothing", "False"}, {u"FilterType", "0"},       {u"ScreenWidth", "0"},
      {u"ScreenHeight", "0"},      {u"HasLocalColorTables", "False"},
      {u"TransparentMerge", "False"}, {u"MergeReverse", "False"},
      {u"TransparentMergeColor", "FFFFFF"}, {u"MergePalette", "1"},
  };
  // A new object for this test alone, so no earlier put can disturb the values it starts with.
  GifObject gif;
  for (const Expected& e : kDefaults) {
    // Call sends kDispatchMethod | kDispatchPropertyGet with no arguments, so each property is
    // taken through its read path.
    CallResult r = gif.Call(e.member);
    // ASSERT rather than EXPECT: an unknown name or a failed read stops the test, and the streamed
    // label says which member it was.
    ASSERT_EQ(r.hr, status::kOk) << Utf16ToUtf8(e.member);
    EXPECT_EQ(Text(r.value), e.text) << Utf16ToUtf8(e.member);
  }
  // Booleans travel as the automation boolean, true = -1.
  ASSERT_EQ(gif.Put(u"TextWrap", Variant::I4(1)).hr, status::kOk);
  // Starts at 0 (false), so a get that wrote nothing would fail the comparison with kVariantTrue.
  VARIANT_BOOL wrap = 0;
  // Read back through Igif's function table rather than by name, so both paths are checked: an I4
  // of 1 put through dispatch comes back as kVariantTrue (-1), not as 1.
  EXPECT_EQ(gif->get_TextWrap(&wrap), status::kOk);
  EXPECT_EQ(wrap, kVariantTrue);
  // The dispatch read hands back a VT_BOOL, not an integer that Text happens to print as True.
  EXPECT_EQ(gif.Call(u"TextWrap").value.vt(), VT_BOOL);
}

// One setting: the value put and the text it must read as afterwards, which differs from the value
// when the member clamps, ignores or converts it.
struct SettingCase {
  const char16_t* member;
  Variant value;
  const char* reads;
};

// Every put returns kOk, even for a value that is clamped or ignored. The cases run in order on
// one object, so an ignored value reads as the last accepted one: PenStyle 4, then 6, then -1
// reads "4" all three times. LoopCount clamps to 0..65535 (-5 reads 0, 70000 reads 65535) and
// FilterType to 0..4 (9 reads 4, -1 reads 0).
TEST(GifObject, SettingsStoreClampOrIgnoreTheirValues) {
  const SettingCase kCases[] = {
      {u"LoopCount", Variant::I4(-5), "0"},
      {u"LoopCount", Variant::I4(70000), "65535"},
      {u"LoopCount", Variant::I4(12), "12"},
      {u"FilterType", Variant::I4(9), "4"},
      {u"FilterType", Variant::I4(-1), "0"},
      {u"FilterType", Variant::I4(3), "3"},
      {u"PenStyle", Variant::I4(4), "4"},
      {u"PenStyle", Variant::I4(6), "4"},  // outside the enumeration: unchanged
      {u"PenStyle", Variant::I4(-1), "4"},
      {u"BrushStyle", Variant::I4(2), "2"},
      {u"BrushStyle", Variant::I4(8), "2"},
      {u"BrushStyle", Variant::I4(-1), "2"},
      {u"TextJustify", Variant::I4(2), "2"},
      {u"TextJustify", Variant::I4(3), "2"},
      {u"MergePalette", Variant::I4(3), "1"},
      {u"MergePalette", Variant::I4(2), "2"},
      {u"DefaultPalette", Variant::I4(3), "3"},
      {u"DefaultPalette", Variant::I4(4), "3"},
      {u"PenThickness", Variant::I4(-7), "-7"},  // stored without a check
      {u"HTTPTimeout", Variant::I4(-1), "-1"},
      {u"TextSize", Variant::Str(u"14"), "14"},  // a numeric string is converted
      {u"TextAngle", Variant::R8(12.5), "12.5"},
      {u"TextRectX", Variant::I4(10), "10"},
      {u"TextRectY", Variant::I4(30), "30"},
      {u"TextRectX", Variant(), "0"},
      {u"TextFont", Variant::Str(u"Some Font \u00E9"), "Some Font \xC3\xA9"},
      {u"HTTPUserAgent", Variant::Str(u"agent/1"), "agent/1"},
      {u"URLUsername", Variant::Str(u"me"), "me"},
      {u"URLPassword", Variant::Str(u"secret"), "secret"},
      {u"ExtraColor", Variant::Str(u"#102030"), "102030"},
      {u"BrushColor", Variant::Str(u"GG"), "000000"},
      {u"TransparentMergeColor", Variant::Str(u"abc"), "AB0C00"},
      {u"TransparentMerge", Variant::I4(1), "True"},
      {u"MergeReverse", Variant::Bool(true), "True"},
      {u"HideLoopCount", Variant::Str(u"True"), "True"},
      {u"ApplySmoothing", Variant::I4(-1), "True"},
      {u"Antialias", Variant::I4(0), "False"},
  };
  // A single object for all cases, because the ignored-value rows rely on the row before them.
  GifObject gif;
  for (const SettingCase& c : kCases) {
    // The label names the member and the argument as text, so a failing row can be told apart from
    // other rows for the same member.
    const std::string label = Utf16ToUtf8(c.member) + " = " + Text(c.value);
    // ASSERT, because a failed put would leave the wrong value in place for the rows that follow.
    ASSERT_EQ(gif.Put(c.member, c.value).hr, status::kOk) << label;
    EXPECT_EQ(Text(gif.Call(c.member).value), c.reads) << label;
  }
}

// kHeldAs[i] is the graphics layer's number for interface value i; for example interface 2 is held
// as 5 and interface 6 as 2. Reading through get_BrushStyle must still give back i, so the
// translation runs in both directions.
TEST(GifObject, BrushStylesTranslateNameForName) {
  // Interface value -> the graphics layer's numbering in the image.
  const int kHeldAs[] = {0, 1, 5, 4, 6, 7, 2, 3};
  GifObject gif;
  // All eight interface values, 0 to 7, each put and read back in turn.
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(gif->put_BrushStyle(static_cast<TxBrushStyle>(i)), status::kOk);
    TxBrushStyle back{};
    EXPECT_EQ(gif->get_BrushStyle(&back), status::kOk);
    EXPECT_EQ(back, i);
    // The translation table is checked directly, beside the round trip, so a mapping that differs
    // in both directions would still be caught.
    EXPECT_EQ(static_cast<int>(BrushStyleFromInterface(i)), kHeldAs[i]) << i;
  }
}

// The four font-style flags are set and cleared one at a time without touching the others:
// clearing Bold leaves Italic, and clearing Italic leaves Strikeout and Underline. The status of
// the puts is not checked here.
TEST(GifObject, FontStyleFlagsAreIndependent) {
  GifObject gif;
  gif.Put(u"TextBold", Variant::Bool(true));
  gif.Put(u"TextItalic", Variant::Bool(true));
  EXPECT_EQ(Text(gif.Call(u"TextBold").value), "True");
  EXPECT_EQ(Text(gif.Call(u"TextItalic").value), "True");
  gif.Put(u"TextBold", Variant::Bool(false));
  EXPECT_EQ(Text(gif.Call(u"TextBold").value), "False");
  EXPECT_EQ(Text(gif.Call(u"TextItalic").value), "True");
  gif.Put(u"TextStrikeout", Variant::Bool(true));
  gif.Put(u"TextUnderline", Variant::Bool(true));
  gif.Put(u"TextItalic", Variant::Bool(false));
  EXPECT_EQ(Text(gif.Call(u"TextStrikeout").value), "True");
  EXPECT_EQ(Text(gif.Call(u"TextUnderline").value), "True");
}

// AddFrame answers with the new frame's index (0, then 1), and every row below addresses frame 1.
// Delay and the image position keep their low 16 bits: 65537 reads 1, -1 reads 65535, and 70000 -
// 65536 reads 4464. TransparentColor keeps 8 bits, so 260 reads 4. DisposeMethod ignores 4 and -1
// and stays at 2.
TEST(GifObject, FramePropertiesKeepTheirLowBits) {
  GifObject gif;
  ASSERT_EQ(Text(gif.Call(u"AddFrame").value), "0");
  ASSERT_EQ(Text(gif.Call(u"AddFrame").value), "1");
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "2");
  const struct {
    const char16_t* member;
    Variant value;
    const char* reads;
  } kCases[] = {
      {u"Delay", Variant::I4(65537), "1"},       {u"Delay", Variant::I4(-1), "65535"},
      {u"ImageLeft", Variant::I4(70000), "4464"}, {u"ImageTop", Variant::I4(25), "25"},
      {u"TransparentColor", Variant::I4(260), "4"}, {u"Transparent", Variant::I4(1), "True"},
      {u"Interlaced", Variant::Bool(true), "True"}, {u"UserInput", Variant::Bool(true), "True"},
      {u"DisposeMethod", Variant::I4(2), "2"},   {u"DisposeMethod", Variant::I4(4), "2"},
      {u"DisposeMethod", Variant::I4(-1), "2"},
  };
  for (const auto& c : kCases) {
    const std::string label = Utf16ToUtf8(c.member) + "(1) = " + Text(c.value);
    // The frame index travels as an ordinary argument and the value as the named property-put
    // argument. GifObject::Invoke places the value first, then the arguments in reverse order.
    ASSERT_EQ(gif.Put(c.member, c.value, {Variant::I4(1)}).hr, status::kOk) << label;
    EXPECT_EQ(Text(gif.Call(c.member, {Variant::I4(1)}).value), c.reads) << label;
  }
  // Frame 0 was left alone.
  EXPECT_EQ(Text(gif.Call(u"Delay", {Variant::I4(0)}).value), "0");
  // DeleteFrame gives back no value, so Text yields an empty string.
  EXPECT_EQ(Text(gif.Call(u"DeleteFrame", {Variant::I4(0)}).value), "");
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "1");
  // Once frame 0 is deleted, the old frame 1 becomes frame 0, and the Delay its last row set (-1,
  // stored as 65535) now reads at index 0.
  EXPECT_EQ(Text(gif.Call(u"Delay", {Variant::I4(0)}).value), "65535");
}

// `put` chooses between a property put and a call or read. `message` is the description that must
// arrive in the exception information.
struct FailureCase {
  const char16_t* member;
  std::vector<Variant> args;
  std::optional<Variant> put;
  const char* message;
};

// Each failure arrives as DISP_E_EXCEPTION carrying the member's own scode kUnexpected, its
// message and kProgId as source. The messages differ by check: LCTEntry tells a bad frame from a
// bad colour index, TransparentColorString quotes the list index, and ColorDepth takes only 1, 4
// or 8.
TEST(GifObject, IndexChecksFailWithTheirMessages) {
  GifObject gif;
  gif.Call(u"AddFrame");
  // With two frames, indexes 0 and 1 are valid, so 2 and -1 probe both ends of the range. GCTEntry
  // 256 is one past the 256-entry table at the default depth of 8.
  gif.Call(u"AddFrame");  // frames 0 and 1
  const FailureCase kCases[] = {
      {u"Transparent", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"Transparent", {Variant::I4(-1)}, Variant::Bool(true), "Index out of range."},
      {u"TransparentColor", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"Delay", {Variant::I4(-1)}, Variant::I4(1), "Index out of range."},
      {u"ImageLeft", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"ImageTop", {Variant::I4(2)}, Variant::I4(0), "Index out of range."},
      {u"Interlaced", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"UserInput", {Variant::I4(2)}, Variant::Bool(false), "Index out of range."},
      {u"DisposeMethod", {Variant::I4(2)}, Variant::I4(99), "Index out of range."},
      {u"FrameWidth", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"FrameHeight", {Variant::I4(-1)}, std::nullopt, "Index out of range."},
      {u"HasLCT", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"DeleteFrame", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"ColorIndex", {Variant::Str(u"000000"), Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"GCTEntry", {Variant::I4(256)}, std::nullopt, "Index out of range."},
      {u"GCTEntry", {Variant::I4(-1)}, Variant::Str(u"FF0000"), "Index out of range."},
      {u"BackgroundColor", {}, Variant::I4(256), "Index out of range."},
      {u"LCTEntry", {Variant::I4(2), Variant::I4(999)}, std::nullopt, "Frame index out of range."},
      {u"LCTEntry", {Variant::I4(-1), Variant::I4(0)}, Variant::Str(u"00"), "Frame index out of range."},
      {u"LCTEntry", {Variant::I4(0), Variant::I4(256)}, std::nullopt, "Colour index out of range."},
      {u"LCTEntry", {Variant::I4(1), Variant::I4(-1)}, Variant::Str(u"00"), "Colour index out of range."},
      {u"TransparentColorString", {Variant::I4(5)}, std::nullopt, "List index out of bounds (5)"},
      {u"ColorDepth", {}, Variant::I4(2), "ColorDepth must be 1, 4 or 8."},
      {u"ColorDepth", {}, Variant::I4(0), "ColorDepth must be 1, 4 or 8."},
      {u"ReadFrameFromStream", {Variant::I4(3), Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"GIFFrameData", {Variant::I4(2)}, std::nullopt, "Index out of range."},
      {u"WriteFrameToFile", {Variant::Str(u"x.gif"), Variant::I4(-1)}, std::nullopt, "Index out of range."},
      {u"MergeFile", {Variant::I4(0), Variant::I4(0), Variant::I4(2), Variant::Str(u"x.gif")}, std::nullopt,
       "Index out of range."},
  };
  for (const FailureCase& c : kCases) {
    const std::string label = Utf16ToUtf8(c.member);
    // Put passes `args` as the indexes and the optional value as the new value; otherwise the
    // member is called or read with `args`.
    CallResult r = c.put ? gif.Put(c.member, *c.put, c.args) : gif.Call(c.member, c.args);
    ASSERT_EQ(r.hr, status::kException) << label;
    EXPECT_EQ(r.scode, status::kUnexpected) << label;
    EXPECT_EQ(r.description, c.message) << label;
    EXPECT_EQ(r.source, Utf16ToUtf8(kProgId)) << label;
  }
  // Failed checks changed nothing.
  EXPECT_EQ(Text(gif.Call(u"BackgroundColor").value), "0");
  EXPECT_EQ(Text(gif.Call(u"ColorDepth").value), "8");
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "2");
}

// At the default depth of 8, index 255 is valid for the global table and for BackgroundColor.
// Colours are put and read as six hex digits.
TEST(GifObject, ColourIndexesFollowTheColourDepth) {
  GifObject gif;
  EXPECT_EQ(gif.Put(u"GCTEntry", Variant::Str(u"112233"), {Variant::I4(255)}).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"GCTEntry", {Variant::I4(255)}).value), "112233");
  EXPECT_EQ(gif.Put(u"BackgroundColor", Variant::I4(255)).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"BackgroundColor").value), "255");
  gif.Call(u"AddFrame");
  EXPECT_EQ(gif.Put(u"LCTEntry", Variant::Str(u"ABCDEF"), {Variant::I4(0), Variant::I4(7)}).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"LCTEntry", {Variant::I4(0), Variant::I4(7)}).value), "ABCDEF");
  // ColorIndex looks the colour up for frame 0 and answers 7, the entry just set; a colour it does
  // not find answers -1.
  EXPECT_EQ(Text(gif.Call(u"ColorIndex", {Variant::Str(u"ABCDEF"), Variant::I4(0)}).value), "7");
  EXPECT_EQ(Text(gif.Call(u"ColorIndex", {Variant::Str(u"FEDCBA"), Variant::I4(0)}).value), "-1");
  // The put status is not checked. TransparentColorString then reads the colour at the frame's
  // transparent index, here entry 7.
  gif.Put(u"TransparentColor", Variant::I4(7), {Variant::I4(0)});
  EXPECT_EQ(Text(gif.Call(u"TransparentColorString", {Variant::I4(0)}).value), "ABCDEF");
}

// The colour table holds 2^depth entries (1 bit gives 2, 4 gives 16, 8 gives 256). Each index from
// 0 to size-1 is accepted by GCTEntry, LCTEntry and BackgroundColor, and -1 and size are refused.
// The depth is set on a fresh object before its frame is added.
TEST(GifObject, ColourIndexChecksFollowTheDepth) {
  const struct {
    int depth;
    int size;
  } kDepths[] = {{1, 2}, {4, 16}, {8, 256}};
  for (const auto& d : kDepths) {
    GifObject gif;
    ASSERT_EQ(gif.Put(u"ColorDepth", Variant::I4(d.depth)).hr, status::kOk) << d.depth;
    gif.Call(u"AddFrame");
    EXPECT_EQ(Text(gif.Call(u"ColorDepth").value), std::to_string(d.depth));
    EXPECT_EQ(Text(gif.Call(u"ColorTableSize").value), std::to_string(d.size));
    for (int index : {0, d.size - 1}) {
      EXPECT_EQ(gif.Call(u"GCTEntry", {Variant::I4(index)}).hr, status::kOk) << d.depth << "/" << index;
      EXPECT_EQ(gif.Call(u"LCTEntry", {Variant::I4(0), Variant::I4(index)}).hr, status::kOk) << d.depth;
      EXPECT_EQ(gif.Put(u"BackgroundColor", Variant::I4(index)).hr, status::kOk) << d.depth;
    }
    for (int index : {-1, d.size}) {
      EXPECT_EQ(gif.Call(u"GCTEntry", {Variant::I4(index)}).description, "Index out of range.");
      EXPECT_EQ(gif.Call(u"LCTEntry", {Variant::I4(0), Variant::I4(index)}).description,
                "Colour index out of range.");
      EXPECT_EQ(gif.Put(u"BackgroundColor", Variant::I4(index)).description, "Index out of range.");
    }
    // The refused puts of -1 and size did not overwrite the last accepted index, size-1.
    EXPECT_EQ(Text(gif.Call(u"BackgroundColor").value), std::to_string(d.size - 1));
  }
}

// An object with no global table gives a new frame a local one, so HasLocalColorTables turns True
// as soon as that frame exists.
TEST(GifObject, GlobalTableAndLocalTables) {
  GifObject gif;
  EXPECT_EQ(Text(gif.Call(u"HasLocalColorTables").value), "False");
  gif.Call(u"AddFrame");  // without a global table the frame gets a local one
  EXPECT_EQ(Text(gif.Call(u"HasLCT", {Variant::I4(0)}).value), "True");
  EXPECT_EQ(Text(gif.Call(u"HasLocalColorTables").value), "True");
  EXPECT_EQ(gif.Put(u"HasGCT", Variant::Bool(true)).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"HasGCT").value), "True");
}

// ScreenWidth reads 0 while there are no frames, even after a put of 300. Once a frame exists, the
// stored 300 shows. A put of 65536 keeps only its low 16 bits, which are 0, and the width then
// reads 20, equal to the frame's ImageLeft. ScreenHeight 65537 likewise keeps 1.
TEST(GifObject, ScreenSizeFollowsTheFrames) {
  GifObject gif;
  gif.Put(u"ScreenWidth", Variant::I4(300));
  EXPECT_EQ(Text(gif.Call(u"ScreenWidth").value), "0");  // no frames
  gif.Call(u"AddFrame");
  gif.Put(u"ImageLeft", Variant::I4(20), {Variant::I4(0)});
  EXPECT_EQ(Text(gif.Call(u"ScreenWidth").value), "300");
  gif.Put(u"ScreenWidth", Variant::I4(65536));  // low 16 bits: 0
  EXPECT_EQ(Text(gif.Call(u"ScreenWidth").value), "20");
  gif.Put(u"ScreenHeight", Variant::I4(65537));
  EXPECT_EQ(Text(gif.Call(u"ScreenHeight").value), "1");
}

// The version text depends only on whether the build is 64-bit: repeated reads and a second object
// all give the same string.
TEST(GifObject, VersionIsFixed) {
  GifObject a, b;
  const std::string v = Text(a.Call(u"Version").value);
  EXPECT_EQ(v, ORVANE_64BIT ? "Orvane 3.0.1.2 (64 bit) Version by Quillomar."
                            : "Orvane 3.0.1.2 (32 bit) Version by Quillomar.");
  EXPECT_EQ(Text(a.Call(u"Version").value), v);
  EXPECT_EQ(Text(b.Call(u"Version").value), v);
}

// A zero or negative width or height makes ResizeAll and ResizeFrame succeed without effect. This
// holds even for frame index 99 on an object with no frames.
TEST(GifObject, ResizeWithoutAUsableSizeSucceedsAndDoesNothing) {
  GifObject gif;
  for (auto [w, h] : {std::pair{0, 0}, std::pair{-1, 5}, std::pair{5, -1}}) {
    EXPECT_EQ(gif->ResizeAll(w, h), status::kOk) << w << "x" << h;
    EXPECT_EQ(gif->ResizeFrame(w, h, 99), status::kOk) << w << "x" << h;
  }
}

// Called through the function table, a failing member returns kUnexpected itself, nulls its
// out-string and leaves thread error information. That information carries the description,
// kProgId as source, IID_Igif, help context 0 and an empty help file.
TEST(GifObject, FailureReportsNullResultsAndThreadErrorInformation) {
  GifObject gif;
  // Preset so that a member that left its out-parameter untouched would fail the IsNull check.
  BString text(u"preset");
  const HRESULT hr = gif->get_GCTEntry(300, text.out());
  EXPECT_EQ(hr, status::kUnexpected);
  EXPECT_TRUE(text.IsNull());
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), status::kOk);
  BString description, source;
  GUID iid{};
  info->GetDescription(description.out());
  info->GetSource(source.out());
  info->GetGUID(&iid);
  // Starts at 1, so reading 0 shows the error object wrote the help context.
  DWORD help = 1;
  info->GetHelpContext(&help);
  BString file;
  info->GetHelpFile(file.out());
  info->Release();
  EXPECT_EQ(description.Utf8(), "Index out of range.");
  EXPECT_EQ(source.view(), std::u16string_view(kProgId));
  EXPECT_EQ(iid, IID_Igif);
  EXPECT_EQ(help, 0u);
  EXPECT_EQ(file.view(), u"");

  // Only vt is set; reading VT_EMPTY afterwards shows that the failing member cleared the variant.
  VARIANT data;
  data.vt = VT_I4;
  EXPECT_EQ(gif->get_GIFFrameData(0, &data), status::kUnexpected);
  EXPECT_EQ(data.vt, VT_EMPTY);

  ComPtr<ISupportErrorInfo> sei;
  ASSERT_EQ(gif->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(sei.out())), status::kOk);
  // Error information is declared for Igif only; asking about IDispatch answers kFalse.
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_Igif), status::kOk);
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IDispatch), status::kFalse);
}

TEST(GifObject, EveryFailingStringOrVariantMemberHandsBackAnEmptyValue) {
  // On a frameless object every frame index is out of range, and GCTEntry 256 is out of range at
  // any depth.
  GifObject gif;  // no frames: every frame index is out of range
  const struct {
    const char* label;
    std::function<HRESULT(BSTR*)> call;
  } kStrings[] = {
      {"GCTEntry", [&](BSTR* s) { return gif->get_GCTEntry(256, s); }},
      {"LCTEntry", [&](BSTR* s) { return gif->get_LCTEntry(0, 0, s); }},
      {"Pixel", [&](BSTR* s) { return gif->get_Pixel(0, 0, 0, s); }},
      {"TransparentColorString", [&](BSTR* s) { return gif->get_TransparentColorString(0, s); }},
  };
  for (const auto& c : kStrings) {
    // The test keeps its own pointer to the stale string and frees it itself, because the member
    // must overwrite `out` with null rather than leave the old pointer there.
    BSTR stale = SysAllocString(u"stale");
    BSTR out = stale;
    EXPECT_TRUE(status::Failed(c.call(&out))) << c.label;
    EXPECT_EQ(out, nullptr) << c.label;
    SysFreeString(stale);
  }
  const struct {
    const char* label;
    std::function<HRESULT(VARIANT*)> call;
  } kVariants[] = {
      {"GIFData", [&](VARIANT* v) { return gif->get_GIFData(v); }},
      {"GIFFrameData", [&](VARIANT* v) { return gif->get_GIFFrameData(0, v); }},
  };
  for (const auto& c : kVariants) {
    VARIANT out;
    // Preloaded with an I4 of 5, so VT_EMPTY afterwards shows that the member reset the variant on
    // failure.
    out.vt = VT_I4;
    out.lVal = 5;
    EXPECT_TRUE(status::Failed(c.call(&out))) << c.label;
    EXPECT_EQ(out.vt, VT_EMPTY) << c.label;
  }
}

// Every member is built now; the guard's answer for unbuilt operations is
// checked in member_guard_test. Text measuring, the last to be built, answers.
TEST(GifObject, TextMeasuringIsBuilt) {
  GifObject gif;
  gif.Call(u"AddFrame");
  // TextWidth of "abc" is measured on an object with one frame and must come back as a positive
  // number.
  CallResult r = gif.Call(u"TextWidth", {Variant::Str(u"abc")});
  ASSERT_EQ(r.hr, status::kOk);
  EXPECT_GT(r.value.get()->lVal, 0);
}

// ReadStream refuses any argument that is not an array (an I4, a string, an empty variant) with
// "Invalid argument.". An array that holds no image (an empty byte array, junk bytes, three empty
// variants, or bytes reached by reference) fails with the member's own read message instead.
TEST(GifObject, ByteArrayIntakeRefusesWhatIsNotAnArray) {
  GifObject gif;
  for (Variant v : {Variant::I4(5), Variant::Str(u"GIF89a"), Variant()}) {
    CallResult r = gif.Call(u"ReadStream", {v});
    ASSERT_EQ(r.hr, status::kException);
    EXPECT_EQ(r.description, "Invalid argument.");
  }
  // An array that holds no image fails with the member's own message,
  // however it is held.
  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'};
  Variant bytes = Variant::Bytes(junk, sizeof junk);
  VARIANT by_ref;
  VariantInit(&by_ref);
  by_ref.vt = VT_BYREF | VT_VARIANT;
  // by_ref only points at `bytes`, which still owns the array and must stay alive until the call
  // below returns.
  by_ref.pvarVal = bytes.get();
  // A vector of three VARIANTs with lower bound 0, so the array has the right shape but holds no
  // bytes.
  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  for (Variant v : {Variant::Bytes(nullptr, 0), bytes, Variant::Array(variants)}) {
    CallResult r = gif.Call(u"ReadStream", {v});
    ASSERT_EQ(r.hr, status::kException);
    EXPECT_EQ(r.description, "The ReadStream method has failed to read an image.");
  }
  VARIANT args[1] = {by_ref};
  DISPID id = 0;
  std::u16string name = u"ReadStream";
  LPOLESTR names[] = {name.data()};
  gif->GetIDsOfNames(kNullGuid, names, 1, 0, &id);
  DISPPARAMS params{args, nullptr, 1, 0};
  EXCEPINFO excep{};
  // Sent through Invoke by hand, with no result variant and no argument-error pointer, so the
  // by-reference variant reaches the member as built.
  EXPECT_EQ(gif->Invoke(id, kNullGuid, 0, kDispatchMethod, &params, nullptr, &excep, nullptr), status::kException);
  // Attach takes over the description string, and the source string is freed by hand: both strings
  // in the exception information belong to the caller.
  EXPECT_EQ(BString::Attach(excep.bstrDescription).Utf8(), "The ReadStream method has failed to read an image.");
  SysFreeString(excep.bstrSource);
}

// For a missing file the message names the path. A backslash path is cut to its last part
// (pic.gif), a drive-letter path with forward slashes loses only "C:", and a Unix absolute path
// stays whole. An existing folder is reported as not found under its full path.
TEST(GifObject, MissingFilesAreNamedWithoutTheirFolder) {
  GifObject gif;
  const std::string folder = std::filesystem::temp_directory_path() / "orvane-missing-dir";
  std::filesystem::create_directories(folder);
  const struct {
    std::u16string path;
    std::string message;
  } kCases[] = {
      {u"C:\\x\\pic.gif", "File not found: pic.gif"},
      {u"C:/x/pic.gif", "File not found: /x/pic.gif"},
      {u"/no/such/dir/pic.gif", "File not found: /no/such/dir/pic.gif"},
      {Utf8ToUtf16(folder), "File not found: " + folder},
  };
  for (const auto& c : kCases) {
    CallResult r = gif.Call(u"ReadFile", {Variant::Str(c.path)});
    ASSERT_EQ(r.hr, status::kException);
    EXPECT_EQ(r.description, c.message);
  }
  std::filesystem::remove(folder);
}

TEST(GifObject, ObjectsAreCountedAndFreedWithTheirLastReference) {
  // LiveObjects counts the Tgif objects alive at the moment, so the check works from the count at
  // entry instead of from zero.
  const long before = Tgif::LiveObjects();
  {
    GifObject a;
    ComPtr<IDispatch> extra;
    ASSERT_EQ(a->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(extra.out())), status::kOk);
    // The IDispatch reference adds to the same object, so the count rises by one only.
    EXPECT_EQ(Tgif::LiveObjects(), before + 1);
    ComPtr<IUnknown> u1, u2;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(u1.out()));
    extra->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(u2.out()));
    // The IUnknown pointers reached through Igif and through IDispatch are equal, so both name one
    // object.
    EXPECT_EQ(u1.get(), u2.get());  // one identity
    // Preset to a non-null value, so the refusal must clear it to null as well as return
    // kNoInterface.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(a->QueryInterface(MakeGuid("{00000000-0000-0000-0000-000000000001}"), &none), status::kNoInterface);
    EXPECT_EQ(none, nullptr);
  }
  // All ComPtrs went out of scope at the closing brace, so the last Release freed the object and
  // the count is back where it began.
  EXPECT_EQ(Tgif::LiveObjects(), before);
}

}  // namespace
}  // namespace orvane::automation::testing
