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

// A value's input that cannot be had: a missing file, standard input read twice.
class InputError : public SyntaxError {
 public:
  using SyntaxError::SyntaxError;
};

struct Step {
  std::string name;
  std::vector<platform::Variant> args;
  std::optional<platform::Variant> put_value;  // present for `Name = v`
  std::string output_path;                     // empty: print the result
};

// Parses `Name`, `Name(a, b)`, `Name = v`, `Name(a) = v`, each optionally
// followed by `> PATH`. Values: numbers (12, -3, 1.5, &HFF, &O17), strings
// ("" for a quote), True, False, Empty, Chr(n), ChrW(n), Bytes("path"),
// Bitmap("path"), joined with &; the path "-" is standard input.
Step ParseStep(std::string_view text);

// Only the `> PATH` part of a step, without evaluating its values (which
// may read files or standard input); empty when there is none.
std::string OutputPathOf(std::string_view text);

// One value expression on its own.
platform::Variant ParseValue(std::string_view text);

}  // namespace orvane::cli
