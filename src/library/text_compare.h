#pragma once
// Comparing the names of folders and entries as the user sees them: without regard to
// letter case in any script, by Unicode code point otherwise.
//
// Pure functions on UTF-8 text; thread-safe. Invalid UTF-8 bytes compare as themselves.

#include <string>
#include <string_view>

namespace library {

// The text with every letter in its lower-case form.
std::string foldCase(std::string_view utf8);

bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Negative, zero or positive as `a` sorts before, with or after `b`; ties broken by the
// exact bytes so the order is total.
int compareIgnoreCase(std::string_view a, std::string_view b);

}  // namespace library
