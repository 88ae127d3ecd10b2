/*
 * Reads and writes the search dialog's Find section through the store's ini file. Histories are
 * numbered keys read until the first missing or empty value and then passed through SearchHistory;
 * masks are written as hexadecimal and read back with base detection. save empties the section
 * before writing, so keys left over from a longer history do not survive. The last page is written
 * only by saveLastDialog.
 */
#include "window/search_dialog_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "library/settings_store.h"
#include "search/search_history.h"

namespace {

constexpr const char* kSection = "Find";
// The history values were read into buffers of this size.
constexpr std::size_t kValueBytes = 2600;

std::vector<std::string> readHistory(const os::IniFile& ini, const char* stem) {
  std::vector<std::string> out;
  for (int i = 0;; ++i) {
    char key[64];
    std::snprintf(key, sizeof key, "%s%d", stem, i);
    const auto v = ini.value(kSection, key);
    // A gap ends the history: with File0, File1 and File3 set, only two entries are read.
    if (!v || v->empty()) break;
    // Each value is cut to 2599 bytes.
    out.push_back(v->substr(0, kValueBytes - 1));
  }
  // SearchHistory applies its ordering and duplicate rules to the stored list.
  return search::SearchHistory(std::move(out)).entries();
}

std::uint32_t readMask(const os::IniFile& ini, const char* key) {
  const auto v = ini.value(kSection, key);
  // Base 0 accepts the saved form: "0x0000001f" gives 31, and plain decimal also works. A missing
  // key gives 0.
  return v ? static_cast<std::uint32_t>(std::strtoul(v->c_str(), nullptr, 0)) : 0;
}

}  // namespace

FindSettings FindSettings::load(const library::SettingsStore& store, const std::string& defaultPaths) {
  const os::IniFile& ini = store.file();
  FindSettings s;
  s.files = readHistory(ini, "File");
  if (s.files.empty()) s.files = {"*.dwg"};
  s.contents = readHistory(ini, "Content");
  s.paths = readHistory(ini, "Path");
  if (s.paths.empty() && !defaultPaths.empty()) s.paths = {defaultPaths};
  s.caseSensitive = ini.readInt(kSection, "CaseSensitive", 0) != 0;
  s.wholeWords = ini.readInt(kSection, "WholeWords", 0) != 0;
  // Recursion and skipping passwords default to on.
  s.recursive = ini.readInt(kSection, "Recursive", 1) != 0;
  s.explorePackages = ini.readInt(kSection, "ExplorePackages", 0) != 0;
  s.skipPassword = ini.readInt(kSection, "SkipPassword", 1) != 0;
  // An out-of-range page is clamped: 5 becomes 1.
  s.lastDialog = std::clamp(ini.readInt(kSection, "LastDialog", 0), 0, 1);
  s.option = readMask(ini, "Option");
  s.option2 = readMask(ini, "Option2");
  return s;
}

void FindSettings::save(library::SettingsStore& store) const {
  os::IniFile& ini = store.file();
  // Emptying first removes keys such as Path5 after the history has shrunk to three entries, which
  // readHistory would otherwise read back.
  ini.emptySection(kSection);
  ini.write(kSection, "CaseSensitive", caseSensitive ? "1" : "0");
  ini.write(kSection, "WholeWords", wholeWords ? "1" : "0");
  ini.write(kSection, "Recursive", recursive ? "1" : "0");
  ini.write(kSection, "ExplorePackages", explorePackages ? "1" : "0");
  ini.write(kSection, "SkipPassword", skipPassword ? "1" : "0");
  auto history = [&](const char* stem, const std::vector<std::string>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      char key[64];
      std::snprintf(key, sizeof key, "%s%d", stem, static_cast<int>(i));
      ini.write(kSection, key, list[i]);
    }
  };
  history("File", files);
  history("Content", contents);
  history("Path", paths);
  char mask[32];
  // The mask is padded to eight hexadecimal digits: 31 is written as "0x0000001f".
  std::snprintf(mask, sizeof mask, "0x%.8lx", static_cast<unsigned long>(option));
  ini.write(kSection, "Option", mask);
  std::snprintf(mask, sizeof mask, "0x%.8lx", static_cast<unsigned long>(option2));
  ini.write(kSection, "Option2", mask);
}

void FindSettings::saveLastDialog(library::SettingsStore& store, int page) {
  store.file().write(kSection, "LastDialog", std::to_string(std::clamp(page, 0, 1)));
}
