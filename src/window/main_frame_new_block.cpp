// New block (32810) and new block over the selected drawing (32815): the library window
// names the file, hands it to the host, which writes the user's objects there, and, when the
// host comes back with the same command, shows what was written.

#include <filesystem>
#include <string>
#include <system_error>

#include "drawing/drawing_folder.h"
#include "library/command_ids.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/dir_tree_view.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"
#include "window/main_frame.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSourceName = "MainFrm";

// "newblk.dwg", or while a file of that name exists in `folder`, "newblk-1.dwg", "newblk-2.dwg" ...
fs::path newBlockFile(const fs::path& folder) {
  std::error_code ec;
  fs::path candidate = folder / "newblk.dwg";
  for (int i = 1; fs::exists(fs::symlink_status(candidate, ec)) && i < 100000; ++i)
    candidate = folder / ("newblk-" + std::to_string(i) + ".dwg");
  return candidate;
}

bool rowShows(const CItemsListView& list, const std::string& text) {
  for (int r = 0; r < list.model().rowCount(); ++r)
    if (list.model().row(r).cells[0] == text) return true;
  return false;
}

// "新建图块", or while a row shows that, "新建图块 (1)", "新建图块 (2)" ...
std::string newBlockName(const CItemsListView& list) {
  const library::SettingsStore& s = library::settingsStore();
  const std::string base = s.loadString(strid::kNewName) + s.loadString(strid::kBlockWord);
  std::string name = base;
  for (int i = 1; rowShows(list, name); ++i) name = base + " (" + std::to_string(i) + ")";
  return name;
}

int rowOfPath(const CItemsListView& list, const fs::path& path) {
  for (int r = 0; r < list.model().rowCount(); ++r)
    if (fs::path(list.fullPath(r)) == path) return r;
  return -1;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

void CMainFrame::runNewBlockCommand(int id) {
  library::HostRequests* requests = list_->hostRequests();
  if (!requests || (id != library::cmd::kNewBlock && id != library::cmd::kNewAndReplace)) return;
  list_->stopThumbnails();
  if (requests->pendingRequest() != 0) {
    // The host came back: the hand-over is over. Only its own request's file is shown; a
    // request of another command that never came back has written nothing.
    const bool ours = requests->pendingRequest() == static_cast<std::uint32_t>(id);
    requests->setPendingRequest(0);
    const fs::path written = requests->lastWrittenBlockPath();
    if (!ours || written.empty()) return;
    if (id == library::cmd::kNewBlock) showNewBlock(written);
    else rereadReplacedBlock(written);
    return;
  }
  fs::path target;
  if (id == library::cmd::kNewBlock) {
    const std::string folder = list_->folder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::path(folder), ec)) return library::internalError(__LINE__, kSourceName);
    target = newBlockFile(fs::path(folder));
  } else {
    const auto rows = list_->selectedRows();
    if (rows.size() != 1) return;
    target = list_->fullPath(rows.front());
  }
  requests->setPendingRequest(static_cast<std::uint32_t>(id));
  // A request that never reached the host must not wait for a return that will not come.
  if (!requests->send(id, target.string())) requests->setPendingRequest(0);
}

void CMainFrame::showNewBlock(const fs::path& written) {
  // The user may have gone elsewhere meanwhile; the drawing is there when the folder shows.
  if (!sameFolder(written.parent_path(), fs::path(list_->folder()))) return;
  const std::string name = newBlockName(*list_);
  list_->addFiles({written.filename().string()});
  const int row = rowOfPath(*list_, written);
  if (row < 0) return;
  list_->model().setBlockName(row, name);
  // A folder that was empty when it was shown has rows now that may be renamed.
  const bool editable = (tree_->capabilities(tree_->selectedNode(), true) & CItemsListView::kEditCapabilities) != 0;
  list_->model().setEditable(fileFilter_ == 1 && editable);
  // The user names the new block at once.
  list_->setFocus();
  list_->renameSelected();
}

void CMainFrame::rereadReplacedBlock(const fs::path& written) {
  const int row = rowOfPath(*list_, written);
  if (row < 0) return;
  if (!dwg::refreshRecord(list_->model().item(row), written)) return library::internalError(__LINE__, kSourceName);
  list_->model().updateRow(row);
  // The picture comes from a fill; the selection stays.
  if (list_->viewStyle() == 0) showListFolder(list_->folder());
}
