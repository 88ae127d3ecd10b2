#pragma once
// SearchHistory: the history of one box of the search dialog (name, content, location):
// newest first, at most kMaxEntries, no two entries equal when ASCII case is ignored. Plain
// value; not thread-safe.

#include <cstddef>
#include <string>
#include <vector>

namespace search {

class SearchHistory {
 public:
  static constexpr std::size_t kMaxEntries = 20;

  SearchHistory() = default;
  explicit SearchHistory(std::vector<std::string> entries);

  // Puts `text` at the top: a full history first loses its last entry, an entry equal to
  // the text (case ignored) is removed, then the text goes to position 0. Empty texts are
  // not added.
  void add(const std::string& text);
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace search
