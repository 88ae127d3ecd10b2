#pragma once
// Text in the columns of a terminal: Chinese, Japanese and Korean characters take two
// columns, combining marks none, so padding by bytes (or by characters) misaligns a table.

#include <cstddef>
#include <string>
#include <string_view>

namespace dvtool {

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none
// (`s` must not be empty).
std::size_t utf8SequenceLength(std::string_view s);

// The columns `text` (UTF-8; a byte that is not, one column) takes on a terminal.
std::size_t displayWidth(std::string_view text);

// `text` padded with blanks to `width` columns; text wider than that is cut to width - 1
// columns and ends in "…", so a cut is never silent.
std::string fitColumn(std::string_view text, std::size_t width);

}  // namespace dvtool
