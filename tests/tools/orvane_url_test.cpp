// The client reading GIFs from a loopback server by URL, as a script would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/gif_peers.h"
#include "support/http_test_server.h"

namespace {

using orvane::test::HttpTestServer;

// Runs the client with the steps; returns its exit status, standard output
// and standard error.
struct ClientRun {
  int status = -1;
  std::string out, err;
};

ClientRun Orvane(const std::vector<std::string>& steps) {
  orvane::testing::TempDir dir;
  std::string cmd = "'" + std::string(ORVANE_BINARY_DIR) + "/orvane'";
  for (const std::string& s : steps) cmd += " '" + s + "'";  // the steps hold no single quotes
  cmd += " >" + (dir / "out") + " 2>" + (dir / "err");
  ClientRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto bytes = [&](const std::string& name) {
    const std::vector<std::uint8_t> b = orvane::testing::ReadAll(dir / name);
    return std::string(b.begin(), b.end());
  };
  r.out = bytes("out");
  r.err = bytes("err");
  return r;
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
