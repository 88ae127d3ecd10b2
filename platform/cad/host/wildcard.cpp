/*
 * Matches names against the host's wild-card patterns, letters compared upper-cased. wildcardMatch
 * cuts the pattern into comma-separated alternatives, strips a leading "~" from each, and passes
 * the rest to matchOne. The name matches as soon as one alternative does, or, when negated, does
 * not. An empty pattern matches only an empty name.
 */
#include "cad/host/wildcard.h"

#include <cctype>
#include <string>
#include <vector>

namespace cadhost {
namespace {

char fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One alternative, without "," at its top level. Iterative with one backtrack point per
// "*", so a long name against many stars costs at most text × pattern steps.
bool matchOne(std::string_view t, std::string_view p) {
  size_t ti = 0, pi = 0, starP = std::string_view::npos, starT = 0;
  auto single = [&](size_t& pj, char c) -> bool {
    char pc = p[pj];
    // A "`" at the very end of the pattern has nothing to escape and is compared as itself.
    if (pc == '`' && pj + 1 < p.size()) {
      ++pj;
      return fold(p[pj++]) == fold(c);
    }
    if (pc == '?') return ++pj, true;
    if (pc == '#') return ++pj, std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (pc == '@') return ++pj, std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (pc == '.') return ++pj, !std::isalnum(static_cast<unsigned char>(c));
    if (pc == '[') {
      size_t k = pj + 1;
      bool negate = k < p.size() && p[k] == '~';
      if (negate) ++k;
      bool in = false;
      size_t first = k;
      // A "]" directly after "[" or "[~" is a member of the set, not its end, and "a-]" is not
      // read as a range.
      while (k < p.size() && (p[k] != ']' || k == first)) {
        if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') {
          if (fold(c) >= fold(p[k]) && fold(c) <= fold(p[k + 2])) in = true;
          k += 3;
        } else {
          if (fold(p[k]) == fold(c)) in = true;
          ++k;
        }
      }
      if (k >= p.size()) return ++pj, fold(pc) == fold(c);  // no closing bracket: literal
      pj = k + 1;
      return in != negate;
    }
    ++pj;
    return fold(pc) == fold(c);
  };
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = ++pi;
      starT = ti;
      continue;
    }
    size_t pj = pi;
    if (pi < p.size() && single(pj, t[ti])) {
      pi = pj;
      ++ti;
      continue;
    }
    // On a mismatch the latest "*" absorbs one more character of text and matching resumes right
    // after it; with no "*" seen, the alternative fails.
    if (starP == std::string_view::npos) return false;
    pi = starP;
    ti = ++starT;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool wildcardMatch(std::string_view text, std::string_view pattern) {
  // Split at top-level commas (not escaped, not inside brackets).
  std::vector<std::string_view> alts;
  size_t start = 0;
  bool inSet = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // The "`" skips the character after it, so an escaped comma does not split.
    if (c == '`') {
      ++i;
    } else if (c == '[') {
      inSet = true;
    } else if (c == ']') {
      inSet = false;
    } else if (c == ',' && !inSet) {
      alts.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  alts.push_back(pattern.substr(start));
  for (auto alt : alts) {
    // "~A*" matches "BOX", because "A*" does not.
    bool negate = !alt.empty() && alt.front() == '~';
    if (negate) alt.remove_prefix(1);
    if (matchOne(text, alt) != negate) return true;
  }
  return false;
}

}  // namespace cadhost
