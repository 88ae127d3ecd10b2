#include "library/sort_compare.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace library {

namespace {

int compareText(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The leading number of a cell, digits and separators only; "1,024 KB" gives 1024. A cell
// without digits reads as 0, as the original's integer conversion did.
std::int64_t numberOf(std::string_view s) {
  std::int64_t v = 0;
  bool negative = false;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && s[i] == '-') negative = true, ++i;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ',') continue;
    if (c < '0' || c > '9') break;
    if (v > (INT64_MAX - 9) / 10) break;  // a cell of absurd length stays finite
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

std::optional<std::time_t> dateOf(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const std::string text(s);
  std::tm parts{};
  const char* end = strptime(text.c_str(), "%c", &parts);
  if (!end) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

}  // namespace

int compareCells(SortType type, std::string_view a, std::string_view b) {
  switch (type) {
    case SortType::Number: {
      const auto x = numberOf(a), y = numberOf(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case SortType::Date: {
      const auto x = dateOf(a), y = dateOf(b);
      if (!x || !y) return compareText(a, b);
      return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    case SortType::Text: break;
  }
  return compareText(a, b);
}

}  // namespace library
