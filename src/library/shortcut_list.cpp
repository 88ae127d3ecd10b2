/*
 * Reads and writes the common-folder list, a flat sequence of alias then path. parseShortcuts
 * scans raw file lines for the ShortCut section and takes numbered AliasN/PathN line pairs in
 * order. writeShortcuts empties the section and writes the pairs renumbered from 0 in one edit.
 * updateShortcuts re-reads the file inside its edit and writes a three-way merge, so pairs another
 * store changed since the caller's base are kept.
 */
#include "library/shortcut_list.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "library/settings_keys.h"
#include "library/settings_values.h"
#include "os/ascii_text.h"

namespace library::settings {

namespace {

// The decimal number at the start of `text`, as the C library's atoi reads it (no digits
// read as 0); nullopt when it does not fit, so an overlong number never matches another.
std::optional<long long> leadingNumber(std::string_view text) {
  text = os::trimLeadingSpace(text);
  // from_chars rejects a leading '+', so it is dropped here; text starting with no digit fails as
  // invalid_argument and reads as 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  return result.ec == std::errc() ? value : 0;
}

// The text after the first "=", trimmed as every other settings value is; empty without one.
std::string_view valueAfterEquals(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : os::trimSpace(line.substr(equals + 1));
}

constexpr std::string_view kAlias = "Alias";
constexpr std::string_view kPath = "Path";

}  // namespace

std::vector<std::string> parseShortcuts(const std::vector<std::string>& lines) {
  std::vector<std::string> list;
  std::size_t i = 0;
  const std::string header = "[" + std::string(kShortCut) + "]";
  while (i < lines.size() && !os::trimLeadingSpace(lines[i]).starts_with(header)) ++i;
  if (i == lines.size()) return list;
  ++i;
  // Each pass consumes an alias line and the line after it. Parsing ends at the first line lacking
  // "Alias", such as the next section's header. For "Alias3=Docs" the number is 3 and the alias
  // "Docs".
  while (i < lines.size()) {
    const std::string_view aliasLine = os::trimSpace(lines[i++]);
    const std::size_t at = aliasLine.find(kAlias);
    if (at == std::string_view::npos) break;
    const auto number = leadingNumber(aliasLine.substr(at + kAlias.size()));
    const std::string_view alias = valueAfterEquals(aliasLine);
    // An alias on the file's last line has no path line and is dropped.
    if (i == lines.size()) break;
    const std::string_view pathLine = os::trimSpace(lines[i++]);
    std::string_view path;
    // The path counts only when its line starts with "Path" and carries the same number as the
    // alias. Otherwise the pair is dropped and parsing goes on after the consumed line.
    if (number && pathLine.starts_with(kPath) &&
        leadingNumber(pathLine.substr(kPath.size())) == number) {
      path = valueAfterEquals(pathLine);
    }
    // A pair with an empty alias or path is left out.
    if (!alias.empty() && !path.empty()) {
      list.emplace_back(alias);
      list.emplace_back(path);
    }
  }
  return list;
}

std::vector<std::string> readShortcuts(const os::IniFile& ini) { return parseShortcuts(ini.lines()); }

namespace {

bool writeList(os::IniFile::Edit& edit, const std::vector<std::string>& list) {
  // Emptying first removes higher-numbered keys that a longer stored list would otherwise leave
  // behind.
  if (!edit.emptySection(kShortCut)) return false;
  // A trailing odd element is ignored. Four entries become Alias0, Path0, Alias1, Path1.
  for (std::size_t i = 0; i < list.size() / 2; ++i) {
    const std::string n = std::to_string(i);
    if (!edit.write(kShortCut, std::string(kAlias) + n, singleLine(list[2 * i])) ||
        !edit.write(kShortCut, std::string(kPath) + n, singleLine(list[2 * i + 1]))) {
      return false;
    }
  }
  return true;
}

using Pair = std::pair<std::string, std::string>;

std::vector<Pair> pairsOf(const std::vector<std::string>& list) {
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) pairs.emplace_back(list[i], list[i + 1]);
  return pairs;
}

// The pairs of `from` left after taking out one occurrence of each pair of `taken`.
std::vector<Pair> without(std::vector<Pair> from, const std::vector<Pair>& taken) {
  for (const Pair& pair : taken) {
    const auto it = std::find(from.begin(), from.end(), pair);
    if (it != from.end()) from.erase(it);
  }
  return from;
}

}  // namespace

bool writeShortcuts(os::IniFile& ini, const std::vector<std::string>& list) {
  os::IniFile::Edit edit(ini);
  return writeList(edit, list) && edit.commit();
}

std::vector<std::string> mergeShortcuts(const std::vector<std::string>& base, const std::vector<std::string>& mine,
                                        const std::vector<std::string>& current) {
  const std::vector<Pair> basePairs = pairsOf(base);
  const std::vector<Pair> minePairs = pairsOf(mine);
  const std::vector<Pair> currentPairs = pairsOf(current);
  std::vector<Pair> merged;
  // An unchanged file takes mine whole. Otherwise current loses what mine removed from base, and
  // gains what mine added that it lacks. With base {A,B}, mine {A,C} and current {A,B,D}, the
  // result is {A,D,C}.
  if (currentPairs == basePairs) {
    merged = minePairs;
  } else {
    merged = without(currentPairs, without(basePairs, minePairs));
    for (const Pair& pair : without(minePairs, basePairs)) {
      if (std::find(merged.begin(), merged.end(), pair) == merged.end()) merged.push_back(pair);
    }
  }
  std::vector<std::string> list;
  for (auto& [alias, path] : merged) {
    list.push_back(std::move(alias));
    list.push_back(std::move(path));
  }
  return list;
}

bool updateShortcuts(os::IniFile& ini, const std::vector<std::string>& base, const std::vector<std::string>& list) {
  os::IniFile::Edit edit(ini);
  // The lines are read through the edit, so the merge works on the file as it stands under the
  // edit.
  if (!edit.ok()) return false;
  return writeList(edit, mergeShortcuts(base, list, parseShortcuts(edit.lines()))) && edit.commit();
}

}  // namespace library::settings
