// GIF data in and out of the object as byte-array variants and files, with
// giflib and ImageMagick as independent peers.
#include <cstring>

#include "gif_fixture.h"
#include "support/gif_peers.h"

namespace orvane::automation::testing {
namespace {

// Checks that GIFData and GIFFrameData return one-based byte arrays holding whole GIF files that
// giflib decodes to the expected frames, that ReadStream reads those arrays back to the same frame
// properties, and that WriteFile writes the bytes GIFData returns. Each test starts from a
// two-frame animation that SetUp builds with ImageMagick in a temporary directory. BytesOf copies
// a one-dimensional byte array out of a variant, taking the element count from its first bound.
std::vector<std::uint8_t> BytesOf(const Variant& v) {
  const SAFEARRAY* psa = v.get()->parray;
  const auto* p = static_cast<const std::uint8_t*>(psa->pvData);
  return std::vector<std::uint8_t>(p, p + psa->rgsabound[0].cElements);
}

class ByteArrays : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped, not failed, where convert is absent, so machines without ImageMagick
    // still run the rest of the suite.
    if (!orvane::testing::ToolExists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
    anim_ = dir_ / "anim.gif";
    // Frame 0 is a 23x19 red canvas and frame 1 an 11x7 blue one placed at 5,6; both get delay 7,
    // and the animation loops forever.
    ASSERT_EQ(orvane::testing::Run("convert -delay 7 -size 23x19 xc:red \\( -size 11x7 xc:blue -repage +5+6 \\) "
                                   "-loop 0 " + anim_),
              0);
  }
  orvane::testing::TempDir dir_;
  std::string anim_;
};

TEST_F(ByteArrays, GIFDataIsAOneBasedByteArrayOfAWholeGif) {
  GifObject gif;
  CallResult empty = gif.Call(u"GIFData");
  // With no image read yet, GIFData fails with an exception status and an empty value rather than
  // an empty array.
  ASSERT_EQ(empty.hr, status::kException);
  EXPECT_EQ(empty.description, "GIF contains no images.");
  EXPECT_EQ(empty.value.vt(), VT_EMPTY);

  ASSERT_EQ(gif.Call(u"ReadFile", {Variant::Str(Utf8ToUtf16(anim_))}).hr, status::kOk);
  CallResult data = gif.Call(u"GIFData");
  ASSERT_EQ(data.hr, status::kOk);
  ASSERT_EQ(data.value.vt(), VT_ARRAY | VT_UI1);
  LONG lo = 0, hi = 0;
  SafeArrayGetLBound(data.value.get()->parray, 1, &lo);
  SafeArrayGetUBound(data.value.get()->parray, 1, &hi);
  const std::vector<std::uint8_t> bytes = BytesOf(data.value);
  // In a one-based array the upper bound equals the element count.
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, static_cast<LONG>(bytes.size()));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "GIF");
  // 0x3B is the GIF trailer byte, so a whole file must end with it.
  EXPECT_EQ(bytes.back(), 0x3B);

  const orvane::testing::PeerImage peer = orvane::testing::DecodeWithGiflib(bytes);
  ASSERT_TRUE(peer.ok) << peer.error;
  ASSERT_EQ(peer.frames.size(), 2u);
  EXPECT_EQ(peer.frames[1].width, 11);
  EXPECT_EQ(peer.frames[1].left, 5);
  EXPECT_EQ(peer.frames[1].delay, 7);

  // Read back through ReadStream: the same frames, sizes and delays.
  GifObject copy;
  // The variant from GIFData is passed as it is, so ReadStream must accept the type that GIFData
  // returns.
  ASSERT_EQ(copy.Call(u"ReadStream", {data.value}).hr, status::kOk);
  EXPECT_EQ(Text(copy.Call(u"FrameCount").value), "2");
  for (int i = 0; i < 2; ++i) {
    // Every property is read as text through the dispatch interface on both objects, so the two
    // sides are compared the same way.
    for (const char16_t* member : {u"FrameWidth", u"FrameHeight", u"Delay", u"ImageLeft", u"ImageTop"})
      EXPECT_EQ(Text(copy.Call(member, {Variant::I4(i)}).value), Text(gif.Call(member, {Variant::I4(i)}).value))
          << Utf16ToUtf8(member) << " " << i;
  }
}

TEST_F(ByteArrays, GIFFrameDataHoldsOneFrame) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"ReadFile", {Variant::Str(Utf8ToUtf16(anim_))}).hr, status::kOk);
  // Frame indexes start at 0, so index 1 selects the blue 11x7 frame.
  CallResult frame = gif.Call(u"GIFFrameData", {Variant::I4(1)});
  ASSERT_EQ(frame.hr, status::kOk) << frame.description;
  const orvane::testing::PeerImage peer = orvane::testing::DecodeWithGiflib(BytesOf(frame.value));
  ASSERT_TRUE(peer.ok) << peer.error;
  ASSERT_EQ(peer.frames.size(), 1u);
  EXPECT_EQ(peer.frames[0].width, 11);
  EXPECT_EQ(peer.frames[0].height, 7);
  GifObject one;
  ASSERT_EQ(one.Call(u"ReadStream", {frame.value}).hr, status::kOk);
  EXPECT_EQ(Text(one.Call(u"FrameCount").value), "1");
}

TEST_F(ByteArrays, WriteFileAndReadFileAgree) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"ReadFile", {Variant::Str(Utf8ToUtf16(anim_))}).hr, status::kOk);
  const std::string out = dir_ / "out.gif";
  ASSERT_EQ(gif.Call(u"WriteFile", {Variant::Str(Utf8ToUtf16(out))}).hr, status::kOk);
  // The file on disk and a later GIFData call must match byte for byte.
  EXPECT_EQ(orvane::testing::ReadAll(out), BytesOf(gif.Call(u"GIFData").value));
}

}  // namespace
}  // namespace orvane::automation::testing
