// UTF-8 and UTF-16, the two forms text takes in and around the component:
// the model and the automation runtime hold UTF-16, files, URLs, the C
// interface and the system's text calls take UTF-8. Malformed input becomes
// U+FFFD (a lone surrogate, an invalid or overlong byte sequence).
#pragma once

#include <string>
#include <string_view>

namespace orvane::platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace orvane::platform
