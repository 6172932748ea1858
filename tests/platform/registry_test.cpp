// The registry: the tree's rules (letter case, parents, subtrees), its text
// form, and the file's safety: atomic replacement, concurrent writers,
// damaged files and places that cannot be written.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/registry_sandbox.h"

namespace {

using namespace orvane::platform;
using orvane::testing::RegistrySandbox;

TEST(RegistryTree, KeysAndValuesIgnoreLetterCaseAndKeepTheirSpelling) {
  RegistryTree t;
  t.SetValue("CLSID\\{ABC}\\InprocServer32", "", "/lib/x.so");
  t.SetValue("clsid\\{abc}\\inprocserver32", "ThreadingModel", "Both");
  EXPECT_EQ(t.Value("Clsid\\{Abc}\\InProcServer32"), "/lib/x.so");
  EXPECT_EQ(t.Value("CLSID\\{ABC}\\InprocServer32", "threadingmodel"), "Both");
  // A value name the key lacks yields nullopt, just as a key that does not exist does on the next
  // line.
  EXPECT_EQ(t.Value("CLSID\\{ABC}\\InprocServer32", "Other"), std::nullopt);
  EXPECT_EQ(t.Value("CLSID\\{ABD}\\InprocServer32"), std::nullopt);
  // Parents exist without values of their own; trailing and doubled
  // separators name the same key.
  EXPECT_TRUE(t.HasKey("CLSID\\{ABC}"));
  EXPECT_TRUE(t.HasKey("CLSID\\\\{ABC}\\"));
  EXPECT_EQ(t.Value("CLSID\\{ABC}"), std::nullopt);
  // Keys lists the parents that SetValue made on the way, each once, spelled as the first SetValue
  // wrote them and not as the later lower-case call did.
  EXPECT_EQ(t.Keys(), (std::vector<std::string>{"CLSID", "CLSID\\{ABC}", "CLSID\\{ABC}\\InprocServer32"}));
  // A path made only of separators names no key at all, so setting a value on it throws instead of
  // writing at the root.
  EXPECT_THROW(t.SetValue("\\", "", "x"), ERegistryError);
}

TEST(RegistryTree, DeletingATreeTakesItsSubkeysButNotItsNamesakes) {
  RegistryTree t;
  t.SetValue("A\\B", "", "1");
  t.SetValue("A\\B\\C", "x", "2");
  t.SetValue("A\\BC", "", "3");  // shares a prefix, not a parent
  // The lookup ignores letter case here too; A\BC has no subkeys, so a key is not counted as a
  // child of A\B just because its name starts with B.
  EXPECT_TRUE(t.HasSubkeys("A\\b"));
  EXPECT_FALSE(t.HasSubkeys("A\\BC"));
  t.DeleteTree("a\\b");
  EXPECT_FALSE(t.HasKey("A\\B"));
  EXPECT_FALSE(t.HasKey("A\\B\\C"));
  EXPECT_EQ(t.Value("A\\BC"), "3");
  t.DeleteTree("missing");  // nothing to do is not an error
}

TEST(RegistryTree, TextFormReadsBackExactlyAndRefusesDamage) {
  RegistryTree t;
  // Quotes, backslashes, a newline, and the characters = and ] in a value name must all survive
  // Format followed by Parse unchanged.
  t.SetValue("K\\Sub", "", "path with \"quotes\" and \\ backslash");
  t.SetValue("K\\Sub", "Name=odd]", "line one\nline two");
  // An empty string is a value that exists, unlike the nullopt of a missing one, and must read
  // back as such.
  t.SetValue("Empty\\Value", "", "");
  const RegistryTree back = RegistryTree::Parse(t.Format());
  EXPECT_EQ(back, t);
  EXPECT_EQ(back.Value("K\\Sub", "Name=odd]"), "line one\nline two");
  // Text with nothing in it parses to an empty tree rather than failing.
  EXPECT_EQ(RegistryTree::Parse(""), RegistryTree());

  // The damaged texts are, in order: the wrong first line, a value before any key, an unterminated
  // string, an empty quoted name, text after a value, and a key line without its bracket; each
  // must throw rather than give a partial tree.
  for (const char* damaged : {"not a registry\n", "Orvane registry 1\n@=\"orphan\"\n",
                              "Orvane registry 1\n[K]\n@=\"unterminated\n", "Orvane registry 1\n[K]\n\"\"=\"x\"\n",
                              "Orvane registry 1\n[K]\n@=\"x\" trailing\n", "Orvane registry 1\n[K\n"}) {
    EXPECT_THROW(RegistryTree::Parse(damaged), ERegistryError) << damaged;
  }
}

TEST(RegistryFile, LocationFollowsTheEnvironment) {
  RegistrySandbox sandbox;
  // The sandbox points the registry at its own file through ORVANE_REGISTRY; once that is unset,
  // the path comes from the XDG and HOME variables.
  EXPECT_EQ(RegistryFilePath(), sandbox.file());
  ::unsetenv("ORVANE_REGISTRY");
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An XDG_DATA_HOME that is not absolute is passed over for HOME, and with neither variable set
  // nothing is checked.
  if (xdg && *xdg == '/') {
    EXPECT_EQ(RegistryFilePath(), std::string(xdg) + "/orvane/registry.reg");
  } else if (home) {
    EXPECT_EQ(RegistryFilePath(), std::string(home) + "/.local/share/orvane/registry.reg");
  }
}

TEST(RegistryFile, UpdatesCreateTheFolderAndReplaceTheFileWhole) {
  RegistrySandbox sandbox;
  const std::string nested = sandbox.dir() / "a/b/registry.reg";
  ::setenv("ORVANE_REGISTRY", nested.c_str(), 1);
  EXPECT_EQ(ReadRegistry(), RegistryTree());  // no file yet: empty, not an error
  UpdateRegistry([](RegistryTree& t) { t.SetValue("X", "", "1"); });
  UpdateRegistry([](RegistryTree& t) { t.SetValue("Y", "", "2"); });
  const RegistryTree now = ReadRegistry();
  EXPECT_EQ(now.Value("X"), "1");
  EXPECT_EQ(now.Value("Y"), "2");
  // Only the registry and its lock are left in the folder: no temporary files.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(sandbox.dir() / "a/b")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // The lock file stays next to the registry after the updates.
  EXPECT_EQ(names, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST(RegistryFile, AFailedChangeLeavesTheFileAsItWas) {
  RegistrySandbox sandbox;
  UpdateRegistry([](RegistryTree& t) { t.SetValue("Keep", "", "me"); });
  const RegistryTree before = ReadRegistry();
  // The change is written only if the callback returns; here it throws after deleting Keep, and
  // the exception reaches the caller.
  EXPECT_THROW(UpdateRegistry([](RegistryTree& t) {
                 t.DeleteTree("Keep");
                 throw ERegistryError("stop");
               }),
               ERegistryError);
  EXPECT_EQ(ReadRegistry(), before);
}

TEST(RegistryFile, ADamagedFileIsReportedAndNotOverwritten) {
  RegistrySandbox sandbox;
  { std::ofstream(sandbox.file()) << "something else entirely\n"; }
  EXPECT_THROW(ReadRegistry(), ERegistryError);
  // The update reads the file first, so it fails rather than starting from an empty tree and
  // writing over the foreign file.
  EXPECT_THROW(UpdateRegistry([](RegistryTree& t) { t.SetValue("X", "", "1"); }), ERegistryError);
  std::ifstream in(sandbox.file());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "something else entirely");
}

TEST(RegistryFile, APlaceThatCannotHoldTheFileIsAnError) {
  RegistrySandbox sandbox;
  { std::ofstream(sandbox.dir() / "plain-file") << "x"; }
  // Its folder would have to be a regular file: fails even for root.
  const std::string impossible = sandbox.dir() / "plain-file/registry.reg";
  ::setenv("ORVANE_REGISTRY", impossible.c_str(), 1);
  EXPECT_THROW(UpdateRegistry([](RegistryTree& t) { t.SetValue("X", "", "1"); }), ERegistryError);
  // The registry itself being a folder cannot be read either.
  ::setenv("ORVANE_REGISTRY", sandbox.dir().path().c_str(), 1);
  EXPECT_THROW(ReadRegistry(), ERegistryError);
}

TEST(RegistryFile, ConcurrentWritersInSeparateProcessesLoseNothing) {
  RegistrySandbox sandbox;
  constexpr int kWriters = 4, kEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      for (int i = 0; i < kEach; ++i) {
        try {
          UpdateRegistry([&](RegistryTree& t) {
            t.SetValue("W" + std::to_string(w) + "\\" + std::to_string(i), "", std::to_string(w * 100 + i));
          });
        } catch (...) {
          // A failed update is reported through the exit status; _exit leaves out the atexit
          // handlers and the stdio flushing of the forked copy of the test process.
          code = 1;
        }
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // All 4 × 25 keys must be present, each with its own number, for example W2\7 holding "207"; a
  // lost read-modify-write would leave some missing.
  const RegistryTree t = ReadRegistry();
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(t.Value("W" + std::to_string(w) + "\\" + std::to_string(i)), std::to_string(w * 100 + i));
}

}  // namespace
