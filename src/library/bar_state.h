#pragma once
// The docking layout of the frame's control bars, kept in "Vello.ini" as sections named
// "BlockBar-" followed by the layout's own section name ("BlockBar-Summary",
// "BlockBar-Bar0", ...), each holding plain key=value lines.
//
// The store only keeps the text; what the keys mean, and whether a loaded layout fits the
// frame (every bar it names must exist, or it is ignored), is the window layer's business.
// Works directly on the file; a layout is replaced as one change under the file's lock.

#include <map>
#include <string>
#include <vector>

#include "os/ini_file.h"

namespace library::settings {

// Keys to values of one section.
using ProfileSection = std::map<std::string, std::string>;
// Section names (without the prefix) to their keys.
using BarStateLayout = std::map<std::string, ProfileSection>;

// Every non-empty "BlockBar-" section of the file, at most 256 of them with at most 256 keys
// each. Names compare without regard to ASCII case; the first section and the first key of
// a name win.
BarStateLayout readBarState(const os::IniFile& ini);
// The same, from the file's lines.
BarStateLayout parseBarState(const std::vector<std::string>& lines);

// Replaces the stored layout by `layout` in one edit of the file: the old layout's sections
// are emptied (with the line-level rewrite of os::IniFile::emptySection) and the new keys
// written, so nothing stale is loaded later. False, writing nothing, when
// a section or key name could not be stored as itself (empty, with a line break, "]" in a
// section name, "=" in a key, a key starting with ";" or "["); false on a file error.
bool writeBarState(os::IniFile& ini, const BarStateLayout& layout);

}  // namespace library::settings
