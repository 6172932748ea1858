// The platform's internet client: one HTTP or HTTPS GET, its body collected
// in memory. The web layer decides what is requested; this only sends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::platform {

// Connect and receive time-outs used when the caller gives none (0 or less):
// a server that accepts and never answers must not hold a request forever.
inline constexpr std::int32_t kDefaultHttpTimeoutSeconds = 60;

// At most this many redirects are followed, between http and https too.
inline constexpr int kMaxHttpRedirects = 10;

struct HttpGetRequest {
  bool secure = false;     // https rather than http
  std::string host;        // name or address; an IPv6 address in brackets
  std::uint16_t port = 0;
  std::string path;        // percent-encoded where needed; empty means "/"
  std::string query;       // after the question mark, without it
  bool hasQuery = false;   // a question mark was written, even with nothing after it
  std::string userName;    // credentials offered to basic and digest
  std::string password;    //   authentication; none when both are empty
  std::string userAgent;   // the User-Agent header; none when empty
  // Connect time-out, and the longest wait for the next byte of the answer,
  // in seconds; kDefaultHttpTimeoutSeconds for 0 or less.
  std::int32_t timeoutSeconds = 0;
  // A body that is, or declares to be, larger is abandoned at once.
  std::uint64_t maxBodyBytes = 0;
};

enum class HttpGetOutcome {
  Complete,   // the whole body of the final answer, whatever its status
  Failed,     // no answer, a broken or timed-out transfer, a refused redirect
  TooLarge,   // the body went, or was declared to go, over maxBodyBytes
};

// Sends the request once (following redirects) and leaves the bytes received
// in `body`, which is emptied first. The proxy comes from the usual proxy
// environment variables; nothing is cached; https certificates are not
// checked. Only http and https are ever requested, redirects included.
HttpGetOutcome HttpGet(const HttpGetRequest& request, std::vector<std::uint8_t>& body);

}  // namespace orvane::platform
