#include "library/item_list_texts.h"

#include <cstdio>
#include <ctime>

#include "os/codepage.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace library {

namespace {


// The string tables hold printf formats; only the forms used here are filled in, so a
// translated table with other conversions cannot read past the arguments.
std::string fillFirst(std::string format, std::string_view spec, std::string_view value) {
  if (auto at = format.find(spec); at != std::string::npos) format.replace(at, spec.size(), value);
  return format;
}

}  // namespace

std::string withSeparators(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string sizeText(std::uint64_t bytes) {
  const std::uint64_t kb = bytes / 1024;
  return withSeparators(kb == 0 ? 1 : kb) + " KB";
}

std::string timeText(std::int64_t secondsSince1970) {
  const std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm parts{};
  if (!localtime_r(&t, &parts)) return {};
  char buffer[128];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%c", &parts);
  return std::string(buffer, n);
}

std::string selectionStatus(std::size_t rows, std::size_t selected, std::string_view release,
                            std::string_view blockName) {
  if (selected == 0) return fillFirst(res::loadString(strid::kRowCount), "%d", std::to_string(rows));
  if (selected == 1) return fillFirst(fillFirst(res::loadString(strid::kOneSelected), "%s", release), "%s", blockName);
  return fillFirst(res::loadString(strid::kSeveralSelected), "%d", std::to_string(selected));
}

std::string deleteNameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kDeleteListedNames; ++i) list += "[" + names[i] + "],";
  while (!list.empty() && (list.back() == ',' || list.back() == '\n' || list.back() == '\t')) list.pop_back();
  if (names.size() > kDeleteListedNames)
    list += fillFirst(res::loadString(strid::kSelectedCount), "%d", std::to_string(names.size()));
  return list;
}

std::vector<std::string> splitSelectedNames(std::string_view lastItems) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= lastItems.size()) {
    std::size_t bar = lastItems.find('|', start);
    if (bar == std::string_view::npos) bar = lastItems.size();
    if (bar > start) names.emplace_back(lastItems.substr(start, bar - start));
    start = bar + 1;
  }
  return names;
}

std::string joinSelectedNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += n + "|";
  return out;
}

BlockNameCheck checkBlockName(std::string_view utf8) {
  if (utf8.find_first_of("\\/:*?\"<>|") != std::string_view::npos) return BlockNameCheck::ForbiddenCharacter;
  if (utf8.find_first_not_of(" \t") == std::string_view::npos) return BlockNameCheck::Empty;
  return BlockNameCheck::Ok;
}

std::size_t ansiLength(std::string_view utf8) { return os::toCp936(utf8).size(); }

}  // namespace library
