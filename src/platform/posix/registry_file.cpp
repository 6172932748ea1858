// The registry kept as one text file per user, changed under a lock file and
// replaced atomically.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry.h"

namespace orvane::platform {

namespace {

// The message is `what`, the path in double quotes, then the strerror text for err and a full
// stop.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw ERegistryError(what + " \"" + path + "\": " + std::strerror(err) + ".");
}

// Owns one descriptor and closes it on destruction unless it is negative, as after a failed open;
// copying is deleted so it is closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// "/a/r.reg" gives "/a", "/r.reg" gives "/", and a bare "r.reg" gives ".".
std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the folder and the ones above it; existing ones are fine.
void MakeFolders(const std::string& folder) {
  std::string sofar;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // The search starts one past the last slash found, so "/a/b" yields the prefixes "/a" then
    // "/a/b", and a leading slash never makes an empty prefix.
    pos = folder.find('/', pos + 1);
    sofar = folder.substr(0, pos);
    if (sofar.empty()) continue;
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) Fail("Cannot create the registry folder", sofar, errno);
  }
  // mkdir reports EEXIST for a file as well as a folder, so the final path is checked to be a
  // folder.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) Fail("Cannot create the registry folder", folder, errno);
  if (!S_ISDIR(st.st_mode)) Fail("Cannot create the registry folder", folder, ENOTDIR);
}

std::string ReadAll(int fd, const std::string& path) {
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    // Reads in 16 KiB pieces until end of file, retrying on EINTR.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read the registry", path, errno);
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

RegistryTree ReadFrom(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {};
    Fail("Cannot open the registry", path, errno);
  }
  return RegistryTree::Parse(ReadAll(fd.get(), path));
}

void WriteAll(int fd, const std::string& text, const std::string& path) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write the registry", path, errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

// Replaces the file through a temporary one beside it, flushed before the
// rename and the folder flushed after it, so a crash leaves either registry.
void ReplaceFile(const std::string& path, const std::string& text) {
  std::string temp = path + ".XXXXXX";
  // mkostemp turns the X's into a new, unique name in the registry's own folder, so the rename
  // stays within one file system.
  Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) Fail("Cannot create a file beside the registry", path, errno);
  // Any failure removes the temporary file and rethrows, leaving the registry as it was.
  try {
    WriteAll(fd.get(), text, temp);
    // The mode is set explicitly, and fsync puts the bytes on disk before rename publishes them.
    if (::fchmod(fd.get(), 0600) != 0 || ::fsync(fd.get()) != 0) Fail("Cannot write the registry", temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) Fail("Cannot replace the registry", path, errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // Errors opening or flushing the folder are not reported; the rename has already taken effect.
  Descriptor folder(::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace

std::string RegistryFilePath() {
  // XDG_DATA_HOME counts only when it is absolute; with it unset and HOME="/home/u" the path is
  // "/home/u/.local/share/orvane/registry.reg".
  if (const char* set = std::getenv("ORVANE_REGISTRY"); set && *set) return set;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return std::string(data) + "/orvane/registry.reg";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orvane/registry.reg";
  throw ERegistryError("No place for the registry: set HOME or ORVANE_REGISTRY.");
}

RegistryTree ReadRegistry() { return ReadFrom(RegistryFilePath()); }

void UpdateRegistry(const std::function<void(RegistryTree&)>& change) {
  const std::string path = RegistryFilePath();
  MakeFolders(Folder(path));
  const std::string lock_path = path + ".lock";
  Descriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) Fail("Cannot open the registry lock", lock_path, errno);
  // Blocks until other holders release the lock; EINTR retries.
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) Fail("Cannot lock the registry", lock_path, errno);
  }
  // The lock goes with the descriptor when it closes, on every path.
  RegistryTree tree = ReadFrom(path);
  // The read after locking includes any update another process has finished; if change throws,
  // ReplaceFile is never reached and the file stays unchanged.
  change(tree);
  ReplaceFile(path, tree.Format());
}

}  // namespace orvane::platform
