// The registration tool and the client's creation by name, run as programs
// against a registry of the test's own: exit codes, messages, and the
// entries the tool leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bitmap_handles.h"
#include "platform/registry.h"
#include "support/photo_picture.h"
#include "support/program_run.h"
#include "support/registry_sandbox.h"

namespace {

using orvane::platform::ReadRegistry;
using orvane::testing::RegistrySandbox;

const std::string kBin = ORVANE_BINARY_DIR;
const std::string kServer = kBin + (ORVANE_64BIT ? "/libOrvaneLib64.so" : "/libOrvaneLib.so");
const std::string kProgId = ORVANE_64BIT ? "OrvaneLib64.gif" : "OrvaneLib.gif";
const std::string kClsid = ORVANE_64BIT ? "{F63EFD6D-D51E-4B7C-B444-1B12EF3E7AD4}"
                                        : "{127EE299-9776-46F3-B7D3-4B83965C42E3}";

using orvane::testing::ProgramRun;

ProgramRun Program(const RegistrySandbox& sandbox, const std::string& program, const std::vector<std::string>& args) {
  return orvane::testing::RunCaptured(
      orvane::testing::CommandLine(program.front() == '/' ? program : kBin + "/" + program, args), sandbox.dir().path());
}

TEST(OrvaneRegsvr, RegistersTheFileItWasGivenAndRemovesItAgain) {
  RegistrySandbox sandbox;
  const ProgramRun reg = Program(sandbox, "orvane-regsvr", {kServer});
  ASSERT_EQ(reg.status, 0) << reg.err;
  EXPECT_EQ(reg.out, "DllRegisterServer in " + kServer + " succeeded.\n");
  // The server's own name, not the name of the library file it links to.
  EXPECT_EQ(ReadRegistry().Value("CLSID\\" + kClsid + "\\InprocServer32"), kServer);
  EXPECT_EQ(ReadRegistry().Value(kProgId + "\\Clsid"), kClsid);

  const ProgramRun unreg = Program(sandbox, "orvane-regsvr", {"-u", "-s", kServer});
  ASSERT_EQ(unreg.status, 0) << unreg.err;
  EXPECT_EQ(unreg.out, "");
  EXPECT_FALSE(ReadRegistry().HasKey("CLSID\\" + kClsid));
  EXPECT_FALSE(ReadRegistry().HasKey(kProgId));
}

TEST(OrvaneRegsvr, ExitCodesTellWhatWentWrong) {
  RegistrySandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  { std::ofstream(sandbox.dir() / "file") << "x"; }
  const std::string libc = "/lib/" + std::string(ORVANE_64BIT ? "x86_64" : "i386") + "-linux-gnu/libc.so.6";
  const Case cases[] = {
      {{}, 2, "usage:"},
      {{"-x", kServer}, 2, "unknown option -x"},
      {{kServer, kServer}, 2, "usage:"},
      {{sandbox.dir() / "missing.so"}, 3, "cannot load"},
      {{sandbox.dir() / "file"}, 3, "cannot load"},
      {{libc}, 4, "has no DllRegisterServer export"},
      {{"-u", libc}, 4, "has no DllUnregisterServer export"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Program(sandbox, "orvane-regsvr", c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A registry that cannot be written: the export fails and says so.
  const std::string impossible = sandbox.dir() / "file/registry.reg";
  ::setenv("ORVANE_REGISTRY", impossible.c_str(), 1);
  const ProgramRun failed = Program(sandbox, "orvane-regsvr", {kServer});
  EXPECT_EQ(failed.status, 5);
  EXPECT_NE(failed.err.find("failed (0x80004005)"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find(impossible), std::string::npos) << failed.err;
}

// With the other flavour's build at hand (the 32-bit build is configured with
// the 64-bit one's folder), both register in one registry, each with its own
// identifiers, and neither touches the other's entries.
TEST(OrvaneRegsvr, BothFlavoursRegisterSideBySide) {
  const std::string peer = ORVANE_PEER_BINARY_DIR;
  if (peer.empty()) GTEST_SKIP() << "no other flavour's build configured";
  const bool peer_is_64 = !ORVANE_64BIT;
  const std::string peer_server = peer + (peer_is_64 ? "/libOrvaneLib64.so" : "/libOrvaneLib.so");
  const std::string peer_progid = peer_is_64 ? "OrvaneLib64.gif" : "OrvaneLib.gif";
  const std::string peer_clsid = peer_is_64 ? "{F63EFD6D-D51E-4B7C-B444-1B12EF3E7AD4}"
                                            : "{127EE299-9776-46F3-B7D3-4B83965C42E3}";
  RegistrySandbox sandbox;
  // Each library is registered by its own build's tool, as each width needs its own.
  ASSERT_EQ(Program(sandbox, peer + "/orvane-regsvr", {"-s", peer_server}).status, 0);
  ASSERT_EQ(Program(sandbox, "orvane-regsvr", {"-s", kServer}).status, 0);
  const auto both = ReadRegistry();
  EXPECT_EQ(both.Value("CLSID\\" + kClsid + "\\InprocServer32"), kServer);
  EXPECT_EQ(both.Value("CLSID\\" + peer_clsid + "\\InprocServer32"), peer_server);
  EXPECT_EQ(both.Value(kProgId + "\\Clsid"), kClsid);
  EXPECT_EQ(both.Value(peer_progid + "\\Clsid"), peer_clsid);

  const ProgramRun ours = Program(sandbox, "orvane", {"--progid", kProgId, "Version"});
  const ProgramRun theirs = Program(sandbox, peer + "/orvane", {"--progid", peer_progid, "Version"});
  EXPECT_NE(ours.out.find(ORVANE_64BIT ? "(64 bit)" : "(32 bit)"), std::string::npos) << ours.err;
  EXPECT_NE(theirs.out.find(peer_is_64 ? "(64 bit)" : "(32 bit)"), std::string::npos) << theirs.err;
  // A client of one width cannot load the other width's library: a clear failure, no crash.
  const ProgramRun crossed = Program(sandbox, "orvane", {"--progid", peer_progid, "Version"});
  EXPECT_EQ(crossed.status, 1);
  EXPECT_NE(crossed.err.find("0x800401F9"), std::string::npos) << crossed.err;

  ASSERT_EQ(Program(sandbox, "orvane-regsvr", {"-u", "-s", kServer}).status, 0);
  const auto after = ReadRegistry();
  EXPECT_FALSE(after.HasKey("CLSID\\" + kClsid));
  EXPECT_EQ(after.Value("CLSID\\" + peer_clsid + "\\InprocServer32"), peer_server);
  EXPECT_EQ(after.Value(peer_progid + "\\Clsid"), peer_clsid);
}

TEST(OrvaneClientByName, ProgIdAndClsidReachTheSameServer) {
  RegistrySandbox sandbox;
  ASSERT_EQ(Program(sandbox, "orvane-regsvr", {"-s", kServer}).status, 0);
  const ProgramRun in_process = Program(sandbox, "orvane", {"Version"});
  const ProgramRun by_progid = Program(sandbox, "orvane", {"--progid", kProgId, "Version", "AddFrame", "FrameCount"});
  const ProgramRun by_clsid = Program(sandbox, "orvane", {"--progid", kClsid, "Version"});
  ASSERT_EQ(by_progid.status, 0) << by_progid.err;
  ASSERT_EQ(by_clsid.status, 0) << by_clsid.err;
  EXPECT_EQ(by_progid.out, in_process.out + "0\n1\n");
  EXPECT_EQ(by_clsid.out, in_process.out);

  // Bitmaps travel as handles of the object's own library, made and read there.
  const std::string picture = sandbox.dir() / "in.png", back = sandbox.dir() / "back.png";
  const auto handle = orvane::platform::CreateBitmapHandle(orvane::bench::PhotoLikePicture(21, 13));
  orvane::platform::SaveBitmapHandle(handle, picture);
  orvane::platform::DestroyBitmapHandle(handle);
  const ProgramRun bitmaps = Program(sandbox, "orvane", {"--progid", kProgId, "AddFrame",
                                                         "FrameHandle(0) = Bitmap(\"" + picture + "\")",
                                                         "FrameWidth(0)", "FrameHandle(0) > " + back});
  EXPECT_EQ(bitmaps.status, 0) << bitmaps.err;
  EXPECT_EQ(bitmaps.out, "0\n21\n");
  EXPECT_TRUE(std::filesystem::exists(back));

  const ProgramRun unknown = Program(sandbox, "orvane", {"--progid", "Nobody.gif", "Version"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "error: Cannot create Nobody.gif: Invalid class string. (0x800401F3)\n");
  EXPECT_EQ(Program(sandbox, "orvane", {"--progid"}).status, 2);
}

}  // namespace
