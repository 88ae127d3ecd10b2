#include "search/search_history.h"

#include <algorithm>

#include "os/ascii_text.h"

namespace search {

SearchHistory::SearchHistory(std::vector<std::string> entries) {
  // A settings file edited by hand may hold more, or repeats: keep it to the rules.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) add(*it);
}

void SearchHistory::add(const std::string& text) {
  if (text.empty()) return;
  // The last entry makes room first, as the box did, even when the text was already there.
  if (entries_.size() >= kMaxEntries) entries_.pop_back();
  const std::string key = os::lowerAscii(text);
  std::erase_if(entries_, [&](const std::string& e) { return os::lowerAscii(e) == key; });
  entries_.insert(entries_.begin(), text);
}

}  // namespace search
