/*
 * A revisit moves a path to the end; with limit 3, visiting a, b, c, then d leaves b, c, d.
 */
#include "library/folder_history.h"

#include <algorithm>

#include "library/text_compare.h"

namespace library {

void FolderHistory::visit(std::string_view path, int limit) {
  std::erase_if(entries_, [&](const std::string& e) { return equalsIgnoreCase(e, path); });
  entries_.emplace_back(path);
  const size_t keep = static_cast<size_t>(std::max(limit, 1));
  if (entries_.size() > keep) entries_.erase(entries_.begin(), entries_.end() - keep);
}

}  // namespace library
