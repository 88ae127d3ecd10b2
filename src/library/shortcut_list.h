#pragma once
// The common-folders list of the library tree: section "ShortCut", pairs Alias%d / Path%d
// numbered from 0 without gaps, kept as a flat list (alias, path, alias, path, ...).
//
// Pure parsing and merging, plus file operations that work directly on the file, each as
// one change under the file's lock.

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

// The list to store when this session turned `base` (the list as it read it) into `mine`
// while the file came to hold `current`: `mine` itself when the file still holds `base`
// (so a new order is kept); otherwise `current` without the pairs this session removed,
// followed by the pairs it added that `current` lacks, so the other session's additions
// and removals stay. Pairs compare by alias and path; trailing unpaired entries are ignored.
std::vector<std::string> mergeShortcuts(const std::vector<std::string>& base, const std::vector<std::string>& mine,
                                        const std::vector<std::string>& current);

// Reads the list, merges this session's change from `base` to `list` into it
// (mergeShortcuts) and writes the result, all under the file's lock. False on a file error.
bool updateShortcuts(os::IniFile& ini, const std::vector<std::string>& base, const std::vector<std::string>& list);

}  // namespace library::settings
