#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/errors.h"

namespace orvane::platform {

namespace {

std::string Reason(int err) { return std::strerror(err); }

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
  throw EFileError(std::string(what) + " \"" + path + "\". " + Reason(err));
}

// Closes a descriptor on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The process's file-creation mask, read without changing it (umask() would
// have to set it, which races with other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      unsigned mask = 022;
      status >> std::oct >> mask;
      return static_cast<mode_t>(mask);
    }
  }
  return 022;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail("Cannot open file", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail("Cannot open file", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot open file", path, EISDIR);
  std::vector<std::uint8_t> bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", path, errno);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
    Fail("Cannot create file", path, EISDIR);
  // A new file gets the usual permissions; a replaced one keeps its own.
  const bool exists = ::stat(path.c_str(), &target) == 0;
  const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string temp = path + ".XXXXXX";
  Descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) Fail("Cannot create file", path, errno);
  bool done = false;
  struct RemoveUnlessDone {
    const std::string& name;
    const bool& done;
    ~RemoveUnlessDone() {
      if (!done) ::unlink(name.c_str());
    }
  } cleanup{temp, done};

  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fchmod(fd.get(), mode) != 0) Fail("Cannot write file", path, errno);
  if (::close(fd.release()) != 0) Fail("Cannot write file", path, errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) Fail("Cannot create file", path, errno);
  done = true;
}

}  // namespace orvane::platform
