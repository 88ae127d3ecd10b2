#pragma once
// The history of folders visited in the library tree: display paths, oldest first, each
// at most once. It lives as long as the window and is not stored.
//
// Not thread-safe; owned by the tree view.

#include <string>
#include <string_view>
#include <vector>

namespace library {

class FolderHistory {
 public:
  // Puts `path` at the end (removing every earlier entry equal to it, case ignored), then
  // drops the oldest entries while more than `limit` remain. A limit below 1 counts as 1.
  void visit(std::string_view path, int limit);

  const std::vector<std::string>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

}  // namespace library
