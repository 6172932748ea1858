// How the client shows a result: numbers as numbers, strings as they are,
// booleans as True or False, byte arrays as "<N bytes>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/variant.h"

namespace orvane::cli {

std::string ValueText(const platform::VARIANT& v);

// The bytes of a one-dimensional byte array (directly or by reference);
// false for anything else.
bool ByteArrayContents(const platform::VARIANT& v, std::vector<std::uint8_t>* bytes);

}  // namespace orvane::cli
