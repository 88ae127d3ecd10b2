#pragma once
// WordMatcher: the comparison of content words with the texts of a drawing, shared by both
// criteria pages. Without whole words a text matches a word when it contains it, with whole
// words when it equals it; unless the search is case sensitive the text is lowered (ASCII)
// first (the words come lowered from splitContentWords). A custom property "name=value"
// matches a word without "=" by its name or its value, and a word "name=value" when both
// parts match. Immutable; thread-safe.

#include <string>
#include <string_view>

namespace search {

class WordMatcher {
 public:
  WordMatcher(bool caseSensitive, bool wholeWords) : caseSensitive_(caseSensitive), wholeWords_(wholeWords) {}

  bool matches(std::string_view text, std::string_view word) const;
  // The text as words are compared with it (lowered unless case sensitive), so that one
  // text can be tested against several words with matchesPrepared.
  std::string prepare(std::string_view text) const;
  bool matchesPrepared(std::string_view prepared, std::string_view word) const { return compare(prepared, word); }
  bool matchesCustom(std::string_view entry, std::string_view word) const;

 private:
  bool compare(std::string_view text, std::string_view word) const;
  bool caseSensitive_;
  bool wholeWords_;
};

}  // namespace search
