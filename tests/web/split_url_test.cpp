// Splitting URLs: the parts, the default ports, and the URLs that cannot be
// split (no request is ever built from them).
#include <gtest/gtest.h>

#include <string>

#include "web/split_url.h"

namespace orvane::web {
namespace {

struct SplitCase {
  std::u16string url;
  std::u16string scheme, host;
  int port;
  std::u16string user, password, path, extra;
};

TEST(SplitURL, SplitsEveryPart) {
  const SplitCase cases[] = {
      {u"http://example.com/a/b.gif", u"http", u"example.com", 80, u"", u"", u"/a/b.gif", u""},
      {u"https://example.com", u"https", u"example.com", 443, u"", u"", u"", u""},
      {u"http://example.com:8080/x?y=1&z=2#top", u"http", u"example.com", 8080, u"", u"", u"/x", u"?y=1&z=2#top"},
      {u"http://example.com?q", u"http", u"example.com", 80, u"", u"", u"", u"?q"},
      {u"http://example.com#f", u"http", u"example.com", 80, u"", u"", u"", u"#f"},
      {u"http://bob:pw@example.com:81/p", u"http", u"example.com", 81, u"bob", u"pw", u"/p", u""},
      {u"http://a@b@example.com/", u"http", u"example.com", 80, u"a@b", u"", u"/", u""},
      {u"http://[::1]:8000/p", u"http", u"[::1]", 8000, u"", u"", u"/p", u""},
      {u"http://[::1]/p", u"http", u"[::1]", 80, u"", u"", u"/p", u""},
      {u"http://example.com:/p", u"http", u"example.com", 80, u"", u"", u"/p", u""},
      {u"HTTP://example.com/p", u"HTTP", u"example.com", 0, u"", u"", u"/p", u""},
      {u"ftp://example.com/p", u"ftp", u"example.com", 0, u"", u"", u"/p", u""},
  };
  for (const SplitCase& c : cases) {
    TURLComponents p;
    ASSERT_TRUE(SplitURL(c.url, p)) << std::string(c.url.begin(), c.url.end());
    EXPECT_EQ(p.Scheme, c.scheme);
    EXPECT_EQ(p.HostName, c.host);
    EXPECT_EQ(p.Port, c.port);
    EXPECT_EQ(p.UserName, c.user);
    EXPECT_EQ(p.Password, c.password);
    EXPECT_EQ(p.UrlPath, c.path);
    EXPECT_EQ(p.ExtraInfo, c.extra);
  }
}

TEST(SplitURL, RefusesWhatCannotBeSplitAndLeavesThePartsEmpty) {
  const std::u16string longPath = u"http://h/" + std::u16string(2048, u'a');  // 2049 with the slash
  const std::u16string longQuery = u"http://h/p?" + std::u16string(2048, u'q');
  const std::u16string longHost = u"http://" + std::u16string(257, u'h') + u"/";
  const std::u16string longUser = u"http://" + std::u16string(129, u'u') + u"@h/";
  const std::u16string longScheme = std::u16string(33, u's') + u"://h/";
  const std::u16string cases[] = {
      u"example.com/a.gif", u"://h/", u"1http://h/", u"ht tp://h/", u"http:///path", u"http://",
      u"http://h:0/", u"http://h:65536/", u"http://h:8o/", u"http://h:-1/", u"http://[::1/",
      u"http://[::1]x/", longPath, longQuery, longHost, longUser, longScheme};
  for (const std::u16string& url : cases) {
    TURLComponents p;
    p.HostName = u"stale";
    EXPECT_FALSE(SplitURL(url, p)) << std::string(url.begin(), url.end());
    EXPECT_TRUE(p.HostName.empty());
  }
}

TEST(SplitURL, PartsAtTheirLongestAreKept) {
  TURLComponents p;
  EXPECT_TRUE(SplitURL(u"http://h/" + std::u16string(2047, u'a') + u"?" + std::u16string(2047, u'q'), p));
  EXPECT_EQ(p.UrlPath.size(), 2048u);
  EXPECT_EQ(p.ExtraInfo.size(), 2048u);
  EXPECT_TRUE(SplitURL(u"http://" + std::u16string(256, u'h') + u"/", p));
}

}  // namespace
}  // namespace orvane::web
