// The internet client on libcurl. Every call has its own easy handle, so
// separate objects can fetch on separate threads at once; the only shared
// state is libcurl's global initialisation, made once.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "platform/internet_client.h"

namespace orvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What the callbacks share during one transfer.
struct Transfer {
  std::vector<std::uint8_t>* body = nullptr;
  std::uint64_t limit = 0;
  Clock::duration idleLimit{};
  Clock::time_point lastActivity = Clock::now();
  bool tooLarge = false;
  std::exception_ptr failure;  // raised in a callback, rethrown after the transfer
};

// Grows the body without ever reserving past the limit, so the doubling of
// a large body cannot commit twice the budget.
bool Append(Transfer& t, const char* data, std::size_t n) {
  std::vector<std::uint8_t>& body = *t.body;
  if (n > t.limit || body.size() > t.limit - n) {
    t.tooLarge = true;
    return false;
  }
  const std::size_t needed = body.size() + n;
  if (needed > body.capacity()) {
    const std::size_t grown = std::max(needed, body.capacity() * 2);
    body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(grown, t.limit)));
  }
  body.insert(body.end(), reinterpret_cast<const std::uint8_t*>(data),
              reinterpret_cast<const std::uint8_t*>(data) + n);
  return true;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t.lastActivity = Clock::now();
  try {
    return Append(t, data, n) ? n : 0;
  } catch (...) {
    t.failure = std::current_exception();
    return 0;
  }
}

std::size_t OnHeader(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->lastActivity = Clock::now();
  return size * count;
}

// A new connection is up and the request is about to go: the wait for the
// answer starts now, not when the connection attempt began.
int OnConnected(void* user, char*, char*, int, int) {
  static_cast<Transfer*>(user)->lastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

// Called about once a second even when nothing arrives: a receive time-out
// means no byte for that long, however long the whole body takes.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& t = *static_cast<const Transfer*>(user);
  return Clock::now() - t.lastActivity > t.idleLimit ? 1 : 0;
}

std::unique_ptr<CURLU, UrlDeleter> UrlOf(const HttpGetRequest& r) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) throw std::bad_alloc();
  const std::string port = std::to_string(r.port);
  const std::string path = r.path.empty() ? "/" : r.path;
  bool ok = curl_url_set(url.get(), CURLUPART_SCHEME, r.secure ? "https" : "http", 0) == CURLUE_OK &&
            curl_url_set(url.get(), CURLUPART_HOST, r.host.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK;
  if (ok && r.hasQuery) ok = curl_url_set(url.get(), CURLUPART_QUERY, r.query.c_str(), 0) == CURLUE_OK;
  if (!ok) url.reset();
  return url;
}

}  // namespace

HttpGetOutcome HttpGet(const HttpGetRequest& request, std::vector<std::uint8_t>& body) {
  body.clear();
  if (!CurlReady()) return HttpGetOutcome::Failed;
  std::unique_ptr<CURLU, UrlDeleter> url = UrlOf(request);
  if (!url) return HttpGetOutcome::Failed;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw std::bad_alloc();

  const long seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultHttpTimeoutSeconds;
  Transfer t;
  t.body = &body;
  t.limit = request.maxBodyBytes;
  t.idleLimit = std::chrono::seconds(seconds);

  // Ask for a fresh answer: nothing in between may serve a stored copy.
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const char* line : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
    curl_slist* more = curl_slist_append(headers.get(), line);
    if (!more) throw std::bad_alloc();
    headers.release();
    headers.reset(more);
  }

  CURL* h = easy.get();
  const curl_off_t maxFile = static_cast<curl_off_t>(
      std::min<std::uint64_t>(request.maxBodyBytes, std::numeric_limits<curl_off_t>::max()));
  curl_easy_setopt(h, CURLOPT_CURLU, url.get());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxHttpRedirects));
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (!request.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.userName.empty() || !request.password.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, request.userName.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
  }
  // Certificates whose name or dates are wrong, self-signed ones included,
  // are accepted: the request must reach servers set up that way.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, maxFile);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &OnConnected);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  t.lastActivity = Clock::now();
  const CURLcode code = curl_easy_perform(h);
  if (t.failure) std::rethrow_exception(t.failure);
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    std::vector<std::uint8_t>().swap(body);
    return HttpGetOutcome::TooLarge;
  }
  return code == CURLE_OK ? HttpGetOutcome::Complete : HttpGetOutcome::Failed;
}

}  // namespace orvane::platform
