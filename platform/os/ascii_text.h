#pragma once
// ASCII text helpers for names, keys and fields of the files this system reads: trimming and
// case mapping that leave every byte above 0x7F alone, so code-page and UTF-8 text passes
// through unchanged whatever the process locale is. Pure functions; thread-safe.

#include <string>
#include <string_view>

namespace os {

// Space, tab, CR, LF, vertical tab or form feed (the C locale's white space).
constexpr bool isSpaceAscii(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// Space or tab.
constexpr bool isBlankAscii(char c) { return c == ' ' || c == '\t'; }

// `s` without white space at either end.
constexpr std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && isSpaceAscii(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceAscii(s.back())) s.remove_suffix(1);
  return s;
}
// `s` without white space at its start.
constexpr std::string_view trimLeadingSpace(std::string_view s) {
  while (!s.empty() && isSpaceAscii(s.front())) s.remove_prefix(1);
  return s;
}
// `s` without spaces and tabs at either end.
constexpr std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlankAscii(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankAscii(s.back())) s.remove_suffix(1);
  return s;
}
// `s` without spaces and tabs at its end.
constexpr std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && isBlankAscii(s.back())) s.remove_suffix(1);
  return s;
}

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}
inline std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

}  // namespace os
