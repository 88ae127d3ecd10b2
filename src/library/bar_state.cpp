#include "library/bar_state.h"

#include <set>
#include <string_view>

#include "library/settings_keys.h"
#include "library/settings_values.h"
#include "os/ascii_text.h"

namespace library::settings {

namespace {

// A frame has a few dozen bars of a dozen keys each; a file with far more was not written
// by one, and each stale section costs a rewrite of the file when the layout is saved.
constexpr std::size_t kMaxSections = 256;
constexpr std::size_t kMaxKeysPerSection = 256;

bool hasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isStorableSection(std::string_view name) {
  return !name.empty() && name == os::trimSpace(name) && !hasLineBreak(name) &&
         name.find(']') == std::string_view::npos;
}

bool isStorableKey(std::string_view key) {
  return !key.empty() && key == os::trimSpace(key) && !hasLineBreak(key) &&
         key.find('=') == std::string_view::npos && key.front() != ';' && key.front() != '[';
}

}  // namespace

BarStateLayout readBarState(const os::IniFile& ini) { return parseBarState(ini.lines()); }

BarStateLayout parseBarState(const std::vector<std::string>& lines) {
  BarStateLayout layout;
  std::set<std::string> seenSections;
  const std::string prefix = os::lowerAscii(kBarStatePrefix);
  ProfileSection* current = nullptr;
  std::set<std::string> seenKeys;
  for (const std::string& raw : lines) {
    const std::string_view line = os::trimSpace(raw);
    if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
      current = nullptr;
      const std::string_view name = os::trimSpace(line.substr(1, line.find(']') - 1));
      const std::string key = os::lowerAscii(name);
      if (!key.starts_with(prefix) || key.size() == prefix.size()) continue;
      // A repeated section is invisible to the profile reader, so it is to us.
      if (seenSections.size() == kMaxSections || !seenSections.insert(key).second) continue;
      current = &layout[std::string(name.substr(prefix.size()))];
      seenKeys.clear();
      continue;
    }
    if (!current || line.starts_with(';')) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = os::trimSpace(line.substr(0, equals));
    if (key.empty() || current->size() == kMaxKeysPerSection) continue;
    if (!seenKeys.insert(os::lowerAscii(key)).second) continue;
    current->emplace(std::string(key), std::string(os::trimSpace(line.substr(equals + 1))));
  }
  std::erase_if(layout, [](const auto& entry) { return entry.second.empty(); });
  return layout;
}

bool writeBarState(os::IniFile& ini, const BarStateLayout& layout) {
  for (const auto& [name, keys] : layout) {
    if (!isStorableSection(name)) return false;
    for (const auto& entry : keys) {
      if (!isStorableKey(entry.first)) return false;
    }
  }
  // One edit, so another window's layout never mixes with this one.
  os::IniFile::Edit edit(ini);
  // Emptying each old section drops the keys the new layout lacks.
  const std::string prefix(kBarStatePrefix);
  for (const auto& entry : parseBarState(edit.lines())) {
    if (!edit.emptySection(prefix + entry.first)) return false;
  }
  for (const auto& [name, keys] : layout) {
    for (const auto& [key, value] : keys) {
      if (!edit.write(prefix + name, key, singleLine(value))) return false;
    }
  }
  return edit.commit();
}

}  // namespace library::settings
