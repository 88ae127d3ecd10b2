/*
 * Builds the item list's display texts and reads back its stored forms. Numbers and times are
 * formatted here without the C library's locale. Status and delete texts take their formats from
 * the string table and fill them one placeholder at a time. The selected-name helpers convert
 * between a name list and its '|'-ended form.
 */
#include "library/item_list_texts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "os/codepage.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace library {

namespace {

// Compared with the low byte of a language id, which holds its primary language.
constexpr unsigned kPrimaryEnglish = 9;

// The string tables hold printf formats; only the forms used here are filled in, so a
// translated table with other conversions cannot read past the arguments.
std::string fillFirst(std::string format, std::string_view spec, std::string_view value) {
  // Only the first occurrence is replaced, so a second call fills the next placeholder. A format
  // without `spec` comes back unchanged.
  if (auto at = format.find(spec); at != std::string::npos) format.replace(at, spec.size(), value);
  return format;
}

}  // namespace

std::string withSeparators(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the count of digits from it to the end is a multiple of
    // three. 1000 has 4 digits, so one comma goes before its second digit, giving "1,000".
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string sizeText(std::uint64_t bytes) {
  const std::uint64_t kb = bytes / 1024;
  // Below 1024 bytes kb is 0, and the column still shows 1 KB; 2047 bytes also show 1 KB.
  return withSeparators(kb == 0 ? 1 : kb) + " KB";
}

std::string timeText(std::int64_t secondsSince1970, std::uint16_t langId) {
  const std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm parts{};
  if (!localtime_r(&t, &parts)) return {};
  // The names come from tables here, not from the C library: the process's locale is
  // whatever the host set, and the machine may have no locale of the language installed.
  static constexpr const char* kEnglishDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kEnglishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static constexpr const char* kChineseDays[] = {"星期日", "星期一", "星期二", "星期三",
                                                 "星期四", "星期五", "星期六"};
  // Out-of-range fields fall back to index 0, so the table lookups stay inside their arrays.
  const int day = parts.tm_wday >= 0 && parts.tm_wday < 7 ? parts.tm_wday : 0;
  const int month = parts.tm_mon >= 0 && parts.tm_mon < 12 ? parts.tm_mon : 0;
  const long long year = static_cast<long long>(parts.tm_year) + 1900;
  char buffer[160];
  int n = 0;
  if ((langId & 0xFFu) == kPrimaryEnglish) {
    // "%a %d %b %Y %r %Z" of en_US.
    const int hour12 = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
    const char* zone = parts.tm_zone ? parts.tm_zone : "";
    // The zone, and the blank before it, are left out when the C library gives no zone name.
    n = std::snprintf(buffer, sizeof buffer, "%s %02d %s %lld %02d:%02d:%02d %s%s%s", kEnglishDays[day],
                      parts.tm_mday, kEnglishMonths[month], year, hour12, parts.tm_min, parts.tm_sec,
                      parts.tm_hour < 12 ? "AM" : "PM", *zone ? " " : "", zone);
  } else {
    // "%Y年%m月%d日 %A %H时%M分%S秒" of zh_CN.
    n = std::snprintf(buffer, sizeof buffer, "%lld年%02d月%02d日 %s %02d时%02d分%02d秒", year, month + 1,
                      parts.tm_mday, kChineseDays[day], parts.tm_hour, parts.tm_min, parts.tm_sec);
  }
  if (n <= 0) return {};
  // snprintf answers the length it wanted, which can exceed the buffer, so the copy stops at the
  // bytes actually written.
  return std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

std::string timeText(std::int64_t secondsSince1970) {
  return timeText(secondsSince1970, res::currentLanguage().langId());
}

std::string selectionStatus(std::size_t rows, std::size_t selected, std::string_view release,
                            std::string_view blockName) {
  if (selected == 0) return fillFirst(res::loadString(strid::kRowCount), "%d", std::to_string(rows));
  // The first fill takes the first %s, so the second fill lands on the next one: release first,
  // then block name.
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
  // The `<=` lets a last name without its '|' through. "a|b" yields "a" and then "b", start
  // becomes 4 and the loop ends; "a||b" skips the empty piece between the bars.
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
  // Also true for an empty name; only blanks and tabs count as blanks here.
  if (utf8.find_first_not_of(" \t") == std::string_view::npos) return BlockNameCheck::Empty;
  return BlockNameCheck::Ok;
}

std::size_t ansiLength(std::string_view utf8) { return os::toCp936(utf8).size(); }

std::string dxfRenamedText(std::string_view fileName) {
  // Unlike timeText, this tests the whole id, not only its primary byte; any id other than 0x0409
  // gets the Chinese text.
  if (res::currentLanguage().table().langId() == 0x0409)
    return "Renamed the file to " + std::string(fileName) + ": a DXF part holds no block name, its content is unchanged.";
  return "文件已改名为 " + std::string(fileName) + "：DXF 文件中没有图块名，其内容未改变。";
}

}  // namespace library
