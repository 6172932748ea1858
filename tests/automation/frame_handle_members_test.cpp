// FrameHandle read and write: bitmap handles in and out of frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gif_fixture.h"
#include "platform/bitmap_handles.h"
#include "support/photo_picture.h"
#include "support/picture_error.h"

namespace orvane::automation::testing {
namespace {

TEST(FrameHandle, APngPhotoBecomesAnEightBitFrameWithALocalTable) {
  const auto path = std::filesystem::temp_directory_path() / "frame_handle_photo.png";
  const TBitmap photo = bench::PhotoLikePicture(160, 120);
  SaveBitmapFile(photo, path.string());
  const HBITMAP handle = LoadBitmapHandle(path.string());
  std::filesystem::remove(path);

  GifObject gif;
  std::int32_t index = -1;
  ASSERT_EQ(gif->AddFrame(&index), status::kOk);
  ASSERT_EQ(gif->put_FrameHandle(0, static_cast<BitmapHandle>(handle)), status::kOk);
  EXPECT_FALSE(ResolveBitmapHandle(handle));  // the member took it over

  VARIANT_BOOL hasLCT = kVariantFalse;
  ASSERT_EQ(gif->get_HasLCT(0, &hasLCT), status::kOk);
  EXPECT_EQ(hasLCT, kVariantTrue);
  std::int32_t width = 0;
  ASSERT_EQ(gif->get_FrameWidth(0, &width), status::kOk);
  EXPECT_EQ(width, 160);

  // Two reads: two handles, each a copy of the frame.
  BitmapHandle first = 0, second = 0;
  ASSERT_EQ(gif->get_FrameHandle(0, &first), status::kOk);
  ASSERT_EQ(gif->get_FrameHandle(0, &second), status::kOk);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  for (const BitmapHandle h : {first, second}) {
    const auto bitmap = ResolveBitmapHandle(static_cast<HBITMAP>(h));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(bitmap->Width(), 160);
    EXPECT_EQ(bitmap->Height(), 120);
    EXPECT_LT(orvane::testing::MeanColourError(*bitmap, photo), 6.0);
  }
  DestroyBitmapHandle(static_cast<HBITMAP>(first));
  DestroyBitmapHandle(static_cast<HBITMAP>(second));

  // Through dispatch, at 4 bits.
  EXPECT_EQ(gif.Put(u"ColorDepth", Variant::I4(4)).hr, status::kOk);
  const CallResult read = gif.Call(u"FrameHandle", {Variant::I4(0)});
  ASSERT_EQ(read.hr, status::kOk);
  const auto four = ResolveBitmapHandle(static_cast<HBITMAP>(read.value.get()->llVal));
  ASSERT_TRUE(four);
  EXPECT_EQ(four->PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_LT(orvane::testing::MeanColourError(*four, photo), 50.0);
  DestroyBitmapHandle(static_cast<HBITMAP>(read.value.get()->llVal));
}

// The member takes the handle over on every path: a script that hands a
// handle on and never touches it again leaks nothing, whatever the outcome.
TEST(FrameHandle, TheHandleIsGoneOnEveryPathAndUnknownHandlesAreRefused) {
  GifObject gif;
  const std::size_t live = BitmapHandleCount();
  const HBITMAP handle = CreateBitmapHandle(TBitmap(3, 3, TPixelFormat::pf24bit));
  const CallResult bad = gif.Put(u"FrameHandle", Variant::I8(static_cast<std::int64_t>(handle)), {Variant::I4(0)});
  EXPECT_EQ(bad.hr, status::kException);
  EXPECT_EQ(bad.description, "Index out of range.");
  EXPECT_FALSE(ResolveBitmapHandle(handle));  // destroyed all the same
  EXPECT_EQ(BitmapHandleCount(), live);
  EXPECT_EQ(gif.Call(u"FrameHandle", {Variant::I4(0)}).description, "Index out of range.");

  std::int32_t index = 0;
  gif->AddFrame(&index);
  const HBITMAP picture = CreateBitmapHandle(TBitmap(4, 2, TPixelFormat::pf24bit));
  EXPECT_EQ(gif->put_FrameHandle(0, static_cast<BitmapHandle>(picture)), status::kOk);
  std::int32_t width = -1;
  gif->get_FrameWidth(0, &width);
  EXPECT_EQ(width, 4);
  // The same handle again, now destroyed, and one never made: refused, the
  // frame kept.
  for (const HBITMAP stale : {picture, picture + 1000}) {
    const CallResult r = gif.Put(u"FrameHandle", Variant::I8(static_cast<std::int64_t>(stale)), {Variant::I4(0)});
    EXPECT_EQ(r.description, "Invalid bitmap handle.");
    gif->get_FrameWidth(0, &width);
    EXPECT_EQ(width, 4);
  }
  // 0 still means no bitmap: an empty frame.
  EXPECT_EQ(gif->put_FrameHandle(0, 0), status::kOk);
  gif->get_FrameWidth(0, &width);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(BitmapHandleCount(), live);
}

}  // namespace
}  // namespace orvane::automation::testing
