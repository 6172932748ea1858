// Reading and writing whole files on every kind of path a caller may hand
// over: regular files, links, devices, pipes, sockets, read-only files, the
// longest names, names with a NUL in them.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "platform/errors.h"
#include "platform/load_budget.h"
#include "support/gif_peers.h"

namespace orvane::platform {
namespace {

using orvane::testing::ReadAll;
using orvane::testing::TempDir;
using orvane::testing::WriteAll;

// Nine bytes against kNew's three, so reading back exactly kNew after a write also shows the old
// tail was cut off, and a maximum of kOld.size() - 1 = 8 is one byte short.
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w'};

// Returns the message of an Exception thrown by f, or "" when f returns normally, so an expected
// error of "" asserts success; exceptions of any other type pass through to the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// lstat does not follow a final symbolic link, so a link reports itself; its result is ignored,
// and a missing path yields the zero-filled stat.
struct stat Lstat(const std::string& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st;
}

// Names in the folder other than those listed: a temporary file left behind.
std::vector<std::string> Leftovers(const TempDir& dir) {
  // Only names holding the partial-write marker are collected, so an empty result means no
  // temporary file was left.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().find("orvane-partial-write") != std::string::npos)
      names.push_back(e.path().filename().string());
  return names;
}

// Runs `body` in a child process as the unprivileged user `nobody` and
// returns its exit status; -1 when there is no such user.
int AsNobody(const std::function<int()>& body) {
  // The child drops supplementary groups, then the group, then the user; after setuid the process
  // could no longer change its group, so this order matters. 99 reports a failed drop, and body's
  // return value becomes the exit status.
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return -1;
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal reports 98.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Gives 0 when the user is missing; WritesAsAnOrdinaryUser treats 0 as "no such user".
uid_t NobodyUid() { return ::getpwnam("nobody") ? ::getpwnam("nobody")->pw_uid : 0; }

// A regular file, a pipe, a bound socket, a device and the folder itself are read in turn, and
// every kind but the first must be named in the refusal.
TEST(Files, ReadsRegularFilesOnly) {
  TempDir dir;
  WriteAll(dir / "a.gif", kOld);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = dir / "sock";
  // sun_path is a fixed array that must also hold the terminating NUL, hence strictly less.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sockPath.c_str());
  // bind makes the socket file at sockPath; without it that path would fail as missing, not as a
  // socket.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    std::string path;
    std::string error;  // "" when the read succeeds
  };
  // The NUL case matters because c_str() would cut the name to a.gif, an existing file, so a read
  // would wrongly succeed with kOld.
  const Case cases[] = {
      {dir / "a.gif", ""},
      {"/dev/zero", "Cannot read file \"/dev/zero\". It is a device, not a regular file."},
      {dir / "fifo", "Cannot read file \"" + dir / "fifo" + "\". It is a pipe, not a regular file."},
      {sockPath, "Cannot read file \"" + sockPath + "\". It is a socket, not a regular file."},
      {dir.path().string(), "Cannot read file \"" + dir.path().string() + "\". It is a folder, not a regular file."},
      {dir / "missing.gif", "Cannot open file \"" + dir / "missing.gif" + "\". No such file or directory"},
      {dir / "a.gif" + std::string(1, '\0') + ".png", "Invalid file name."},
  };
  // Opening a pipe for reading can wait for a writer and /dev/zero never ends, so the two-second
  // bound fails a read that opens or reads before checking the kind.
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> got;
    // got is assigned only when ReadFileBytes returns, so it stays empty on error.
    EXPECT_EQ(ErrorOf([&] { got = ReadFileBytes(c.path); }), c.error) << c.path;
    if (c.error.empty()) {
      EXPECT_EQ(got, kOld);
    }
    // Refused at once: nothing waits for a writer or reads an endless device.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.path;
  }
  ::close(sock);
}

TEST(Files, ReadRefusesFilesLargerThanOneLoad) {
  TempDir dir;
  const std::string big = dir / "big.gif";
  WriteAll(big, kOld);
  // The maximum is inclusive: 9 bytes against a maximum of 9 is read.
  SetMaxLoadBytes(kOld.size());
  EXPECT_EQ(ReadFileBytes(big), kOld);
  // A maximum of 8 refuses the 9-byte file, and the message gives both numbers.
  SetMaxLoadBytes(kOld.size() - 1);
  EXPECT_EQ(ErrorOf([&] { ReadFileBytes(big); }),
            "Cannot read file \"" + big + "\". It holds 9 bytes, more than one load may take (8).");
  // 0 returns to the default maximum, which this test expects to lie below 3 GiB.
  SetMaxLoadBytes(0);
  // A sparse file of 3 GiB is refused from its size alone, before any read.
  ASSERT_EQ(::truncate(big.c_str(), std::int64_t{3} << 30), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(ErrorOf([&] { ReadFileBytes(big); }).find("It holds 3221225472 bytes"), std::string::npos);
  // Reading 3 GiB would take far longer than a second, so a pass shows the refusal came from the
  // size.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// Each case builds its target in the shared folder under its own name, the loop writes kNew to it,
// and the check confirms the kind, mode and ownership survived.
TEST(Files, WriteKeepsWhatEachKindOfTargetIs) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<std::string()> setup;               // returns the path written
    std::function<void(const std::string&)> check;  // after a successful write
  };
  const Case cases[] = {
      {"new file",
       [&] { return dir / "new.gif"; },
       [&](const std::string& p) {
         // The process's creation mask applies as to any new file.
         const mode_t mask = ::umask(022);
         ::umask(mask);
         // umask can only be read by setting it, so it is set and put back; with a mask of 022 the
         // new file must be 0644.
         EXPECT_EQ(Lstat(p).st_mode & 07777, 0666 & ~mask);
       }},
      {"regular file: replaced, its mode, owner and group kept",
       [&] {
         WriteAll(dir / "old.gif", kOld);
         ::chmod((dir / "old.gif").c_str(), 0640);
         // Changing ownership to these arbitrary ids needs privilege; the check expects them and
         // mode 0640 to be unchanged after the write.
         EXPECT_EQ(::chown((dir / "old.gif").c_str(), 1234, 5678), 0);
         return dir / "old.gif";
       },
       [&](const std::string& p) {
         const struct stat st = Lstat(p);
         EXPECT_EQ(st.st_mode & 07777, 0640u);
         EXPECT_EQ(st.st_uid, 1234u);
         EXPECT_EQ(st.st_gid, 5678u);
       }},
      {"symbolic link: its target written, the link kept",
       [&] {
         // Mode 0604 sets the target apart, so the check can tell its mode was kept; the link text
         // is relative and resolves within the same folder.
         WriteAll(dir / "target.gif", kOld);
         ::chmod((dir / "target.gif").c_str(), 0604);
         ::symlink("target.gif", (dir / "link.gif").c_str());
         return dir / "link.gif";
       },
       [&](const std::string& p) {
         // The name must still be a link, not a regular file put in its place.
         EXPECT_TRUE(S_ISLNK(Lstat(p).st_mode));
         EXPECT_EQ(ReadAll(dir / "target.gif"), kNew);
         EXPECT_EQ(Lstat(dir / "target.gif").st_mode & 07777, 0604u);
       }},
      {"dangling symbolic link: the file it names is made",
       [&] {
         ::symlink((dir / "made.gif").c_str(), (dir / "dangling.gif").c_str());
         // The link is absolute and names a file that does not exist yet.
         return dir / "dangling.gif";
       },
       [&](const std::string& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p).st_mode));
         EXPECT_EQ(ReadAll(dir / "made.gif"), kNew);
       }},
      {"hard link: written in place, every name sees the new bytes",
       [&] {
         WriteAll(dir / "first.gif", kOld);
         ::link((dir / "first.gif").c_str(), (dir / "second.gif").c_str());
         return dir / "second.gif";
       },
       [&](const std::string& p) {
         // A rename over second.gif would give it a new inode and leave first.gif with one link,
         // so the same inode with a count of 2 proves an in-place write.
         EXPECT_EQ(Lstat(p).st_ino, Lstat(dir / "first.gif").st_ino);
         EXPECT_EQ(Lstat(p).st_nlink, 2u);
         EXPECT_EQ(ReadAll(dir / "first.gif"), kNew);
       }},
      {"/dev/null: written in place, still the device",
       [&] { return std::string("/dev/null"); },
       [&](const std::string& p) { EXPECT_TRUE(S_ISCHR(Lstat(p).st_mode)); }},
  };
  for (const Case& c : cases) {
    const std::string path = c.setup();
    EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(path, kNew); }), "") << c.name;
    // /dev/null reads back nothing, so its content check is skipped.
    if (path != "/dev/null") {
      EXPECT_EQ(ReadAll(path), kNew) << c.name;
    }
    c.check(path);
    // Checked after every case, so a temporary file is traced to the case that left it.
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>()) << c.name;
  }
}

TEST(Files, WriteToADeviceNodeKeepsTheDevice) {
  TempDir dir;
  const std::string node = dir / "null";
  // makedev(1, 3) is used again at 217 to show the device numbers are unchanged.
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(node, kNew); }), "");
  EXPECT_TRUE(S_ISCHR(Lstat(node).st_mode));
  // A node replaced by a regular file or by another node would fail here.
  EXPECT_EQ(Lstat(node).st_rdev, ::makedev(1, 3));
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

TEST(Files, WriteToAPipeGoesToItsReaderOrFailsAtOnce) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  // With no reader the write must fail with this message, not block.
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(fifo, kNew); }),
            "Cannot write file \"" + fifo + "\". Nothing is reading from it.");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  std::vector<std::uint8_t> got;
  // ReadAll blocks until a writer opens the pipe and then collects what is written.
  std::thread reader([&] { got = ReadAll(fifo); });
  // The reader may not have opened the pipe yet: try until it has.
  std::string error;
  // Up to 500 tries 10 ms apart, about five seconds, before the error is reported.
  for (int i = 0; i < 500; ++i) {
    error = ErrorOf([&] { WriteFileReplacing(fifo, kNew); });
    if (error.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(error, "");
  reader.join();
  EXPECT_EQ(got, kNew);
  // The name is still a pipe, not replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

TEST(Files, WriteTakesTheLongestNameAndRefusesNul) {
  TempDir dir;
  // 255 bytes is the usual limit for one name in a folder.
  const std::string longest = dir / std::string(255, 'n');
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(longest, kOld); }), "");
  // The first write creates the file and the second replaces an existing one, so both paths must
  // cope with a name at the limit.
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(longest, kNew); }), "");
  EXPECT_EQ(ReadAll(longest), kNew);
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(dir / "a.gif" + std::string(1, '\0') + ".png", kNew); }),
            "Invalid file name.");
  // The name cut at the NUL must not have been created.
  EXPECT_FALSE(std::filesystem::exists(dir / "a.gif"));
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

// What an unprivileged user may and may not do; root could write anything.
TEST(Files, WritesAsAnOrdinaryUser) {
  // Only root can fork a child and switch it to another user.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempDir dir;
  const uid_t nobody = NobodyUid();
  if (nobody == 0) GTEST_SKIP() << "no user nobody";
  ::chmod(dir.path().c_str(), 0755);
  // A folder of theirs holding a read-only file: they could rename over it,
  // but may not write it, so it stays.
  const std::string theirs = dir / "theirs";
  ::mkdir(theirs.c_str(), 0755);
  // nobody owns this folder, so a rename inside it would be allowed; the file's mode 0444 must
  // still make the write fail.
  ASSERT_EQ(::chown(theirs.c_str(), nobody, static_cast<gid_t>(-1)), 0);
  const std::string readOnly = theirs + "/read-only.gif";
  WriteAll(readOnly, kOld);
  ::chmod(readOnly.c_str(), 0444);
  ::chown(readOnly.c_str(), nobody, static_cast<gid_t>(-1));
  // The child exits 0 only when the exact message appears, so its exit status carries the result
  // back.
  EXPECT_EQ(AsNobody([&] {
              const std::string e = ErrorOf([&] { WriteFileReplacing(readOnly, kNew); });
              return e == "Cannot write file \"" + readOnly + "\". Permission denied" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadAll(readOnly), kOld);
  // Their file in a folder they cannot add to: written in place.
  const std::string inPlace = dir / "writable.gif";
  WriteAll(inPlace, kOld);
  ::chown(inPlace.c_str(), nobody, static_cast<gid_t>(-1));
  // An equal inode after the write shows the file was written in place, not replaced.
  const ino_t inode = Lstat(inPlace).st_ino;
  EXPECT_EQ(AsNobody([&] { return ErrorOf([&] { WriteFileReplacing(inPlace, kNew); }).empty() ? 0 : 1; }), 0);
  EXPECT_EQ(ReadAll(inPlace), kNew);
  EXPECT_EQ(Lstat(inPlace).st_ino, inode);
  // A new file there cannot be made at all.
  EXPECT_EQ(AsNobody([&] {
              // The root-owned folder with mode 0755 refuses nobody a new entry, so the error is
              // about creating the file.
              const std::string e = ErrorOf([&] { WriteFileReplacing(dir / "new.gif", kNew); });
              return e == "Cannot create file \"" + dir / "new.gif" + "\". Permission denied" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

TEST(Files, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir / "target.gif";
  WriteAll(target, kOld);
  // The file size limit makes the write fail half-way, as a full disk would.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of 2 bytes, set only in the child, so 100 bytes cannot be written.
    const rlimit small{2, 2};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string e = ErrorOf([&] { WriteFileReplacing(target, std::vector<std::uint8_t>(100, 'x')); });
    ::_exit(e == "Cannot write file \"" + target + "\". File too large" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child exits 0 only when the message matched.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The target keeps its old nine bytes after the failed write.
  EXPECT_EQ(ReadAll(target), kOld);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
  // A folder that does not exist: the message names the file.
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(dir / "none/x.gif", kNew); }),
            "Cannot create file \"" + dir / "none/x.gif" + "\". No such file or directory");
  // The path of an existing folder cannot be created as a file.
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(dir.path().string(), kNew); }),
            "Cannot create file \"" + dir.path().string() + "\". Is a directory");
}

}  // namespace
}  // namespace orvane::platform
