#pragma once
// The settings of the search dialog, section "Find" of the settings file: the histories of
// the name, content and location boxes ("File0", "Content0", "Path0" ...), the five options,
// the last active page and the two pages' masks ("0x%.8lx"). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace library {
class SettingsStore;
}

struct FindSettings {
  std::vector<std::string> files, contents, paths;
  bool caseSensitive = false, wholeWords = false, recursive = true, explorePackages = false, skipPassword = true;
  int lastDialog = 0;
  std::uint32_t option = 0, option2 = 0;

  // Reads the section; an empty name history gives "*.dwg", an empty location history the
  // drive roots joined with ";".
  static FindSettings load(const library::SettingsStore& store, const std::string& defaultPaths);
  // Empties the section and writes everything.
  void save(library::SettingsStore& store) const;
  static void saveLastDialog(library::SettingsStore& store, int page);
};
