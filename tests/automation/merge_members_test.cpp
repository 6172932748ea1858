// MergeFile, MergeData and MergeHandle: the second image they read, their
// own messages, the merge settings they pass on, and the handle they take.
#include <filesystem>

#include "gif_fixture.h"
#include "platform/bitmap_handles.h"
#include "support/gif_peers.h"

namespace orvane::automation::testing {
namespace {

// A 4 x 4 frame of one colour at index 0 of its palette.
HBITMAP SolidHandle(TColor colour, int size = 4) {
  TBitmap b(size, size, TPixelFormat::pf8bit);
  const TColor palette[2] = {colour, 0x000000};
  b.SetPalette(palette, 2);
  return CreateBitmapHandle(std::move(b));
}

void AddWhiteFrame(GifObject& gif) {
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif->put_FrameHandle(0, static_cast<BitmapHandle>(SolidHandle(0xFFFFFF, 8))), status::kOk);
}

// Frame 0's colour at (x, y) as colour text, read through a frame handle.
std::string PixelAt(GifObject& gif, int x, int y) {
  BitmapHandle h = 0;
  if (gif->get_FrameHandle(0, &h) != status::kOk) return "<no frame>";
  const std::optional<TBitmap> bitmap = TakeBitmapHandle(static_cast<HBITMAP>(h));
  if (!bitmap || x >= bitmap->Width() || y >= bitmap->Height()) return "<outside>";
  BSTR text = nullptr;
  gif->OLEColorToStr(bitmap->PixelColour(x, y), &text);
  const std::string out = BstrToUtf8(text);
  SysFreeString(text);
  return out;
}

// A one-frame red GIF as the object writes it.
std::vector<std::uint8_t> RedGif() {
  GifObject red;
  red.Call(u"AddFrame");
  EXPECT_EQ(red->put_FrameHandle(0, static_cast<BitmapHandle>(SolidHandle(0x0000FF))), status::kOk);
  Variant data = red.Call(u"GIFData").value;
  std::vector<std::uint8_t> bytes;
  SAFEARRAY* psa = data.get()->parray;
  void* raw = nullptr;
  SafeArrayAccessData(psa, &raw);
  bytes.assign(static_cast<std::uint8_t*>(raw), static_cast<std::uint8_t*>(raw) + psa->rgsabound[0].cElements);
  SafeArrayUnaccessData(psa);
  return bytes;
}

TEST(MergeMembers, EachSourceMergesItsFirstFrameWithTheSettings) {
  const std::vector<std::uint8_t> red = RedGif();
  orvane::testing::TempDir dir;
  orvane::testing::WriteAll(dir / "red.gif", red);

  for (int source = 0; source < 3; ++source) {
    GifObject gif;
    AddWhiteFrame(gif);
    ASSERT_EQ(gif.Put(u"MergePalette", Variant::I4(0)).hr, status::kOk);  // combine: exact colours
    CallResult r;
    if (source == 0) {
      const std::u16string name(std::u16string(dir.path().u16string()) + u"/red.gif");
      r = gif.Call(u"MergeFile", {Variant::I4(2), Variant::I4(3), Variant::I4(0), Variant::Str(name)});
    } else if (source == 1) {
      r = gif.Call(u"MergeData", {Variant::I4(2), Variant::I4(3), Variant::I4(0), Variant::Bytes(red.data(), static_cast<ULONG>(red.size()))});
    } else {
      const std::size_t handles = BitmapHandleCount();
      HRESULT hr = gif->MergeHandle(2, 3, 0, static_cast<BitmapHandle>(SolidHandle(0x0000FF)));
      r.hr = hr;
      EXPECT_EQ(BitmapHandleCount(), handles);  // the handle is gone
    }
    ASSERT_EQ(r.hr, status::kOk) << source << " " << r.description;
    EXPECT_EQ(PixelAt(gif, 1, 1), "FFFFFF") << source;
    EXPECT_EQ(PixelAt(gif, 2, 3), "FF0000") << source;
    EXPECT_EQ(PixelAt(gif, 5, 6), "FF0000") << source;
    EXPECT_EQ(PixelAt(gif, 6, 7), "FFFFFF") << source;
  }

  // Reverse with transparency and the merged picture's table: the frame goes
  // onto the merged picture, its white (the transparent merge colour)
  // skipped. With the frame's own table red would have become black.
  GifObject gif;
  AddWhiteFrame(gif);
  gif.Put(u"MergePalette", Variant::I4(2));
  gif.Put(u"MergeReverse", Variant::Bool(true));
  gif.Put(u"TransparentMerge", Variant::Bool(true));
  ASSERT_EQ(gif.Call(u"MergeData", {Variant::I4(0), Variant::I4(0), Variant::I4(0), Variant::Bytes(red.data(), static_cast<ULONG>(red.size()))}).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"FrameWidth", {Variant::I4(0)}).value), "4");
  EXPECT_EQ(PixelAt(gif, 0, 0), "FF0000");
}

TEST(MergeMembers, FailuresSayWhichMergeFailedAndChangeNothing) {
  orvane::testing::TempDir dir;
  orvane::testing::WriteAll(dir / "not.gif", {'n', 'o', 't'});
  GifObject gif;
  AddWhiteFrame(gif);
  struct Case {
    const char16_t* member;
    Variant source;
    int index;
    const char* message;
  };
  const std::uint8_t none = 0;
  const Case cases[] = {
      {u"MergeFile", Variant::Str(u"/no/such/folder/x.gif"), 0, "The MergeFile method has failed to read an image."},
      {u"MergeFile", Variant::Str(std::u16string(dir.path().u16string()) + u"/not.gif"), 0,
       "The MergeFile method has failed to read an image."},
      {u"MergeFile", Variant::Str(u"/no/such/folder/x.gif"), 1, "Index out of range."},
      {u"MergeData", Variant::Bytes(&none, 0), 0, "The MergeData method has failed to read an image."},
      {u"MergeData", Variant::I4(7), 0, "Invalid argument."},
      {u"MergeData", Variant::Bytes(&none, 0), -1, "Index out of range."},
  };
  for (const Case& c : cases) {
    CallResult r = gif.Call(c.member, {Variant::I4(0), Variant::I4(0), Variant::I4(c.index), c.source});
    ASSERT_EQ(r.hr, status::kException) << Utf16ToUtf8(c.member);
    EXPECT_EQ(r.description, c.message) << Utf16ToUtf8(c.member);
    EXPECT_EQ(PixelAt(gif, 0, 0), "FFFFFF");
  }

  // Handles: 0 is no bitmap; a handle given with a bad index is still taken.
  EXPECT_EQ(gif->MergeHandle(0, 0, 0, 0), status::kUnexpected);
  EXPECT_EQ(LastErrorDescription(), "The MergeHandle method has failed to read an image.");
  const std::size_t handles = BitmapHandleCount();
  const HBITMAP h = SolidHandle(0x0000FF);
  EXPECT_EQ(gif->MergeHandle(0, 0, 3, static_cast<BitmapHandle>(h)), status::kUnexpected);
  EXPECT_EQ(LastErrorDescription(), "Index out of range.");
  EXPECT_EQ(BitmapHandleCount(), handles);
  EXPECT_EQ(PixelAt(gif, 0, 0), "FFFFFF");
}

}  // namespace
}  // namespace orvane::automation::testing
