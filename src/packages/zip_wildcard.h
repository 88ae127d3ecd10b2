#pragma once
// The wildcard match of package entries and block names: "*" matches any run of
// characters (also none), "?" exactly one; other characters compare case-insensitively
// (ASCII letters). An empty pattern or an empty name never matches. Works on bytes, so a
// "?" matches one byte of a multi-byte character. Thread-safe.

#include <string_view>

bool wildcardMatch(std::string_view pattern, std::string_view name);
