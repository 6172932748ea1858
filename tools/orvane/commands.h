// The two commands for the common jobs, built on the same members a script
// uses: `orvane info FILE.gif` and `orvane make ... -o OUT.gif PICTURE...`.
#pragma once

#include <string>
#include <vector>

#include "platform/automation/dispatch.h"

namespace orvane::cli {

// True when argv[1] names one of the commands; `args` are the words after it.
bool IsCommand(const std::string& word);

// Runs the command; the process's exit status (0, 1 failed, 2 usage).
int RunCommand(platform::IDispatch* object, const std::string& command, const std::vector<std::string>& args);

extern const char* const kCommandUsage;

}  // namespace orvane::cli
