#include "library/folder_item_store.h"

#include <filesystem>
#include <system_error>

#include "drawing/drawing_folder.h"
#include "library/settings_keys.h"

namespace fs = std::filesystem;

namespace library {

std::vector<dwg::DrawingItem> FolderItemStore::list(const ListSettings& settings, os::Prompter&) const {
  std::vector<dwg::DrawingItem> items;
  dwg::ListOptions options;
  options.pattern = settings.fileFilter == 0 ? "*.*" : dwg::kDrawingFilesPattern;
  options.includeHidden = (settings.optionBits & settings::option::kShowHidden) != 0;
  dwg::listFolder(fs::path(folder_), items, options);
  return items;
}

std::string FolderItemStore::pathOf(std::string_view fileName) const {
  std::string base = folder_;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  return base + std::string(fileName);
}

bool FolderItemStore::renameBlock(const dwg::DrawingItem& item, std::string_view name) {
  // A DXF part is named by its file alone: the file is renamed, nothing inside it changes.
  if (const std::string renamed = dwg::dxfFileNameFor(item.fileName, name); !renamed.empty()) {
    if (renamed == item.fileName) return true;
    const fs::path from(pathOf(item.fileName)), to(pathOf(renamed));
    std::error_code ec;
    // Another file of that name is never replaced (a name differing only in case is the same
    // file renamed).
    if (fs::exists(to, ec) && !fs::equivalent(from, to, ec)) return false;
    fs::rename(from, to, ec);
    return !ec;
  }
  const auto status = dwg::renameBlock(fs::path(pathOf(item.fileName)), name, /*keepFileTimes=*/true);
  // A drawing without a record has nothing to rename; the list shows the new name anyway.
  return status == dwg::HeaderWriteStatus::Written || status == dwg::HeaderWriteStatus::NoEntry;
}

bool FolderItemStore::remove(const dwg::DrawingItem& item) {
  std::error_code ec;
  return fs::remove(fs::path(pathOf(item.fileName)), ec) && !ec;
}

void FolderItemStore::clearSummary(const dwg::DrawingItem& item) {
  dwg::clearDesignSummary(fs::path(pathOf(item.fileName)), /*keepFileTimes=*/true);
}

std::optional<HostFile> FolderItemStore::fileForHost(const dwg::DrawingItem& item, TempBlockFolder&, os::Prompter&) {
  return HostFile{pathOf(item.fileName), false};
}

}  // namespace library
