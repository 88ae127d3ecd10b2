// The block bar's file commands: save one block as a file, export blocks into a folder.

#include <QListWidgetItem>
#include <system_error>

#include "library/menu_layout.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "os/file_transfer.h"
#include "os/prompter.h"
#include "resources/string_ids.h"
#include "window/block_bar.h"
#include "window/block_bar_list.h"

namespace fs = std::filesystem;

namespace {

// Moves a written block file onto `target`, which does not exist (any more).
bool moveOnto(const fs::path& file, const fs::path& target) {
  os::FileTransfer move(os::TransferMode::Move);
  return move.run({{file, target}}).ok();
}

// An existing save target is moved aside to the same name with the extension "bak" (an
// older ".bak" goes first); a name without "." has no such name and is deleted.
bool makeRoomFor(const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) return true;
  if (target.filename().string().find('.') == std::string::npos) return fs::remove(target, ec);
  fs::path backup = target;
  backup.replace_extension(".bak");
  fs::remove(backup, ec);
  fs::rename(target, backup, ec);
  return !ec;
}

}  // namespace

std::string CBlockBar::startFolder() const {
  if (!lastExportFolder_.empty()) return lastExportFolder_;
  if (!listing_.path.empty()) return fs::path(listing_.path).parent_path().string();
  std::error_code ec;
  return fs::current_path(ec).string();
}

void CBlockBar::saveSelectedAs() {
  const auto files = writeSelected();
  if (files.size() != 1) return;
  const fs::path& file = files.front();
  os::FileRequest request;
  request.title = library::splitPrompt(library::settingsStore().loadString(kSaveAs)).tooltip;
  request.start = (fs::path(startFolder()) / file.filename()).string();
  request.filters = {"Drawing Files(*.dwg)", "All Files(*.*)"};
  request.save = true;
  const auto chosen = os::prompter().pickFile(request);
  if (!chosen || chosen->empty()) return;
  fs::path target(*chosen);
  // The default extension, as a save dialog adds it to a name typed without one.
  if (!target.has_extension()) target += ".dwg";
  lastExportFolder_ = target.parent_path().string();
  if (!makeRoomFor(target)) return;
  moveOnto(file, target);
}

void CBlockBar::exportSelected() {
  const std::vector<int> rows = list_->selectedRows();
  const auto files = writeSelected();
  if (files.empty()) return;
  // The rows still selected are those whose block was written, in the same order.
  std::vector<int> written;
  for (int row : rows)
    if (list_->item(row)->isSelected()) written.push_back(row);
  const auto folder = os::prompter().pickFolder(library::settingsStore().loadString(strid::kSelectFolder), startFolder());
  if (!folder || folder->empty()) return;
  lastExportFolder_ = *folder;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path target = fs::path(*folder) / files[i].filename();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
      const os::Answer answer =
          library::showMessage(strid::kOverwriteQuestion, os::Icon::Question, os::Buttons::YesNoCancel, target.string());
      if (answer == os::Answer::Cancel) return;
      if (answer != os::Answer::Yes) continue;
      if (!fs::remove(target, ec)) continue;
    }
    if (moveOnto(files[i], target) && i < written.size()) list_->item(written[i])->setSelected(false);
  }
}
