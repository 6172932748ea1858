// Fetching a URL's body for the image reader, with the image's user name,
// password, user agent and time-out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::web {

// Fetches URL by GET into Body (emptied first). A URL without "://" gets
// "http://" in front. Only the schemes "http" and "https", written exactly
// so, are requested; anything else, a URL that cannot be split, or a user
// agent, user name or password holding line breaks or other control
// characters (they would forge header lines) makes no request.
//
// Timeout, in seconds, bounds the connection and every wait for the next
// byte of the answer; 0 or less means the platform's default of
// platform::kDefaultHttpTimeoutSeconds. A body longer than BodyLimit, or
// one whose declared length is, is abandoned as soon as that is known.
//
// True when an answer arrived whole, whatever its status (an error page's
// body is handed on like any other); false otherwise, with Body empty or
// holding the part that arrived.
bool HTTPRequest(std::u16string_view URL, std::u16string_view UserName, std::u16string_view Password,
                 std::u16string_view UserAgent, std::vector<std::uint8_t>& Body, std::int32_t Timeout,
                 std::uint64_t BodyLimit);

// The most a download may bring in: the process's maximum for one load.
std::uint64_t MaxDownloadBytes();

}  // namespace orvane::web
