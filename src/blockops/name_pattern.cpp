#include "blockops/name_pattern.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/text_compare.h"
#include "os/codepage.h"

namespace blockops {
namespace {

// One byte of the name's code-page-936 form: the character it belongs to and which of that
// character's bytes it is. Comparing these instead of the raw bytes keeps "?" counting bytes
// as users of the code page expect, while a literal character can never match the tail
// byte of a different double-byte character.
using Unit = std::uint64_t;
constexpr Unit kAnyRun = ~Unit{0};
constexpr Unit kAnyByte = ~Unit{0} - 1;

size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

std::vector<Unit> toUnits(std::string_view text, bool isPattern) {
  const std::string folded = library::foldCase(text);
  std::vector<Unit> units;
  units.reserve(folded.size());
  size_t i = 0;
  while (i < folded.size()) {
    const auto lead = static_cast<unsigned char>(folded[i]);
    size_t len = utf8Length(lead);
    if (i + len > folded.size()) len = folded.size() - i;
    const std::string_view ch(folded.data() + i, len);
    i += len;
    if (isPattern && len == 1 && (lead == '*' || lead == '?')) {
      units.push_back(lead == '*' ? kAnyRun : kAnyByte);
      continue;
    }
    Unit code = 0;
    for (char c : ch) code = (code << 8) | static_cast<unsigned char>(c);
    // A character the code page lacks is stored as one byte ('?').
    const size_t bytes = len == 1 ? 1 : std::max<size_t>(1, os::cp936Length(ch));
    for (size_t b = 0; b < bytes; ++b) units.push_back((code << 2) | b);
  }
  return units;
}

}  // namespace

bool matchesNamePattern(std::string_view name, std::string_view pattern) {
  if (name.empty() || pattern.empty()) return false;
  const std::vector<Unit> n = toUnits(name, false);
  const std::vector<Unit> p = toUnits(pattern, true);
  // Greedy matching that returns to the latest "*" on a mismatch and lets it take one more
  // unit; linear in practice and never exponential.
  size_t ni = 0, pi = 0;
  size_t starP = SIZE_MAX, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == kAnyByte || p[pi] == n[ni])) {
      ++ni;
      ++pi;
    } else if (pi < p.size() && p[pi] == kAnyRun) {
      starP = pi++;
      starN = ni;
    } else if (starP != SIZE_MAX) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == kAnyRun) ++pi;
  return pi == p.size();
}

}  // namespace blockops
