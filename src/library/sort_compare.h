#pragma once
// How the sortable list compares two cells of a column: as text (byte-wise, case-sensitive),
// as the integer a number column shows (thousands separators ignored), or as a date and
// time in the locale's "%c" form, falling back to text when either side does not parse.
//
// Pure; thread-safe (strptime with the process locale).

#include <string_view>

namespace library {

enum class SortType { Date = 1, Text = 2, Number = 3 };

// Negative, zero or positive as `a` sorts before, with or after `b` ascending.
int compareCells(SortType type, std::string_view a, std::string_view b);

}  // namespace library
