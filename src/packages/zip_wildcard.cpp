#include "packages/zip_wildcard.h"

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameChar(char p, char n) { return p == '?' || fold(p) == fold(n); }

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || name.empty()) return false;
  // Greedy with one backtrack point: the last "*" seen and where its run may resume. That
  // is the forward search for the literal run after a "*", without recursion, so a hostile
  // pattern cannot blow the stack.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && sameChar(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
