// The colour texts scripts use: six hex digits, red pair first.
#pragma once

#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace orvane::automation {

// Capital hex, red, green, blue; the top byte of the colour plays no part.
std::u16string ColourToText(platform::TColor colour);

// Lenient reading that never fails: an optional leading # or $, letters o/O
// read as the digit 0, the pairs joined blue-green-red before they are read,
// so a short text shifts its digits ("abc" is red AB, green 0C). Anything
// unreadable is black.
platform::TColor TextToColour(std::u16string_view text);

}  // namespace orvane::automation
