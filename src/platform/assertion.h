// The class library's assertion error: an internal check that failed, named
// by the source unit and line that made it, as a script sees it in the error
// description.
#pragma once

#include <string>

#include "platform/errors.h"

namespace orvane::platform {

class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(const std::string& unit, int line)
      : Exception("Assertion failed (" + unit + ", line " + std::to_string(line) + ")") {}
};

inline void Assert(bool condition, const char* unit, int line) {
  if (!condition) throw EAssertionFailed(unit, line);
}

}  // namespace orvane::platform
