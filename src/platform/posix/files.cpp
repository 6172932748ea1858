#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

#include "platform/errors.h"
#include "platform/load_budget.h"

namespace orvane::platform {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, const std::string& reason) {
  throw EFileError(std::string(what) + " \"" + path + "\". " + reason);
}

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
  Fail(what, path, std::strerror(err));
}

// Closes a descriptor on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error a deferred write may only show here.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name finally stands for: symbolic links are followed, one by
// one, so a link whose target does not exist yet still leads to where the
// new file belongs.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) Fail("Cannot create file", path, errno);
    if (static_cast<std::size_t>(n) >= target.size()) Fail("Cannot create file", path, ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(n));
    current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
  }
  Fail("Cannot create file", path, ELOOP);
}

// A temporary file beside the target. Its name has the same length whatever
// the target's (so a target with the longest name a folder allows can still
// be replaced) and says what it is, should a killed process leave it behind.
class TemporaryFile {
 public:
  // With `exact`, the file gets exactly `mode` (a replaced target's); without,
  // `mode` goes through the process's file-creation mask as for any new
  // file. Returns false, errno set, when the folder takes no new file.
  bool Create(const std::string& folder, mode_t mode, bool exact) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = folder + "/.orvane-partial-write-";
      for (int i = 0; i < 12; ++i) name += kDigits[pick(random)];
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exact ? 0600 : mode);
      if (fd >= 0) {
        fd_ = std::make_unique<Descriptor>(fd);
        name_ = std::move(name);
        // The target's mode from the start, so even a leftover grants no
        // more than the target did.
        if (exact) ::fchmod(fd, mode);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  ~TemporaryFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  int fd() const { return fd_->get(); }
  int Close() { return fd_->Close(); }
  const std::string& name() const { return name_; }
  // After the rename there is nothing left to remove.
  void Renamed() { name_.clear(); }

 private:
  std::unique_ptr<Descriptor> fd_;
  std::string name_;
};

void FlushFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be flushed (some file systems refuse) holds the
  // rename all the same; the data itself is already on disk.
  if (dir.get() >= 0) ::fsync(dir.get());
}

// Writes over the existing file or device, keeping its identity: every hard
// link sees the new bytes, a device stays a device.
void WriteInPlace(const std::string& target, const std::string& path, bool regular,
                  const std::vector<std::uint8_t>& bytes) {
  // A pipe without a reader would block for ever: opened without waiting,
  // it fails at once instead.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (regular ? O_TRUNC : O_NONBLOCK);
  Descriptor fd(::open(target.c_str(), flags));
  if (fd.get() < 0) {
    if (errno == ENXIO) Fail("Cannot write file", path, "Nothing is reading from it.");
    Fail("Cannot write file", path, errno);
  }
  if (!regular) ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  WriteAll(fd.get(), bytes, path);
  if (regular && ::fsync(fd.get()) != 0) Fail("Cannot write file", path, errno);
  if (fd.Close() != 0) Fail("Cannot write file", path, errno);
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  CheckFileName(path);
  // Without waiting: opening a pipe that has no writer would block.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (fd.get() < 0) {
    const int err = errno;
    // A socket cannot even be opened; say what it is rather than "no device".
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      Fail("Cannot read file", path, std::string("It is ") + KindOf(st.st_mode) + ", not a regular file.");
    Fail("Cannot open file", path, err);
  }
  if (::fstat(fd.get(), &st) != 0) Fail("Cannot open file", path, errno);
  if (!S_ISREG(st.st_mode))
    Fail("Cannot read file", path, std::string("It is ") + KindOf(st.st_mode) + ", not a regular file.");
  const std::uint64_t limit = MaxLoadBytes();
  const auto tooLarge = [&](std::uint64_t size) {
    Fail("Cannot read file", path,
         "It holds " + std::to_string(size) + " bytes, more than one load may take (" +
             std::to_string(limit) + ").");
  };
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (size > limit) tooLarge(size);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // A file that grows while it is read is taken as far as the limit allows.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got >= limit) {
        std::uint8_t probe;
        const ssize_t more = ::read(fd.get(), &probe, 1);
        if (more > 0) tooLarge(got + 1);
        if (more < 0 && errno == EINTR) continue;
        if (more < 0) Fail("Cannot read file", path, errno);
        break;
      }
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, got + (got / 2) + 65536)));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", path, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  CheckFileName(path);
  const std::string target = FollowLinks(path);
  const std::string folder = FolderOf(target);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) Fail("Cannot create file", path, errno);
  if (exists && S_ISDIR(st.st_mode)) Fail("Cannot create file", path, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, path, false, bytes);
  if (exists) {
    // Renaming needs only the folder's permission; the file's own decides
    // whether it may be written.
    Descriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (probe.get() < 0) Fail("Cannot write file", path, errno);
    if (st.st_nlink > 1) return WriteInPlace(target, path, true, bytes);
  }

  TemporaryFile temp;
  if (!temp.Create(folder, exists ? (st.st_mode & 07777) : 0666, exists)) {
    if (!exists) Fail("Cannot create file", path, errno);
    return WriteInPlace(target, path, true, bytes);
  }
  if (exists) {
    // Owner and group where the process may set them: root keeps both, a
    // member of the file's group keeps the group; anyone else makes the
    // file their own, as writing a new one would.
    if (::fchown(temp.fd(), st.st_uid, st.st_gid) != 0) (void)::fchown(temp.fd(), static_cast<uid_t>(-1), st.st_gid);
    // fchown may clear set-id bits; put the mode back as the target had it.
    ::fchmod(temp.fd(), st.st_mode & 07777);
  }
  WriteAll(temp.fd(), bytes, path);
  if (::fsync(temp.fd()) != 0) Fail("Cannot write file", path, errno);
  if (temp.Close() != 0) Fail("Cannot write file", path, errno);
  if (::rename(temp.name().c_str(), target.c_str()) != 0) Fail("Cannot create file", path, errno);
  temp.Renamed();
  FlushFolder(folder);
}

}  // namespace orvane::platform
