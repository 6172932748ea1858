// Locale-aware string ordering of the user's locale (LC_COLLATE of the
// environment, falling back to code-point order when it names no locale).
#pragma once

#include <string>

namespace orvane::platform {

// <0, 0 or >0 as a orders before, with or after b. Without case, both
// strings are folded to lower case by the locale's rules first.
int CompareStringsForLocale(const std::u16string& a, const std::u16string& b, bool caseSensitive);

}  // namespace orvane::platform
