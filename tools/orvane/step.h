// One step of an orvane script, parsed: a member name, its arguments, the
// value of a put, and where the result goes.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

namespace orvane::cli {

// A step or value that cannot be read; the text says what is wrong.
class SyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Step {
  std::string name;
  std::vector<platform::Variant> args;
  std::optional<platform::Variant> put_value;  // present for `Name = v`
  std::string output_path;                     // empty: print the result
};

// Parses `Name`, `Name(a, b)`, `Name = v`, `Name(a) = v`, each optionally
// followed by `> PATH`. Values: numbers (12, -3, 1.5, &HFF, &O17), strings
// ("" for a quote), True, False, Empty, Chr(n), ChrW(n), Bytes("path"), joined
// with &.
Step ParseStep(std::string_view text);

// One value expression on its own.
platform::Variant ParseValue(std::string_view text);

}  // namespace orvane::cli
