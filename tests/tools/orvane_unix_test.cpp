// The client as a Unix program: --version and --help, '-' for standard input
// and output, error lines that name their file, and the info and make
// commands checked against giflib.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "platform/bitmap_handles.h"
#include "support/gif_peers.h"
#include "support/program_run.h"

namespace {

using orvane::testing::TempDir;

using Outcome = orvane::testing::ProgramRun;

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs a shell command line in the folder, in which ORVANE stands for the client.
Outcome Shell(const TempDir& dir, std::string line) {
  const std::string program = orvane::testing::ShellQuoted(orvane::testing::ClientProgram());
  for (std::size_t at = line.find("ORVANE"); at != std::string::npos; at = line.find("ORVANE", at + program.size()))
    line.replace(at, 6, program);
  return orvane::testing::RunCaptured("cd " + orvane::testing::ShellQuoted(dir.path().string()) + " && " + line,
                                      dir.path());
}

void WritePicture(const TempDir& dir, const std::string& name, orvane::platform::TColor colour) {
  orvane::platform::TBitmap b(24, 16, orvane::platform::TPixelFormat::pf24bit);
  b.Fill(colour);
  orvane::platform::SaveBitmapFile(b, dir / name);
}

TEST(OrvaneUnix, VersionAndHelp) {
  TempDir dir;
  const Outcome version = Shell(dir, "ORVANE --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("orvane 3.0.1.2\n", 0), 0u) << version.out;
  const Outcome help = Shell(dir, "ORVANE --help");
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"limits: one load", "178956970", "orvane info FILE.gif", "orvane make", "Bytes(\"-\")"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  const Outcome none = Shell(dir, "ORVANE");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("usage:"), std::string::npos);
}

TEST(OrvaneUnix, DashIsStandardInputAndOutput) {
  TempDir dir;
  WritePicture(dir, "red.png", 0x0000FF);
  ASSERT_EQ(Shell(dir, "ORVANE make -o a.gif red.png red.png").status, 0);
  const std::vector<std::uint8_t> original = orvane::testing::ReadAll(dir / "a.gif");

  // GIF in on stdin, out on stdout; the other results go to stderr.
  const Outcome piped = Shell(dir, "ORVANE 'ReadStream(Bytes(\"-\"))' FrameCount 'GIFData > -' 'Delay(1)' < a.gif");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, Text(original));
  EXPECT_EQ(piped.err, "2\n10\n");
  // Without '> -' results stay on stdout.
  EXPECT_EQ(Shell(dir, "ORVANE 'ReadStream(Bytes(\"-\"))' FrameCount < a.gif").out, "2\n");
  // A picture on stdin, a bitmap on stdout as PNG.
  const Outcome png = Shell(dir, "ORVANE AddFrame 'FrameHandle(0) = Bitmap(\"-\")' 'FrameHandle(0) > -' < red.png");
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out.substr(1, 3), "PNG");
  EXPECT_EQ(png.err, "0\n");
  // Standard input is there once.
  const Outcome twice = Shell(dir, "ORVANE 'ReadStream(Bytes(\"-\"))' 'ReadStream(Bytes(\"-\"))' < a.gif");
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("standard input"), std::string::npos);
}

TEST(OrvaneUnix, ErrorLinesNameTheirFile) {
  TempDir dir;
  const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'};
  orvane::testing::WriteAll(dir / "junk.gif", junk);
  const struct {
    const char* line;
    const char* named;
  } cases[] = {
      {"ORVANE 'ReadFile(\"missing.gif\")'", "missing.gif"},
      {"ORVANE 'ReadFile(\"junk.gif\")'", "junk.gif"},
      {"ORVANE AddFrame 'WriteFile(\"no/such/dir/out.gif\")'", "no/such/dir/out.gif"},
      {"ORVANE AddFrame 'FrameHandle(0) = Bitmap(\"gone.png\")'", "gone.png"},
      {"ORVANE 'ReadStream(Bytes(\"gone.gif\"))'", "gone.gif"},
      {"ORVANE info missing.gif", "missing.gif"},
      {"ORVANE make -o out.gif gone.jpg", "gone.jpg"},
  };
  for (const auto& c : cases) {
    const Outcome o = Shell(dir, c.line);
    EXPECT_EQ(o.status, 1) << c.line;
    EXPECT_EQ(o.err.rfind("error: ", 0), 0u) << c.line << ": " << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << c.line << ": " << o.err;
  }
}

TEST(OrvaneUnix, MakeBuildsAnAnimationThatInfoAndGiflibDescribe) {
  TempDir dir;
  WritePicture(dir, "red.png", 0x0000FF);
  WritePicture(dir, "blue.bmp", 0xFF0000);
  const Outcome made = Shell(dir, "ORVANE make -d 25 -l 3 --depth 4 -o anim.gif red.png blue.bmp red.png");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, "");
  const orvane::testing::PeerImage gif = orvane::testing::DecodeWithGiflib(orvane::testing::ReadAll(dir / "anim.gif"));
  ASSERT_TRUE(gif.ok) << gif.error;
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.loopCount, 3);
  for (const auto& frame : gif.frames) {
    EXPECT_EQ(frame.delay, 25);
    EXPECT_EQ(frame.width, 24);
    EXPECT_LE(frame.colours.size(), 16u);  // depth 4
  }
  EXPECT_EQ(gif.frames[1].colours[gif.frames[1].indexes[0]], 0xFF0000u);

  const Outcome info = Shell(dir, "ORVANE info anim.gif");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("anim.gif: screen 24x16, 3 frames, loop count 3"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("frame 2: 24x16 at 0,0, delay 25"), std::string::npos) << info.out;

  // Usage errors exit 2 and write nothing.
  for (const char* bad : {"ORVANE make red.png", "ORVANE make -o x.gif", "ORVANE make --depth 5 -o x.gif red.png",
                          "ORVANE make -d -1 -o x.gif red.png", "ORVANE make -q -o x.gif red.png", "ORVANE info"}) {
    EXPECT_EQ(Shell(dir, bad).status, 2) << bad;
  }
  EXPECT_FALSE(orvane::testing::ToolExists(dir / "x.gif"));
}

}  // namespace
