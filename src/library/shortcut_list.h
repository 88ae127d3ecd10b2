#pragma once
// The common-folders list of the library tree: section "ShortCut", pairs Alias%d / Path%d
// numbered from 0 without gaps, kept as a flat list (alias, path, alias, path, ...).
//
// Pure parsing plus two file operations that work directly on the file. Not thread-safe for
// concurrent writers of one file.

#include <string>
#include <vector>

#include "os/ini_file.h"

namespace library::settings {

// Parses the section from the file's lines, as the list has always been read: after the
// first line that starts with "[ShortCut]", each line holding "Alias<n>=<alias>" must be
// followed by "Path<n>=<path>" with the same number; a pair whose path line is missing or
// numbered differently is dropped (that line is consumed with it), and so is a pair with an
// empty alias or path. The first line without "Alias" ends the list.
std::vector<std::string> parseShortcuts(const std::vector<std::string>& lines);

std::vector<std::string> readShortcuts(const os::IniFile& ini);

// Empties the section (keeping its header and every other section) and writes the pairs of
// `list`; a trailing unpaired entry is ignored. False on a file error.
bool writeShortcuts(os::IniFile& ini, const std::vector<std::string>& list);

}  // namespace library::settings
