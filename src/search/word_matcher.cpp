/*
 * Compares content words with drawing texts. matches lowers the text unless the search is case
 * sensitive and hands it to compare. matchesCustom splits a "name=value" entry, and a word that
 * contains "=", and tests the parts through matches.
 */
#include "search/word_matcher.h"

#include "os/ascii_text.h"

namespace search {

bool WordMatcher::compare(std::string_view text, std::string_view word) const {
  return wholeWords_ ? text == word : text.find(word) != std::string_view::npos;
}

bool WordMatcher::matches(std::string_view text, std::string_view word) const {
  if (caseSensitive_) return compare(text, word);
  // Only the text is lowered, so the word must arrive lowered already; otherwise a word such as
  // "ABC" never matches when case is ignored.
  return compare(os::lowerAscii(text), word);
}

std::string WordMatcher::prepare(std::string_view text) const {
  return caseSensitive_ ? std::string(text) : os::lowerAscii(text);
}

bool WordMatcher::matchesCustom(std::string_view entry, std::string_view word) const {
  const std::size_t eq = entry.find('=');
  // Blanks around the "=" belong to neither part.
  const std::string_view name = os::trimBlanks(entry.substr(0, eq));
  const std::string_view value = eq == std::string_view::npos ? std::string_view() : os::trimBlanks(entry.substr(eq + 1));
  const std::size_t wordEq = word.find('=');
  // For the entry "Owner = Li", the word "li" matches by value, while "owner=li" needs both parts
  // to match. The parts of the word are not trimmed, so "owner =li" compares the name with "owner
  // ".
  if (wordEq == std::string_view::npos) return matches(name, word) || matches(value, word);
  return matches(name, word.substr(0, wordEq)) && matches(value, word.substr(wordEq + 1));
}

}  // namespace search
