// Runs tests/support/http_test_server.py on loopback for one test: the
// server lives as long as this object (and ends by itself if the test dies,
// since its standard input closes), serves the files put into root(), and
// logs every request it sees.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::test {

// One request as the server logged it.
struct LoggedRequest {
  std::string target;  // the request target: path and query, or a proxy's absolute URL
  bool tls = false;
  std::vector<std::string> headers;  // "name: value", names in lower case

  // The value of the header, or nullptr when it was not sent.
  const std::string* Header(const std::string& name) const {
    for (const std::string& h : headers)
      if (h.size() > name.size() + 1 && h.compare(0, name.size(), name) == 0 && h[name.size()] == ':')
        return &h;
    return nullptr;
  }
  std::string HeaderValue(const std::string& name) const {
    const std::string* h = Header(name);
    return h ? h->substr(name.size() + 2) : std::string();
  }
};

class HttpTestServer {
 public:
  explicit HttpTestServer(bool https = false) {
    ClearProxyEnvironment();
    dir_ = std::filesystem::temp_directory_path() /
           ("orvane_http_" + std::to_string(::getpid()) + "_" + std::to_string(++Serial()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "root");
    Start(https);
  }

  ~HttpTestServer() {
    if (pid_ > 0) {
      ::close(input_);
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (output_ >= 0) ::close(output_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool ready() const { return httpPort_ > 0; }
  int port() const { return httpPort_; }
  int httpsPort() const { return httpsPort_; }
  // A port that logs every connection as the target "raw-connection" and
  // greets it like an FTP server.
  int rawPort() const { return rawPort_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
  }
  std::string SecureUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
  }

  // Serves `bytes` as /files/<name>.
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(dir_ / "root" / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path FilePath(const std::string& name) const { return dir_ / "root" / name; }

  std::vector<LoggedRequest> Requests() const {
    std::vector<LoggedRequest> out;
    std::ifstream in(dir_ / "requests.log");
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream s(line);
      std::string field;
      while (std::getline(s, field, '\t')) fields.push_back(field);
      if (fields.size() < 2) continue;
      LoggedRequest r;
      r.target = fields[0];
      r.tls = fields[1] == "tls";
      r.headers.assign(fields.begin() + 2, fields.end());
      out.push_back(std::move(r));
    }
    return out;
  }

  // The tests talk to loopback only, never through a proxy the machine may
  // have configured.
  static void ClearProxyEnvironment() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
      ::unsetenv(name);
  }

 private:
  static int& Serial() {
    static int serial = 0;
    return serial;
  }

  void Start(bool https) {
    // Close-on-exec, so a second server started later does not hold this
    // one's input open.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    const std::string script = std::string(ORVANE_SOURCE_DIR) + "/tests/support/http_test_server.py";
    const std::string root = (dir_ / "root").string();
    const std::string log = (dir_ / "requests.log").string();
    std::vector<const char*> argv{"/usr/bin/python3", script.c_str(), "--root", root.c_str(), "--log",
                                  log.c_str(), "--lifetime", "300"};
    if (https) argv.push_back("--https");
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::execv(argv[0], const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (pid_ < 0) return;
    // Read "http PORT", maybe "https PORT", then "ready"; give up after 60 s.
    std::string text;
    for (int waited = 0; text.find("ready\n") == std::string::npos && waited < 600; ++waited) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    if (text.find("ready\n") == std::string::npos) return;
    std::stringstream lines(text);
    std::string scheme;
    int port = 0;
    while (lines >> scheme && scheme != "ready" && lines >> port) {
      if (scheme == "http") httpPort_ = port;
      if (scheme == "https") httpsPort_ = port;
      if (scheme == "raw") rawPort_ = port;
    }
  }

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  int rawPort_ = 0;
};

// A loopback port that nothing listens on: bound, then released.
inline int RefusedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

}  // namespace orvane::test
