#pragma once
// What the library window says when copying or moving a file failed part way: the file and
// the reason, in the language in use (English when the English table is selected, else
// Simplified Chinese). The language tables carry no text for this; it lives here until it
// moves into the tables.
//
// Pure function over the process's language; thread-safe.

#include <string>
#include <string_view>

namespace library {

// "Cannot copy 'PATH': REASON." (or move).
std::string transferFailureText(bool copy, std::string_view path, std::string_view reason);

}  // namespace library
