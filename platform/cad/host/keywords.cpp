/*
 * Parses ads_initget keyword lists, matches typed input against them, and reads typed reals and
 * points. match tries three rules in order: the whole keyword, then its capital letters, then a
 * prefix that fits only one keyword. So a whole-word or capitals match wins even when the input is
 * also a prefix of another keyword.
 */
#include "cad/host/keywords.h"

#include <charconv>
#include <cmath>

#include "cad/acge.h"
#include "cad/db/names.h"

namespace cadhost {

KeywordList::KeywordList(std::string_view list) {
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ' ' || list[i] == '\t')) ++i;
    size_t start = i;
    while (i < list.size() && list[i] != ' ' && list[i] != '\t') ++i;
    if (i > start) words_.emplace_back(list.substr(start, i - start));
  }
}

std::optional<std::string> KeywordList::match(std::string_view input) const {
  if (input.empty()) return std::nullopt;
  for (const auto& w : words_)
    if (sameName(w, input)) return w;
  for (const auto& w : words_) {
    std::string caps;
    for (char c : w)
      if (c >= 'A' && c <= 'Z') caps += c;
    // A keyword written entirely in capitals skips this step, since the whole-keyword check has
    // already covered it.
    if (!caps.empty() && caps.size() < w.size() && sameName(caps, input)) return w;
  }
  std::optional<std::string> found;
  for (const auto& w : words_) {
    if (w.size() >= input.size() && sameName(std::string_view(w).substr(0, input.size()), input)) {
      if (found) return std::nullopt;  // fits two keywords
      found = w;
    }
  }
  return found;
}

std::optional<double> parseReal(std::string_view t) {
  // std::from_chars does not accept a leading '+', so one is stripped here. The empty check then
  // also rejects a lone "+".
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.size() > 64) return std::nullopt;
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<AcGePoint3d> parsePoint(std::string_view t) {
  double c[3] = {0, 0, 0};
  int n = 0;
  while (n < 3) {
    size_t comma = t.find(',');
    auto v = parseReal(t.substr(0, comma));
    if (!v) return std::nullopt;
    c[n++] = *v;
    if (comma == std::string_view::npos) break;
    t.remove_prefix(comma + 1);
    // A comma after the third coordinate rejects the text. For example, "1,2" gives (1,2,0), while
    // "5", "1,,2" and "1,2,3,4" all give nullopt.
    if (n == 3) return std::nullopt;
  }
  if (n < 2) return std::nullopt;
  return AcGePoint3d(c[0], c[1], c[2]);
}

}  // namespace cadhost
