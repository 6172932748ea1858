// Splitting a URL into the parts a request is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::web {

// The longest each part may be, in UTF-16 units; a longer part makes the
// URL one that cannot be split.
inline constexpr std::size_t kMaxSchemeLength = 32;
inline constexpr std::size_t kMaxHostNameLength = 256;
inline constexpr std::size_t kMaxUserNameLength = 128;
inline constexpr std::size_t kMaxPasswordLength = 128;
inline constexpr std::size_t kMaxUrlPathLength = 2048;
inline constexpr std::size_t kMaxExtraInfoLength = 2048;

struct TURLComponents {
  std::u16string Scheme;     // as written: "HTTP" stays in capitals
  std::u16string HostName;   // an IPv6 address keeps its brackets
  std::uint16_t Port = 0;    // as written, else 80 for http and 443 for https
  std::u16string UserName;   // written into the URL; split off, never used
  std::u16string Password;
  std::u16string UrlPath;    // from the first slash after the host, may be empty
  std::u16string ExtraInfo;  // the query and fragment, with their "?" or "#"
};

// Splits scheme://[user[:password]@]host[:port][path][?query][#fragment].
// False, with Parts left empty, when the URL has no "://", an empty or
// malformed scheme, no host, a port that is not a number from 1 to 65535,
// or a part longer than its maximum.
bool SplitURL(std::u16string_view URL, TURLComponents& Parts);

}  // namespace orvane::web
