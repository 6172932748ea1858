// Loading an image and a frame from a loopback server: the result equals a
// load of the same bytes from memory, and every failure leaves the image as
// it was with one message.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "image/gif_image.h"
#include "platform/automation/bstr.h"
#include "platform/errors.h"
#include "platform/load_budget.h"
#include "support/http_test_server.h"
#include "support/photo_picture.h"

namespace orvane::image {
namespace {

using test::HttpTestServer;

// Builds a GIF of `frames` frames in memory. Frame i is width + i pixels wide with delay 10 + i,
// so no two frames are alike and a swapped or dropped frame changes the saved bytes; e.g.
// GifOf(16, 12, 3) gives widths 16, 17 and 18 with delays 10, 11 and 12.
std::vector<std::uint8_t> GifOf(int width, int height, int frames) {
  TvkGIFImage img;
  for (int i = 0; i < frames; ++i) {
    const platform::TBitmap picture = bench::PhotoLikePicture(width + i, height);
    img.AddFrame(&picture);
    img.Frame(i).FDelay = static_cast<std::uint16_t>(10 + i);
  }
  std::vector<std::uint8_t> bytes;
  img.SaveToStream(bytes);
  return bytes;
}

// The tests treat two images as equal when their saved bytes are equal, so every comparison goes
// through this.
std::vector<std::uint8_t> Saved(TvkGIFImage& img) {
  std::vector<std::uint8_t> bytes;
  img.SaveToStream(bytes);
  return bytes;
}

// URLs are built as UTF-8 strings and converted here because the load calls take UTF-16 text.
std::u16string U(const std::string& s) { return platform::Utf8ToUtf16(s); }

class UrlLoadTest : public ::testing::Test {
 protected:
  // Nothing is published unless the server started. `before` is a two-frame 5x4 image, and its
  // saved bytes are the reference that every failure check compares against.
  void SetUp() override {
    ASSERT_TRUE(server.ready()) << "the loopback test server did not start";
    server.Put("small.gif", small);
    server.Put("large.gif", large);
    before.LoadFromStream(GifOf(5, 4, 2));
    beforeBytes = Saved(before);
  }

  // The message of a load that must fail, and a check that it changed nothing.
  std::string FailureOf(const std::function<void(TvkGIFImage&)>& load) {
    try {
      // Only EInvalidGraphic is caught; any other exception escapes and fails the test. A load
      // that returns normally yields "<no failure>", which never matches the expected message.
      load(before);
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_EQ(Saved(before), beforeBytes);
      return e.what();
    }
    return "<no failure>";
  }

  HttpTestServer server;
  // Members are initialised in declaration order before SetUp runs, so small and large already
  // hold their bytes when SetUp publishes them.
  const std::vector<std::uint8_t> small = GifOf(16, 12, 3);
  const std::vector<std::uint8_t> large = GifOf(400, 300, 1);
  TvkGIFImage before;
  std::vector<std::uint8_t> beforeBytes;
};

TEST_F(UrlLoadTest, LoadsWhatALoadFromMemoryLoads) {
  // Requires the large GIF to be bigger than 40960 bytes. Each path is then compared with a load
  // of the very bytes given to the server; the third path asks for the same file with a chunk
  // option.
  ASSERT_GT(large.size(), 40960u);
  for (const auto& [path, bytes] : {std::pair{"/files/small.gif", &small}, {"/files/large.gif", &large},
                                    {"/files/large.gif?chunk=3000", &large}}) {
    TvkGIFImage fromUrl, fromMemory;
    fromUrl.LoadFromURL(U(server.Url(path)));
    fromMemory.LoadFromStream(*bytes);
    EXPECT_EQ(fromUrl.Count(), fromMemory.Count()) << path;
    EXPECT_EQ(Saved(fromUrl), Saved(fromMemory)) << path;
  }
}

// Credentials and user agent are read from the image's own fields. The digest path must accept
// them, and the last request the server recorded must carry the agent.
TEST_F(UrlLoadTest, UsesTheImagesCredentialsAndUserAgent) {
  TvkGIFImage img;
  img.FURLUsername = u"alice";
  img.FURLPassword = u"s3cret";
  img.FHTTPUserAgent = u"Orvane/3";
  img.LoadFromURL(U(server.Url("/digest/small.gif")));
  EXPECT_EQ(img.Count(), 3);
  EXPECT_EQ(server.Requests().back().HeaderValue("user-agent"), "Orvane/3");

  // With the password changed, the basic path must throw rather than load.
  img.FURLPassword = u"wrong";
  EXPECT_THROW(img.LoadFromURL(U(server.Url("/basic/small.gif"))), platform::EInvalidGraphic);
}

TEST_F(UrlLoadTest, EveryFailureGivesOneMessageAndKeepsTheImage) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  // A timeout of 1 bounds how long the silent and stalling URLs can hold each of the two loads per
  // URL.
  before.FHTTPTimeout = 1;
  // The unannotated entries are a redirect to a file URL, a port that refuses connections, an ftp
  // scheme, an upper-case HTTP scheme and a path of 2100 characters. Each must fail in the same
  // way.
  const std::string urls[] = {
      server.Url("/missing"),                            // an HTML error page
      server.Url("/silent"),                             // never answers
      server.Url("/stall"),                              // a body that stops coming
      server.Url("/redirect?to=file://" + server.FilePath("small.gif").string()),
      server.Url("/basic/small.gif"),                    // no credentials
      "http://127.0.0.1:" + std::to_string(test::RefusedPort()) + "/x.gif",
      "ftp://" + hostPort + "/files/small.gif",
      "HTTP://" + hostPort + "/files/small.gif",
      "http://" + hostPort + "/files/" + std::string(2100, 'a'),
  };
  for (const std::string& url : urls) {
    // Each URL is tried as a whole-image load and as a frame load. Index 1 is valid for the two
    // frames of `before`, so any failure comes from the URL and not from the index.
    EXPECT_EQ(FailureOf([&](TvkGIFImage& img) { img.LoadFromURL(U(url)); }),
              "Failure to read an image from the remote URL.")
        << url.substr(0, 80);
    EXPECT_EQ(FailureOf([&](TvkGIFImage& img) { img.LoadFrameFromURL(U(url), 1); }),
              "Failure to read an image from the remote URL.")
        << url.substr(0, 80);
  }
}

TEST_F(UrlLoadTest, ACutOffDownloadIsNotLoadedAsAShorterImage) {
  // The server declares the whole GIF, sends its first two thirds, and waits.
  const std::size_t cut = small.size() * 2 / 3;
  before.FHTTPTimeout = 1;
  EXPECT_EQ(FailureOf([&](TvkGIFImage& img) {
              img.LoadFromURL(U(server.Url("/files/small.gif?cut=" + std::to_string(cut))));
            }),
            "Failure to read an image from the remote URL.");
}

TEST_F(UrlLoadTest, ABodyOverTheLoadMaximumIsAbandoned) {
  // Resets the process-wide maximum to 0 however the test body is left, so the lowered limit never
  // reaches later tests.
  struct Restore {
    ~Restore() { platform::SetMaxLoadBytes(0); }
  } restore;
  // One byte under the large GIF's size: the real file, whole or in 7000-byte chunks, exceeds the
  // maximum by exactly one byte.
  platform::SetMaxLoadBytes(large.size() - 1);
  before.FHTTPTimeout = 30;
  for (const std::string path : {"/endless", "/declared-huge", "/files/large.gif", "/files/large.gif?chunk=7000"})
    EXPECT_EQ(FailureOf([&](TvkGIFImage& img) { img.LoadFromURL(U(server.Url(path))); }),
              "Failure to read an image from the remote URL.")
        << path;
  platform::SetMaxLoadBytes(0);  // back to the default: the same GIF loads
  TvkGIFImage img;
  img.LoadFromURL(U(server.Url("/files/large.gif?chunk=7000")));
  EXPECT_EQ(img.Count(), 1);
}

// Four threads each load into their own image: even indexes take the small GIF, odd indexes the
// large one in 2000-byte chunks. Because `results` is sized first and each thread writes only its
// own slot, no lock is needed.
TEST_F(UrlLoadTest, SeparateImagesFetchAtTheSameTime) {
  std::vector<std::vector<std::uint8_t>> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] {
      TvkGIFImage img;
      img.LoadFromURL(U(server.Url(i % 2 ? "/files/large.gif?chunk=2000" : "/files/small.gif")));
      results[i] = Saved(img);
    });
  // All threads are joined before `results` is read.
  for (std::thread& t : threads) t.join();
  TvkGIFImage smallImage, largeImage;
  smallImage.LoadFromStream(small);
  largeImage.LoadFromStream(large);
  for (std::size_t i = 0; i < results.size(); ++i)
    EXPECT_EQ(results[i], Saved(i % 2 ? largeImage : smallImage)) << i;
}

// Both images start from the same two-frame bytes. Replacing frame 1 by URL must give the same
// bytes as replacing it from memory, and those bytes must differ from the starting image.
TEST_F(UrlLoadTest, LoadsTheFirstImageIntoOneFrame) {
  TvkGIFImage fromUrl, fromMemory;
  fromUrl.LoadFromStream(beforeBytes);
  fromMemory.LoadFromStream(beforeBytes);
  fromUrl.LoadFrameFromURL(U(server.Url("/files/large.gif?chunk=10000")), 1);
  fromMemory.LoadFrameFromStream(large, 1);
  EXPECT_EQ(Saved(fromUrl), Saved(fromMemory));
  EXPECT_NE(Saved(fromUrl), beforeBytes);
}

TEST_F(UrlLoadTest, ABadFrameIndexIsRefusedBeforeAnyRequest) {
  // For two frames the valid indexes are 0 and 1. Each of -1, 2 and 1000 must be refused, the
  // server must have recorded no request, and `before` must be unchanged.
  for (int index : {-1, 2, 1000}) {
    try {
      before.LoadFrameFromURL(U(server.Url("/files/small.gif")), index);
      // Reached only when no exception was thrown; the failure message names the index.
      ADD_FAILURE() << index;
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Index out of range.");
    }
  }
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(Saved(before), beforeBytes);
}

}  // namespace
}  // namespace orvane::image
