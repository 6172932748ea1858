// The command-line client, run as a program: output, exit status, error
// lines, scripts, redirection and the member listing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

// The Version string the client is expected to print, which depends on whether the build is
// 64-bit. It is also the expected content of files that a Version result is redirected to.
constexpr const char* kVersion = ORVANE_64BIT ? "Orvane 3.0.1.2 (64 bit) Version by Quillomar."
                                              : "Orvane 3.0.1.2 (32 bit) Version by Quillomar.";

using orvane::testing::ProgramRun;

std::string ReadAll(const std::filesystem::path& p) {
  const std::vector<std::uint8_t> bytes = orvane::testing::ReadAll(p.string());
  return std::string(bytes.begin(), bytes.end());
}

// Each argument is shell-quoted, so steps holding spaces, quotes or ampersands reach the client as
// one argument each. Every run captures its output into its own fresh scratch folder.
ProgramRun Orvane(const std::vector<std::string>& args) {
  const orvane::testing::TempDir scratch;
  return orvane::testing::RunCaptured(orvane::testing::CommandLine(orvane::testing::ClientProgram(), args),
                                      scratch.path());
}

TEST(OrvaneCli, PrintsResultsOneALine) {
  // Assignments print nothing and reads print one line each, and names match without regard to
  // case. 65537 stored in Delay reads back as 1 and &H10 is 16. OLEColorToStr(&H12345678) is
  // expected as 785634, the three low bytes taken lowest first.
  const ProgramRun r = Orvane({"FrameCount", "framecount", "PenColor", "HasGCT", "TextAngle = 1.5", "TextAngle",
                        "AddFrame", "AddFrame", "Delay(1) = 65537", "delay(1)", "Version",
                        "PenColor = \"#FF\" & \"8000\"", "PenColor", "TextFont = \"a \"\"b\"\"\"", "TextFont",
                        "TextFont = \"x\" & Chr(13) & Chr(10) & \"y\"", "TextFont",
                        "LoopCount = &H10", "LoopCount", "OLEColorToStr(&H12345678)"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "0\n0\n000000\nFalse\n1.5\n0\n1\n1\n" + std::string(kVersion) +
                "\nFF8000\na \"b\"\nx\r\ny\n16\n785634\n");
}

TEST(OrvaneCli, FailingStepStopsTheRunUnlessKeepGoing) {
  // GCTEntry(256) fails, so the final LoopCount never runs and nothing reaches standard output.
  const ProgramRun stop = Orvane({"LoopCount = 3", "GCTEntry(256)", "LoopCount"});
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.out, "");
  EXPECT_EQ(stop.err, "error: Index out of range. (0x8000FFFF)\n");

  // With --keep-going each of the five failing steps writes its own error line and the run goes
  // on, so the last LoopCount prints 3. The exit status is still 1.
  const ProgramRun go = Orvane({"--keep-going", "ColorDepth = 2", "Nope", "Pixel(0, 0, 5)", "FrameCount(1)",
                         "Delay(\"x\")", "LoopCount = 3", "LoopCount"});
  EXPECT_EQ(go.status, 1);
  EXPECT_EQ(go.out, "3\n");
  std::istringstream lines(go.err);
  std::string line;
  std::vector<std::string> got;
  while (std::getline(lines, line)) got.push_back(line);
  ASSERT_EQ(got.size(), 5u) << go.err;
  EXPECT_EQ(got[0], "error: ColorDepth must be 1, 4 or 8. (0x8000FFFF)");
  EXPECT_EQ(got[1].rfind("error: Unknown name.", 0), 0u);
  EXPECT_EQ(got[1].substr(got[1].size() - 12), "(0x80020006)");
  EXPECT_EQ(got[2], "error: Index out of range. (0x8000FFFF)");
  EXPECT_NE(got[3].find("(0x8002000E)"), std::string::npos);
  EXPECT_NE(got[4].find("(0x80020005)"), std::string::npos);
}

TEST(OrvaneCli, ScriptsSkipCommentsAndBlankLines) {
  // Lines starting with # or ' and blank lines are skipped, and leading spaces and a CRLF ending
  // are tolerated. AddFrame prints 0, and the two ScreenWidth reads print 300 and 50.
  const auto script = std::filesystem::temp_directory_path() / "orvane_cli_test.orv";
  std::ofstream(script) << "# a comment\n' another\n\n  AddFrame\r\nImageLeft(0) = 20\nScreenWidth = 300\n"
                           "ScreenWidth\nScreenWidth = 50\nScreenWidth\n";
  const ProgramRun r = Orvane({"-f", script.string()});
  std::filesystem::remove(script);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\n300\n50\n");
}

TEST(OrvaneCli, EchoShowsEachStepBeforeItsResult) {
  const ProgramRun args = Orvane({"--echo", "AddFrame", "Delay(0) = 65537", "Delay(0)", "URLUsername",
                                  "GCTEntry(256)", "FrameCount"});
  EXPECT_EQ(args.status, 1);
  // Echo shows a read as `step -> value` and an assignment on its own. The failing step is echoed
  // without a result, and FrameCount after it never runs.
  EXPECT_EQ(args.out, "AddFrame -> 0\nDelay(0) = 65537\nDelay(0) -> 1\nURLUsername -> \nGCTEntry(256)\n");
  EXPECT_EQ(args.err, "error: Index out of range. (0x8000FFFF)\n");

  // In a script the comments come along as headings; blank lines stay blank.
  const auto script = std::filesystem::temp_directory_path() / "orvane_cli_echo.orv";
  const auto path = std::filesystem::temp_directory_path() / "orvane_cli_echo.txt";
  // 70000 is expected to read back as 65535, capped rather than wrapped the way Delay is in the
  // first test.
  std::ofstream(script) << "# Settings\n  LoopCount = 70000\nLoopCount\n\n' Output\nVersion > " << path.string()
                        << "\nPenColor\n";
  const ProgramRun r = Orvane({"--keep-going", "-f", script.string(), "--echo"});
  std::filesystem::remove(script);
  EXPECT_EQ(r.status, 0) << r.err;
  // A redirected step is echoed without a result, since its value goes to the file.
  EXPECT_EQ(r.out, "# Settings\nLoopCount = 70000\nLoopCount -> 65535\n\n' Output\nVersion > " + path.string() +
                       "\nPenColor -> 000000\n");
  EXPECT_EQ(ReadAll(path), std::string(kVersion) + "\n");
  std::filesystem::remove(path);

  // Without --echo the script's comments stay silent.
  EXPECT_EQ(Orvane({"LoopCount = 3", "LoopCount"}).out, "3\n");
}

TEST(OrvaneCli, RedirectsAResultToAFile) {
  const auto path = std::filesystem::temp_directory_path() / "orvane_cli_version.txt";
  const ProgramRun r = Orvane({"Version > " + path.string(), "FrameCount"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\n");
  EXPECT_EQ(ReadAll(path), std::string(kVersion) + "\n");
  std::filesystem::remove(path);
}

TEST(OrvaneCli, BytesReadsAFileAsAByteArray) {
  const auto path = std::filesystem::temp_directory_path() / "orvane_cli_junk.bin";
  std::ofstream(path, std::ios::binary) << "not a gif";
  // Bytes reads the file into a byte array, and the text "not a gif" makes ReadStream fail. A
  // missing file gives an error naming its path.
  const ProgramRun r = Orvane({"ReadStream(Bytes(\"" + path.string() + "\"))"});
  std::filesystem::remove(path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: The ReadStream method has failed to read an image. (0x8000FFFF)\n");
  const ProgramRun missing = Orvane({"ReadStream(Bytes(\"/no/such/file\"))"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("/no/such/file"), std::string::npos);
}

TEST(OrvaneCli, SyntaxErrorsAreReported) {
  // Each of these must fail as a syntax error: an unclosed string, an unclosed parenthesis, a
  // missing name, and extra words after a value or a call.
  for (const char* step : {"PenColor = \"open", "Delay(0", "= 5", "LoopCount = 1 2", "Delay(0) junk"}) {
    const ProgramRun r = Orvane({step});
    EXPECT_EQ(r.status, 1) << step;
    EXPECT_EQ(r.err.rfind("error: Syntax error", 0), 0u) << step << ": " << r.err;
  }
  // A run with no steps at all exits with 2, which is apart from the 1 of a failing step.
  EXPECT_EQ(Orvane({}).status, 2);
}

TEST(OrvaneCli, ListsTheMemberTable) {
  const ProgramRun r = Orvane({"--list"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::vector<std::string> got;
  while (std::getline(lines, line)) got.push_back(line);
  // Spot-checks the first, last and three middle lines of the table. Each line starts with its
  // 1-based position.
  ASSERT_EQ(got.size(), 161u);
  EXPECT_EQ(got[0], "1 1 OLEColorToStr method (Color: OLE_COLOR) -> BSTR");
  EXPECT_EQ(got[6], "7 7 GCTEntry put (ColorIndex: I4, Value: BSTR) -> none");
  EXPECT_EQ(got[16], "17 13 PenStyle get () -> TxPenStyle");
  EXPECT_EQ(got[82], "83 52 AddFrame method () -> I4");
  EXPECT_EQ(got[160], "161 4 ScreenHeight put (Value: I4) -> none");
}

}  // namespace
