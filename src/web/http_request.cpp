#include "web/http_request.h"

#include <string>

#include "platform/text_encoding.h"
#include "platform/internet_client.h"
#include "platform/load_budget.h"
#include "web/split_url.h"

namespace orvane::web {

namespace {

// Characters that cannot stand in a request line as they are.
bool NeedsEscape(unsigned char c) { return c <= 0x20 || c >= 0x7F; }

std::string PercentEncoded(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : platform::Utf16ToUtf8(text)) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool HasControl(std::u16string_view text) {
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

// A body the reader would refuse to take is not worth the memory to fetch.
std::uint64_t MaxDownloadBytes() { return platform::MaxLoadBytes(); }

bool HTTPRequest(std::u16string_view URL, std::u16string_view UserName, std::u16string_view Password,
                 std::u16string_view UserAgent, std::vector<std::uint8_t>& Body, std::int32_t Timeout,
                 std::uint64_t BodyLimit) {
  Body.clear();
  std::u16string url(URL);
  if (url.find(u"://") == std::u16string::npos) url.insert(0, u"http://");

  TURLComponents parts;
  if (!SplitURL(url, parts)) return false;
  // Compared exactly: "HTTP" or "Https" is not requested.
  const bool secure = parts.Scheme == u"https";
  if (!secure && parts.Scheme != u"http") return false;
  if (HasControl(UserAgent) || HasControl(UserName) || HasControl(Password)) return false;

  platform::HttpGetRequest request;
  request.secure = secure;
  request.host = platform::Utf16ToUtf8(parts.HostName);
  request.port = parts.Port;
  request.path = PercentEncoded(parts.UrlPath);
  // The fragment names a place inside the answer and is never sent.
  std::u16string_view extra = parts.ExtraInfo;
  extra = extra.substr(0, extra.find(u'#'));
  if (!extra.empty()) {
    request.hasQuery = true;
    request.query = PercentEncoded(extra.substr(1));
  }
  request.userName = platform::Utf16ToUtf8(UserName);
  request.password = platform::Utf16ToUtf8(Password);
  request.userAgent = platform::Utf16ToUtf8(UserAgent);
  request.timeoutSeconds = Timeout;
  request.maxBodyBytes = BodyLimit;
  return platform::HttpGet(request, Body) == platform::HttpGetOutcome::Complete;
}

}  // namespace orvane::web
