// The client reading GIFs from a loopback server by URL, as a script would.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/gif_peers.h"
#include "support/program_run.h"
#include "support/http_test_server.h"

namespace {

using orvane::test::HttpTestServer;

// Runs the client with the steps; returns its exit status, standard output
// and standard error.
using ClientRun = orvane::testing::ProgramRun;

ClientRun Orvane(const std::vector<std::string>& steps) {
  const orvane::testing::TempDir dir;
  return orvane::testing::RunCaptured(orvane::testing::CommandLine(orvane::testing::ClientProgram(), steps), dir.path());
}

TEST(OrvaneUrl, ReadsImagesAndFramesFromUrls) {
  if (!orvane::testing::ToolExists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
  HttpTestServer server(true);
  ASSERT_TRUE(server.ready());
  orvane::testing::TempDir dir;
  ASSERT_EQ(orvane::testing::Run("convert -size 30x20 xc:red -size 30x20 xc:lime " + (dir / "two.gif")), 0);
  server.Put("two.gif", orvane::testing::ReadAll(dir / "two.gif"));

  const ClientRun r = Orvane({"URLUsername = \"alice\"", "URLPassword = \"s3cret\"", "HTTPUserAgent = \"cli\"",
                        "ReadURL(\"" + server.Url("/digest/two.gif") + "\")", "FrameCount",
                        "ReadFrameFromURL(\"" + server.SecureUrl("/files/two.gif") + "\", 1)", "FrameCount",
                        "FrameWidth(1)"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2\n2\n30\n");

  const ClientRun fail = Orvane({"HTTPTimeout = 1", "ReadURL(\"" + server.Url("/silent") + "\")"});
  EXPECT_EQ(fail.status, 1);
  // The error line names the URL, as every error line with a file or URL does.
  EXPECT_EQ(fail.err, "error: " + server.Url("/silent") + ": Failure to read an image from the remote URL. (0x8000FFFF)\n");
}

}  // namespace
