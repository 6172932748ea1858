/*
 * Converts between a colour and the six-digit text scripts use, red pair first. The colour's low
 * byte is red, so writing and reading both reverse the byte order.
 */
#include "automation/colour_text.h"

namespace orvane::automation {

std::u16string ColourToText(platform::TColor colour) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text(6, u'0');
  // Byte 0 is the low byte, red, so 0x00332211 becomes "112233".
  for (int byte = 0; byte < 3; ++byte) {
    const unsigned v = (colour >> (8 * byte)) & 0xFFu;
    text[static_cast<std::size_t>(2 * byte)] = kHex[v >> 4];
    text[static_cast<std::size_t>(2 * byte + 1)] = kHex[v & 0xF];
  }
  return text;
}

platform::TColor TextToColour(std::u16string_view text) {
  if (text.size() > 1 && (text[0] == u'#' || text[0] == u'$')) text.remove_prefix(1);
  auto pair = [&](std::size_t at) {
    return at < text.size() ? text.substr(at, 2) : std::u16string_view();
  };
  // Joined blue, green, red, and read as one hexadecimal number.
  std::u16string digits;
  // "A1B2C3" joins to "C3B2A1", read as 0xC3B2A1 with red A1 in the low byte. A pair past the end
  // adds nothing.
  for (std::u16string_view part : {pair(4), pair(2), pair(0)}) digits += part;
  platform::TColor value = 0;
  for (char16_t c : digits) {
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c == u'o' || c == u'O') d = 0;
    else return 0;
    value = (value << 4) | d;
  }
  return value;  // at most six digits: the top byte is always 0
}

}  // namespace orvane::automation
