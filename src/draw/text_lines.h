// Text layout above the canvas: splitting a text into lines, measuring the
// block and writing it justified and turned by the font's angle.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/wide_string_list.h"
#include "platform/canvas.h"

namespace orvane::draw {

// Where a line sits against the widest line of its block.
enum class TLineAlignment : std::uint8_t { Left, Centre, Right };

// The lines of a text. A carriage return or line feed ends a line (the two
// together, in either order, count as one break); a break as the very last
// character ends nothing, so "AB" + CR gives one line and "AB" + CR + LF two
// (the second empty); a text that is only a break gives none.
void SplitTextLines(std::u16string_view text, TWideStringList& lines);

// Measures the lines of `text` in the canvas's font: `width` the widest,
// `height` the number of lines times the font's line height. With `draw`,
// writes them: each line justified against the widest, line k placed k line
// heights down, the whole block turned by the font's escapement about
// (x, y). An empty text changes nothing, `width` and `height` included.
void TextLines(platform::TCanvas& canvas, std::u16string_view text, std::int32_t x, std::int32_t y,
               TLineAlignment justify, bool draw, std::int32_t& width, std::int32_t& height);

}  // namespace orvane::draw
