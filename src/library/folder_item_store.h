#pragma once
// FolderItemStore: the drawings of a file-system folder. Renaming and clearing the summary
// rewrite the drawing's record in place and keep the file's times; deleting removes the
// file; the host reads the file where it is.
//
// Holds only the folder's path (UTF-8, as the tree shows it). Shows no message. Main thread
// only, as every ItemStore.

#include <string>

#include "library/item_store.h"

namespace library {

class FolderItemStore final : public ItemStore {
 public:
  explicit FolderItemStore(std::string folder) : folder_(std::move(folder)) {}

  bool isPackage() const override { return false; }
  std::vector<dwg::DrawingItem> list(const ListSettings& settings, os::Prompter& prompter) const override;
  // One "/" is put between the folder and the name unless the folder ends with one.
  std::string pathOf(std::string_view fileName) const override;
  bool renameBlock(const dwg::DrawingItem& item, std::string_view name) override;
  bool remove(const dwg::DrawingItem& item) override;
  void clearSummary(const dwg::DrawingItem& item) override;
  std::optional<HostFile> fileForHost(const dwg::DrawingItem& item, TempBlockFolder& folder,
                                      os::Prompter& prompter) override;

 private:
  std::string folder_;
};

}  // namespace library
