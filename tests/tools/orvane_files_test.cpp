// The client on files a server must not trust: the limits it reports, hostile
// GIFs under a limit set in the environment, and writes to links and devices.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/gif_peers.h"
#include "support/program_run.h"

namespace {

using orvane::testing::ReadAll;
using orvane::testing::TempDir;

using ClientRun = orvane::testing::ProgramRun;

// Runs the client with `environment` (NAME=value ...) in front of it.
ClientRun Client(const TempDir& dir, const std::string& environment, const std::vector<std::string>& args) {
  // The environment words go in unquoted after `env`. "-u NAME" removes a variable, "NAME=value"
  // sets one, and an empty string leaves the client's environment as inherited.
  return orvane::testing::RunCaptured(
      "env " + environment + " " + orvane::testing::CommandLine(orvane::testing::ClientProgram(), args), dir.path());
}

// Frames that claim w x h and carry one pixel of data each.
std::vector<std::uint8_t> Hollow(unsigned w, unsigned h, int frames) {
  // Width and height are stored low byte first, so 4000 becomes 0xA0, 0x0F. Values above 65535
  // lose their high bits.
  std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                 static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0xF7, 0, 0};
  // 768 zero bytes after the header serve as the colour table, 256 entries of three bytes.
  b.resize(b.size() + 768, 0);
  for (int i = 0; i < frames; ++i) {
    // Each frame sits at 0, 0 with the full claimed size but carries only a few data bytes, so one
    // 4000 × 4000 frame claims 16,000,000 pixels from 15 bytes.
    const std::uint8_t frame[] = {0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                  static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0,
                                  2, 2, 0x4C, 0x01, 0};
    b.insert(b.end(), std::begin(frame), std::end(frame));
  }
  // The file ends with the GIF trailer byte after the last frame.
  b.push_back(0x3B);
  return b;
}

TEST(OrvaneFiles, HelpReportsTheLimitsInEffect) {
  TempDir dir;
  // -u removes ORVANE_MAX_LOAD_BYTES so the help shows the default. 3M is then expected as 3 ×
  // 1048576 = 3145728 bytes.
  const ClientRun plain = Client(dir, "-u ORVANE_MAX_LOAD_BYTES", {"--help"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("limits: one load (file, byte array, bitmap) commits at most 2147483648 bytes "
                           "(ORVANE_MAX_LOAD_BYTES, default 2147483648); a smaller input at most 64 MiB plus "
                           "16 KiB per input byte; a bitmap at most 178956970 pixels."),
            std::string::npos)
      << plain.out;
  const ClientRun set = Client(dir, "ORVANE_MAX_LOAD_BYTES=3M", {"--help"});
  EXPECT_NE(set.out.find("commits at most 3145728 bytes"), std::string::npos) << set.out;
}

TEST(OrvaneFiles, HostileFilesFailUnderTheLimit) {
  TempDir dir;
  // 60 such frames claim 960,000,000 pixels in a file of 13 + 768 + 60 × 15 + 1 = 1682 bytes. The
  // load must fail both under the default limit and under 8M.
  orvane::testing::WriteAll(dir / "hollow.gif", Hollow(4000, 4000, 60));
  for (const std::string& environment : {std::string("-u ORVANE_MAX_LOAD_BYTES"), std::string("ORVANE_MAX_LOAD_BYTES=8M")}) {
    const ClientRun r = Client(dir, environment, {"ReadFile(\"" + dir / "hollow.gif" + "\")"});
    EXPECT_EQ(r.status, 1) << environment;
    // The error line names the file, as every error line with a file does.
    EXPECT_EQ(r.err, "error: " + dir / "hollow.gif" + ": Image too large. (0x8000FFFF)\n") << environment;
  }
  const auto start = std::chrono::steady_clock::now();
  // /dev/zero never ends, so it must be refused as a device within ten seconds instead of being
  // read.
  const ClientRun zero = Client(dir, "", {"ReadStream(Bytes(\"/dev/zero\"))"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(zero.status, 1);
  EXPECT_NE(zero.err.find("It is a device, not a regular file."), std::string::npos) << zero.err;
  // A NUL inside the name, joined in with Chr(0), must be refused.
  const ClientRun nul = Client(dir, "", {"ReadStream(Bytes(\"" + dir / "hollow.gif" + "\" & Chr(0) & \".png\"))"});
  EXPECT_NE(nul.err.find("Invalid file name."), std::string::npos) << nul.err;
}

TEST(OrvaneFiles, OutputFollowsLinksAndKeepsDevices) {
  TempDir dir;
  // This is a relative link to a file that does not yet exist. Writing through it should create
  // target.gif beside it and leave the link a link.
  ASSERT_EQ(::symlink("target.gif", (dir / "link.gif").c_str()), 0);
  const ClientRun r = Client(dir, "", {"AddFrame", "GIFData > " + dir / "link.gif", "GIFData > /dev/null"});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "link.gif").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const auto written = ReadAll(dir / "target.gif");
  ASSERT_GT(written.size(), 6u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 3), "GIF");
  // Writing to /dev/null must leave it the character device it was.
  ASSERT_EQ(::lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
