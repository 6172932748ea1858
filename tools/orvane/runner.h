// Runs steps against one `gif` object through its dispatch interface, as a
// late-binding script would, and shows or writes their results.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"

namespace orvane::cli {

// Prints `error: [NAME: ]DESCRIPTION (0xHHHHHHHH)` on stderr, after
// flushing stdout so the two streams stay in order on a terminal.
void ReportError(const std::string& description, platform::HRESULT status);

class Runner {
 public:
  // Results are printed to `results`: stdout normally, stderr when a step
  // writes binary data to stdout (`> -`), so that data is never corrupted.
  Runner(platform::IDispatch* object, bool echo, std::ostream& results)
      : object_(object), echo_(echo), results_(results) {}

  // Runs one step and shows or writes its result; false when it failed (the
  // error is reported).
  bool Run(const std::string& text);

  // Runs one step and hands its result back instead of showing it; nullopt
  // when it failed (the error is reported).
  std::optional<platform::Variant> Evaluate(const std::string& text);

 private:
  bool Execute(const std::string& text, platform::Variant* result, std::string* output_path);
  void Report(const std::string& description, platform::HRESULT status);
  void EndEchoLine();
  bool Emit(const platform::Variant& result, const std::string& path);

  platform::IDispatch* object_;
  bool echo_;
  std::ostream& results_;
  bool printed_ = false;  // the echoed step's line has been ended
};

}  // namespace orvane::cli
