// Running the project's programs from tests: a shell line with its standard
// output and error caught in files of a scratch folder, so binary output and
// error text arrive apart and whole.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/gif_peers.h"

namespace orvane::testing {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out, err;
};

// One shell word, whatever it holds.
inline std::string ShellQuoted(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

// `program` and its arguments as a shell line, every word quoted.
inline std::string CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = ShellQuoted(program);
  for (const std::string& a : args) {
    line += ' ';
    line += ShellQuoted(a);
  }
  return line;
}

// The client built beside the tests.
inline std::string ClientProgram() { return std::string(ORVANE_BINARY_DIR) + "/orvane"; }

// Runs a shell line with its output and error caught in files of `scratch`.
inline ProgramRun RunCaptured(const std::string& line, const std::filesystem::path& scratch) {
  const std::filesystem::path out = scratch / "program.out", err = scratch / "program.err";
  std::string command = "(";
  command += line;
  command += ") >" + ShellQuoted(out.string());
  command += " 2>" + ShellQuoted(err.string());
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::vector<std::uint8_t> o = ReadAll(out.string()), e = ReadAll(err.string());
  run.out.assign(o.begin(), o.end());
  run.err.assign(e.begin(), e.end());
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  std::filesystem::remove(err, ignored);
  return run;
}

}  // namespace orvane::testing
