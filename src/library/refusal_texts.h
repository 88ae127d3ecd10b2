#pragma once
// What the status bar says when the library window refuses a command because the folder's
// capabilities do not allow it: one sentence per reason, in the language in use (English
// when the English table is selected, else Simplified Chinese). The language tables carry
// no texts for these; they live here until they move into the tables.
//
// Pure functions over the process's language; thread-safe.

#include <string>
#include <string_view>

#include "library/tree_capabilities.h"

namespace library {

// Why `name` (a tree item's text) cannot be changed here. Empty for Refusal::None.
std::string refusalText(Refusal reason, std::string_view name);

// Renaming block names needs the drawings-only filter ("*.dwg").
std::string renameNeedsDrawingFilterText();

}  // namespace library
