#pragma once
// The listing pattern of block names: "*" stands for any run of characters (none
// included), "?" for exactly one byte of the name as code page 936 stores it (so a Chinese
// character takes "??"), and every other character for itself without regard to case. The
// whole name must match the whole pattern; an empty pattern or an empty name never matches.
//
// Pure function on UTF-8 text; thread-safe.

#include <string_view>

namespace blockops {

bool matchesNamePattern(std::string_view name, std::string_view pattern);

}  // namespace blockops
