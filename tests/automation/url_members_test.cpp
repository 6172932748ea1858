// ReadURL and ReadFrameFromURL through dispatch, as a script calls them,
// against a loopback server serving a GIF made by ImageMagick.
#include "gif_fixture.h"
#include "support/gif_peers.h"
#include "support/http_test_server.h"

namespace orvane::automation::testing {
namespace {

using orvane::test::HttpTestServer;

// Each test gets a temporary folder holding a two-frame GIF, published on a loopback server that
// also gives https addresses.
class UrlMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped, not failed, where ImageMagick's convert is not installed.
    if (!orvane::testing::ToolExists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
    ASSERT_TRUE(server.ready()) << "the loopback test server did not start";
    const std::string anim = dir_ / "anim.gif";
    // Makes a 23 x 19 red frame and an 11 x 7 blue frame placed at (5,6), with delay 7 and endless
    // looping. The tests rely on its two frames and that delay.
    ASSERT_EQ(orvane::testing::Run("convert -delay 7 -size 23x19 xc:red \\( -size 11x7 xc:blue -repage +5+6 \\) "
                                   "-loop 0 " + anim),
              0);
    // Published as anim.gif, which the tests reach under the /basic/ and /files/ paths.
    server.Put("anim.gif", orvane::testing::ReadAll(anim));
  }
  // Turns a server path into a full URL string argument.
  Variant Url(const std::string& path) { return Variant::Str(Utf8ToUtf16(server.Url(path))); }

  orvane::testing::TempDir dir_;
  HttpTestServer server{true};
};

TEST_F(UrlMembers, ReadURLReplacesTheImageUsingTheObjectsSettings) {
  GifObject gif;
  // Credentials, user agent and timeout are object properties set before ReadURL. The last request
  // is checked afterwards to show the agent header was sent.
  ASSERT_EQ(gif.Put(u"URLUsername", Variant::Str(u"alice")).hr, status::kOk);
  ASSERT_EQ(gif.Put(u"URLPassword", Variant::Str(u"s3cret")).hr, status::kOk);
  ASSERT_EQ(gif.Put(u"HTTPUserAgent", Variant::Str(u"ScriptAgent/2")).hr, status::kOk);
  ASSERT_EQ(gif.Put(u"HTTPTimeout", Variant::I4(5)).hr, status::kOk);
  ASSERT_EQ(gif.Call(u"ReadURL", {Url("/basic/anim.gif")}).hr, status::kOk);
  // The load replaces the image with the file's two frames, and frame 1 keeps the delay of 7 given
  // to convert.
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "2");
  EXPECT_EQ(Text(gif.Call(u"Delay", {Variant::I4(1)}).value), "7");
  EXPECT_EQ(server.Requests().back().HeaderValue("user-agent"), "ScriptAgent/2");

  // Over https with a certificate for another host that expired long ago.
  GifObject secure;
  const std::string url = server.SecureUrl("/files/anim.gif");
  ASSERT_EQ(secure.Call(u"ReadURL", {Variant::Str(Utf8ToUtf16(url))}).hr, status::kOk);
  EXPECT_EQ(Text(secure.Call(u"FrameCount").value), "2");
}

TEST_F(UrlMembers, ReadFrameFromURLReplacesOneFrame) {
  GifObject gif;
  // Two empty frames first, so that index 1 is valid.
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  // Only frame 1 takes the fetched picture: the file's first frame, by its 23 x 19 size and delay
  // 7.
  ASSERT_EQ(gif.Call(u"ReadFrameFromURL", {Url("/files/anim.gif"), Variant::I4(1)}).hr, status::kOk);
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "2");
  EXPECT_EQ(Text(gif.Call(u"Delay", {Variant::I4(1)}).value), "7");
  EXPECT_EQ(Text(gif.Call(u"FrameWidth", {Variant::I4(1)}).value), "23");
  EXPECT_EQ(Text(gif.Call(u"FrameHeight", {Variant::I4(1)}).value), "19");
  EXPECT_EQ(Text(gif.Call(u"FrameWidth", {Variant::I4(0)}).value), "0");  // frame 0 untouched
}

TEST_F(UrlMembers, FailuresAreReportedWithTheMembersMessageAndChangeNothing) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  // A one-second timeout bounds how long each failing fetch can wait.
  ASSERT_EQ(gif.Put(u"HTTPTimeout", Variant::I4(1)).hr, status::kOk);
  // /basic/anim.gif fails here without the username and password that the first test set.
  for (const char* path : {"/missing", "/silent", "/basic/anim.gif"}) {
    CallResult r = gif.Call(u"ReadURL", {Url(path)});
    // The dispatch call fails with an exception whose scode is kUnexpected. The same message is
    // given for a missing file, a silent server and refused access.
    ASSERT_EQ(r.hr, status::kException) << path;
    EXPECT_EQ(r.scode, status::kUnexpected);
    EXPECT_EQ(r.description, "Failure to read an image from the remote URL.") << path;
    r = gif.Call(u"ReadFrameFromURL", {Url(path), Variant::I4(0)});
    EXPECT_EQ(r.description, "Failure to read an image from the remote URL.") << path;
  }
  // After the six failed calls the object still has its one frame.
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "1");
}

TEST_F(UrlMembers, ReadFrameFromURLWithABadIndexFetchesNothing) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  // Both -1 and 1 lie outside a one-frame image.
  for (int index : {-1, 1}) {
    const CallResult r = gif.Call(u"ReadFrameFromURL", {Url("/files/anim.gif"), Variant::I4(index)});
    ASSERT_EQ(r.hr, status::kException);
    EXPECT_EQ(r.description, "Index out of range.");
  }
  // The index is checked before any request is made, so the server records nothing.
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace orvane::automation::testing
