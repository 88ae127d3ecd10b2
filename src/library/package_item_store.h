#pragma once
// PackageItemStore: the drawings of a folder inside a ZIP package ("ARCHIVE>FOLDER\").
// Renaming rewrites the member's block record inside the archive; deleting removes the
// member; the summary of a member is left alone (members change only by rename); the host
// gets the member extracted to a plain file.
//
// Encrypted members open with the password they were listed with, else with the shared
// package password; listing may ask for that password and keeps what was typed. Holds only
// the folder's path. Main thread only, as every ItemStore.

#include <string>

#include "library/item_store.h"
#include "packages/member_path.h"

namespace library {

class PackageItemStore final : public ItemStore {
 public:
  // `member` is `folder` parsed; its entry names the folder inside the archive.
  PackageItemStore(std::string folder, PackageMemberPath member)
      : folder_(std::move(folder)), member_(std::move(member)) {}

  bool isPackage() const override { return true; }
  std::vector<dwg::DrawingItem> list(const ListSettings& settings, os::Prompter& prompter) const override;
  // The folder's path followed by the name: "ARCHIVE>FOLDER\" + "door.dwg".
  std::string pathOf(std::string_view fileName) const override;
  bool renameBlock(const dwg::DrawingItem& item, std::string_view name) override;
  bool remove(const dwg::DrawingItem& item) override;
  // Nothing: a member's record is rewritten by rename only.
  void clearSummary(const dwg::DrawingItem&) override {}
  std::optional<HostFile> fileForHost(const dwg::DrawingItem& item, TempBlockFolder& folder,
                                      os::Prompter& prompter) override;

 private:
  std::string folder_;
  PackageMemberPath member_;
};

}  // namespace library
