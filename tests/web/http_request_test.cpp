// Fetching bodies from a loopback server: what is requested, what comes
// back, and every way a request is refused or abandoned.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/internet_client.h"
#include "support/http_test_server.h"
#include "web/http_request.h"

namespace orvane::web {
namespace {

using test::HttpTestServer;
using test::LoggedRequest;

constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 30;

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct Fetch {
  bool complete = false;
  std::vector<std::uint8_t> body;
  double seconds = 0;
};

struct Settings {
  std::u16string user, password, agent;
  std::int32_t timeout = 10;
  std::uint64_t limit = kNoLimit;
};

Fetch Get(const std::string& url, const Settings& s = {}) {
  Fetch f;
  f.body = {1, 2, 3};  // emptied by the request
  const auto start = std::chrono::steady_clock::now();
  f.complete = HTTPRequest(platform::Utf8ToUtf16(url), s.user, s.password, s.agent, f.body, s.timeout, s.limit);
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return f;
}

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ready()) << "the loopback test server did not start";
    server.Put("small.bin", small);
    server.Put("large.bin", large);
  }
  HttpTestServer server;
  const std::vector<std::uint8_t> small = Pattern(1000);
  const std::vector<std::uint8_t> large = Pattern(200000);
};

TEST_F(HttpRequestTest, FetchesBodiesWholeWithOrWithoutLengthAndInChunks) {
  for (const std::string path : {"/files/small.bin", "/files/large.bin", "/files/large.bin?chunk=4096",
                                 "/files/large.bin?chunk=40961"}) {
    const Fetch f = Get(server.Url(path));
    EXPECT_TRUE(f.complete) << path;
    EXPECT_EQ(f.body, path.find("small") != std::string::npos ? small : large) << path;
  }
}

TEST_F(HttpRequestTest, SendsAPlainFreshGetOfPathAndQuery) {
  ASSERT_TRUE(Get(server.Url("/files/small.bin?size=big&x=%41#frag")).complete);
  const std::vector<LoggedRequest> log = server.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, "/files/small.bin?size=big&x=%41");
  EXPECT_FALSE(log[0].tls);
  EXPECT_EQ(log[0].HeaderValue("cache-control"), "no-cache");
  EXPECT_EQ(log[0].HeaderValue("pragma"), "no-cache");
  EXPECT_EQ(log[0].Header("user-agent"), nullptr);
  EXPECT_EQ(log[0].Header("authorization"), nullptr);
  EXPECT_EQ(log[0].Header("accept-encoding"), nullptr);
  EXPECT_EQ(log[0].Header("connection"), nullptr);  // HTTP/1.1: kept alive unless said otherwise
  EXPECT_EQ(log[0].HeaderValue("host"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(HttpRequestTest, EncodesWhatCannotStandInARequestLine) {
  ASSERT_TRUE(Get(server.Url("/files/small.bin?name=a b\xC3\xA9")).complete);
  ASSERT_EQ(server.Requests().size(), 1u);
  std::string target = server.Requests()[0].target;
  for (char& c : target) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(target, "/files/small.bin?name=a%20b%c3%a9");  // hex digits in either case
}

TEST_F(HttpRequestTest, PutsHttpInFrontOfAUrlWithoutScheme) {
  const std::string url = "127.0.0.1:" + std::to_string(server.port()) + "/files/small.bin";
  const Fetch f = Get(url);
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.body, small);
}

TEST_F(HttpRequestTest, SendsTheUserAgentExactlyWhenSet) {
  Settings s;
  s.agent = u"Orvane test agent/1.0 (\u00e9)";
  ASSERT_TRUE(Get(server.Url("/files/small.bin"), s).complete);
  ASSERT_EQ(server.Requests().size(), 1u);
  // The server decodes header bytes as Latin-1, so the UTF-8 of "é" shows as two characters.
  EXPECT_EQ(server.Requests()[0].HeaderValue("user-agent"), "Orvane test agent/1.0 (\xC3\x83\xC2\xA9)");
}

TEST_F(HttpRequestTest, RefusesSettingsThatWouldForgeHeaderLines) {
  for (int which = 0; which < 3; ++which) {
    Settings s;
    (which == 0 ? s.agent : which == 1 ? s.user : s.password) = u"x\r\nX-Forged: 1";
    if (which != 0) (which == 1 ? s.password : s.user) = u"y";
    const Fetch f = Get(server.Url("/basic/small.bin"), s);
    EXPECT_FALSE(f.complete);
    EXPECT_TRUE(f.body.empty());
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpRequestTest, AnswersBasicAndDigestChallengesWithTheGivenCredentials) {
  for (const std::string route : {"/basic/", "/digest/"}) {
    Settings s;
    s.user = u"alice";
    s.password = u"s3cret";
    const Fetch good = Get(server.Url(route + "small.bin"), s);
    EXPECT_TRUE(good.complete) << route;
    EXPECT_EQ(good.body, small) << route;

    s.password = u"wrong";
    const Fetch bad = Get(server.Url(route + "small.bin"), s);
    EXPECT_TRUE(bad.complete) << route;  // the 401 page arrives whole
    EXPECT_EQ(std::string(bad.body.begin(), bad.body.end()), "<html>who are you</html>") << route;
  }
  // Without credentials the challenge is not answered.
  const Fetch none = Get(server.Url("/basic/small.bin"));
  EXPECT_EQ(std::string(none.body.begin(), none.body.end()), "<html>who are you</html>");
  EXPECT_EQ(server.Requests().back().Header("authorization"), nullptr);
}

TEST_F(HttpRequestTest, CredentialsWrittenIntoTheUrlAreNotUsed) {
  const std::string url = "http://alice:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/basic/small.bin";
  const Fetch f = Get(url);
  EXPECT_EQ(std::string(f.body.begin(), f.body.end()), "<html>who are you</html>");
  for (const LoggedRequest& r : server.Requests()) EXPECT_EQ(r.Header("authorization"), nullptr);
}

TEST_F(HttpRequestTest, AnErrorPageIsACompleteAnswer) {
  const Fetch f = Get(server.Url("/missing"));
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(std::string(f.body.begin(), f.body.end()), "<html><body><h1>404 Not Found</h1></body></html>");
}

TEST_F(HttpRequestTest, FollowsRedirectsUpToAMaximum) {
  const Fetch f = Get(server.Url("/redirect?to=/files/small.bin"));
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.body, small);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "/files/small.bin");

  const Fetch endless = Get(server.Url("/hops/0"));
  EXPECT_FALSE(endless.complete);
  EXPECT_EQ(server.Requests().size(), 2u + 1u + platform::kMaxHttpRedirects);
}

TEST_F(HttpRequestTest, NeverFollowsARedirectOutsideHttpAndHttps) {
  const std::string raw = "127.0.0.1:" + std::to_string(server.rawPort());
  const std::string targets[] = {"file://" + server.FilePath("small.bin").string(), "ftp://" + raw + "/small.bin",
                                 "ftps://" + raw + "/small.bin", "gopher://" + raw + "/", "dict://" + raw + "/d:x",
                                 "telnet://" + raw + "/"};
  for (const std::string& to : targets) {
    const Fetch f = Get(server.Url("/redirect?to=" + to));
    EXPECT_FALSE(f.complete) << to;
    EXPECT_NE(f.body, small) << to;
  }
  // The redirects themselves, and no connection to anything they named.
  const std::vector<LoggedRequest> log = server.Requests();
  EXPECT_EQ(log.size(), std::size(targets));
  for (const LoggedRequest& r : log) EXPECT_EQ(r.target.rfind("/redirect?to=", 0), 0u) << r.target;
}

TEST_F(HttpRequestTest, RequestsNothingForOtherSchemesOrUnsplittableUrls) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  const std::string raw = "127.0.0.1:" + std::to_string(server.rawPort());
  const std::string cases[] = {
      "ftp://" + raw + "/small.bin", "gopher://" + raw + "/", "HTTP://" + hostPort + "/files/small.bin",
      "Https://" + hostPort + "/files/small.bin", "file://" + server.FilePath("small.bin").string(),
      "http://" + hostPort + "/files/" + std::string(2100, 'a'), "http://" + hostPort + ":x/"};
  for (const std::string& url : cases) {
    const Fetch f = Get(url);
    EXPECT_FALSE(f.complete) << url.substr(0, 60);
    EXPECT_TRUE(f.body.empty());
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpRequestTest, APathOfExactly2048CharactersIsRequested) {
  const std::string path = "/files/" + std::string(2048 - 7, 'a');
  EXPECT_TRUE(Get(server.Url(path)).complete);  // the server's 404 page
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, path);
}

TEST_F(HttpRequestTest, ARefusedConnectionFailsAtOnce) {
  const Fetch f = Get("http://127.0.0.1:" + std::to_string(test::RefusedPort()) + "/x.gif");
  EXPECT_FALSE(f.complete);
  EXPECT_TRUE(f.body.empty());
}

TEST_F(HttpRequestTest, AServerThatNeverAnswersTimesOut) {
  Settings s;
  s.timeout = 1;
  const Fetch f = Get(server.Url("/silent"), s);
  EXPECT_FALSE(f.complete);
  EXPECT_GE(f.seconds, 0.9);
  EXPECT_LT(f.seconds, 8.0);
}

TEST_F(HttpRequestTest, ABodyThatStopsComingTimesOut) {
  Settings s;
  s.timeout = 1;
  const Fetch f = Get(server.Url("/stall"), s);
  EXPECT_FALSE(f.complete);
  EXPECT_LT(f.seconds, 8.0);
}

TEST_F(HttpRequestTest, ABodyOverTheLimitIsAbandoned) {
  Settings s;
  s.limit = 1 << 20;
  s.timeout = 30;
  const Fetch endless = Get(server.Url("/endless"), s);
  EXPECT_FALSE(endless.complete);
  EXPECT_TRUE(endless.body.empty());

  // A declared length over the limit is enough: nothing more is awaited.
  const Fetch declared = Get(server.Url("/declared-huge"), s);
  EXPECT_FALSE(declared.complete);
  EXPECT_TRUE(declared.body.empty());
  EXPECT_LT(declared.seconds, 15.0);

  // Exactly the limit is allowed, with a length or chunked.
  s.limit = large.size();
  EXPECT_TRUE(Get(server.Url("/files/large.bin"), s).complete);
  EXPECT_TRUE(Get(server.Url("/files/large.bin?chunk=5000"), s).complete);
  s.limit = large.size() - 1;
  EXPECT_FALSE(Get(server.Url("/files/large.bin"), s).complete);
  EXPECT_FALSE(Get(server.Url("/files/large.bin?chunk=5000"), s).complete);
}

TEST_F(HttpRequestTest, GoesThroughTheProxyOfTheEnvironment) {
  ::setenv("http_proxy", server.Url("").c_str(), 1);
  const Fetch f = Get("http://orvane-proxy-test.invalid/files/small.bin");
  HttpTestServer::ClearProxyEnvironment();
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.body, small);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "http://orvane-proxy-test.invalid/files/small.bin");
}

TEST(HttpsRequest, ReadsFromAServerWithAnExpiredCertificateForAnotherHost) {
  HttpTestServer server(true);
  ASSERT_TRUE(server.ready() && server.httpsPort() > 0);
  const std::vector<std::uint8_t> body = Pattern(70000);
  server.Put("b.bin", body);
  Fetch f = Get(server.SecureUrl("/files/b.bin"));
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.body, body);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(server.Requests()[0].tls);

  // Redirects cross between http and https both ways.
  f = Get(server.Url("/redirect?to=" + server.SecureUrl("/files/b.bin")));
  EXPECT_EQ(f.body, body);
  f = Get(server.SecureUrl("/redirect?to=" + server.Url("/files/b.bin")));
  EXPECT_EQ(f.body, body);
  const std::vector<LoggedRequest> log = server.Requests();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_FALSE(log[1].tls);
  EXPECT_TRUE(log[2].tls);
  EXPECT_TRUE(log[3].tls);
  EXPECT_FALSE(log[4].tls);

  Settings s;
  s.user = u"alice";
  s.password = u"s3cret";
  s.agent = u"agent";
  f = Get(server.SecureUrl("/digest/b.bin"), s);
  EXPECT_EQ(f.body, body);
  EXPECT_EQ(server.Requests().back().HeaderValue("user-agent"), "agent");
}

TEST(HttpTimeout, ZeroOrLessMeansABoundedDefault) {
  EXPECT_GT(platform::kDefaultHttpTimeoutSeconds, 0);
  EXPECT_LE(platform::kDefaultHttpTimeoutSeconds, 300);
}

}  // namespace
}  // namespace orvane::web
