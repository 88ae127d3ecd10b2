#pragma once
// Display paths: the texts of the tree items from a root down, joined by "\"
// ("我的图库\电气\开关"). They name folders in "LastPath", the history and the common
// folders menu.
//
// Pure functions on UTF-8 text; thread-safe.

#include <string>
#include <string_view>
#include <vector>

namespace library {

inline constexpr char kDisplaySeparator = '\\';

// The first component (up to the first "\") and the rest after it.
struct PathHead {
  std::string_view first;
  std::string_view rest;
};
PathHead splitFirst(std::string_view path);

std::string joinDisplayPath(const std::vector<std::string>& components);

// The text after the last "\" (the whole text when there is none).
std::string_view lastComponent(std::string_view path);

// The form in which a component and an item text are compared while locating a path: when
// the text holds ":", only the two characters ending at its last colon (a drive letter and
// its colon, so "Data (D:)" matches "D:"); otherwise the text itself.
std::string_view locateKey(std::string_view text);

// True when `component` names an item whose text is `itemText` (case ignored).
bool componentMatches(std::string_view component, std::string_view itemText);

// Joins a folder and a name with one separator: none is added when the folder already ends
// with "\" or "/".
std::string appendName(std::string_view folder, std::string_view name, char separator);

}  // namespace library
