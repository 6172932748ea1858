/*
 * Splits a URL at "://", then splits the authority into optional user information and a host with
 * an optional port, then splits the rest into a path and a query-plus-fragment. Each step writes
 * into a scratch TURLComponents. SplitURL moves that to the caller only when every step succeeds,
 * so a failed split never leaves parts half filled. Lengths are counted in UTF-16 units against
 * the limits in split_url.h.
 */
#include "web/split_url.h"

#include <algorithm>
#include <utility>

namespace orvane::web {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The length check comes before the scan, so an overlong scheme is refused without looking at its
// characters.
bool IsScheme(std::u16string_view s) {
  if (s.empty() || s.size() > kMaxSchemeLength || !IsAsciiLetter(s[0])) return false;
  for (char16_t c : s)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != u'+' && c != u'-' && c != u'.') return false;
  return true;
}

// Compared exactly, so "HTTP" gets no default and its port stays 0 unless one is written.
std::uint16_t DefaultPort(std::u16string_view scheme) {
  if (scheme == u"http") return 80;
  if (scheme == u"https") return 443;
  return 0;
}

// Decimal 1..65535; no sign, no spaces.
bool ParsePort(std::u16string_view text, std::uint16_t& port) {
  // Five digits at most keeps the 32-bit sum from wrapping; "65536" passes this check but is
  // refused below.
  if (text.empty() || text.size() > 5) return false;
  std::uint32_t value = 0;
  for (char16_t c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<std::uint32_t>(c - u'0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool SplitHostPort(std::u16string_view hostPort, TURLComponents& p) {
  std::u16string_view host = hostPort;
  std::u16string_view port;
  bool hasPort = false;
  // A bracketed IPv6 host may hold colons of its own, so the port is looked for only after the
  // closing bracket. "[::1]:8080" gives host "[::1]" and port 8080, while "[::1]x" is refused.
  if (!hostPort.empty() && hostPort[0] == u'[') {
    const std::size_t close = hostPort.find(u']');
    if (close == std::u16string_view::npos) return false;
    host = hostPort.substr(0, close + 1);
    const std::u16string_view after = hostPort.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != u':') return false;
      port = after.substr(1);
      hasPort = true;
    }
  } else if (const std::size_t colon = hostPort.find(u':'); colon != std::u16string_view::npos) {
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
    hasPort = true;
  }
  if (host.empty() || host.size() > kMaxHostNameLength) return false;
  p.HostName = host;
  // The default is set before parsing so that an absent or empty port leaves it in place;
  // ParsePort writes the port only when it succeeds.
  p.Port = DefaultPort(p.Scheme);
  // "host:" with nothing after the colon keeps the scheme's port.
  return !hasPort || port.empty() || ParsePort(port, p.Port);
}

bool SplitUserInfo(std::u16string_view info, TURLComponents& p) {
  // Only the first colon divides, so a password may hold colons; with no colon at all the password
  // is empty.
  const std::size_t colon = info.find(u':');
  const std::u16string_view user = info.substr(0, colon);
  const std::u16string_view password =
      colon == std::u16string_view::npos ? std::u16string_view() : info.substr(colon + 1);
  if (user.size() > kMaxUserNameLength || password.size() > kMaxPasswordLength) return false;
  p.UserName = user;
  p.Password = password;
  return true;
}

bool Split(std::u16string_view url, TURLComponents& p) {
  const std::size_t mark = url.find(u"://");
  if (mark == std::u16string_view::npos || !IsScheme(url.substr(0, mark))) return false;
  p.Scheme = url.substr(0, mark);

  const std::u16string_view rest = url.substr(mark + 3);
  // The authority runs up to the first '/', '?' or '#', or to the end when none of them appears.
  const std::size_t authorityEnd = std::min(rest.find_first_of(u"/?#"), rest.size());
  std::u16string_view authority = rest.substr(0, authorityEnd);
  // The last '@' is the one that splits, so an '@' inside the user information stays part of it.
  if (const std::size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    if (!SplitUserInfo(authority.substr(0, at), p)) return false;
    authority = authority.substr(at + 1);
  }
  if (!SplitHostPort(authority, p)) return false;

  const std::u16string_view tail = rest.substr(authorityEnd);
  // Example: for the tail "/a/b?x=1#f", extra is 4, so UrlPath is "/a/b" and ExtraInfo is
  // "?x=1#f".
  const std::size_t extra = std::min(tail.find_first_of(u"?#"), tail.size());
  if (extra > kMaxUrlPathLength || tail.size() - extra > kMaxExtraInfoLength) return false;
  p.UrlPath = tail.substr(0, extra);
  p.ExtraInfo = tail.substr(extra);
  return true;
}

}  // namespace

// Parts is replaced as a whole, not merged, whether the split succeeds or fails.
bool SplitURL(std::u16string_view URL, TURLComponents& Parts) {
  TURLComponents p;
  if (!Split(URL, p)) {
    Parts = TURLComponents();
    return false;
  }
  Parts = std::move(p);
  return true;
}

}  // namespace orvane::web
