// The frame's cut, copy and paste, and the files other applications drop: the transfer
// record, the system clipboard, the file operations with their progress, and the list and
// tree brought up to date afterwards.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressDialog>
#include <system_error>

#include "library/clipboard_files.h"
#include "library/command_ids.h"
#include "library/library_tree.h"
#include "library/settings_store.h"
#include "library/transfer_texts.h"
#include "library/tree_capabilities.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/dir_tree_view.h"
#include "window/items_list_view.h"
#include "window/main_frame.h"
#include "window/qt_text.h"

namespace fs = std::filesystem;
using library::TreeNode;

namespace {

// Message id passed to showMessage whenever the target's capabilities lack kPaste, both for a
// paste and for list rows dropped on a tree folder.
constexpr int kPasteRefused = 61229;  // the target folder does not accept pasting
// The progress window appears only for a transfer that lasts longer than this.
constexpr int kProgressDelayMs = 800;
// The progress range runs from 0 to this number; runTransfer scales the done share onto it.
constexpr int kProgressSteps = 1000;

// Gives the folder's own name for a refusal message; for "C:/lib/parts/", which has no filename,
// the parent path "C:/lib/parts" is used, giving "parts".
std::string lastComponent(const fs::path& p) {
  const fs::path folder = p.has_filename() ? p : p.parent_path();
  return library::LibraryTree::textOfName(folder.filename());
}

// Either test suffices: equivalent asks the disk and is false when a path no longer exists, while
// the lexical comparison still matches such paths when they normalise to the same absolute form.
bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) || fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
}

}  // namespace

// Routes cut, copy and paste either to a focused line edit or to the library's own transfer, where
// any id other than paste is taken as a cut unless it is kCopy.
void CMainFrame::runEditCommand(int id) {
  using namespace library::cmd;
  // Any other focused edit box gets its own cut, copy and paste.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    if (id == kCut) edit->cut();
    else if (id == kCopy) edit->copy();
    else if (id == kPaste) edit->paste();
    return;
  }
  // With the list focused, the paste goes into the tree's selected node as its contents; otherwise
  // it goes into the tree's target node.
  const bool list = listFocused();
  if (id == kPaste) pasteInto(list ? tree_->selectedNode() : tree_->targetNode(), list);
  else take(id == kCopy);
}

void CMainFrame::applyEditingOption() { setDropTargets(library::settingsStore().editShellFolder()); }

// The tree and the list accept drops only while the editShellFolder setting is on, as
// applyEditingOption reads it.
void CMainFrame::setDropTargets(bool on) {
  tree_->setAcceptDrops(on);
  list_->setDropsAccepted(on);
}

// A new take replaces any earlier record and clipboard content. For a cut of list rows, the source
// paths are marked in the list, and no tree node is recorded.
void CMainFrame::take(bool copy) {
  std::optional<library::TransferRecord> record;
  std::uint64_t node = 0;
  std::vector<fs::path> cut;
  if (listFocused()) {
    const auto rows = list_->selectedRows();
    // Nothing is taken without selected rows, or when the list shows no folder.
    if (rows.empty() || list_->folder().empty()) return;
    std::vector<fs::path> drawings;
    for (int r : rows) drawings.emplace_back(list_->fullPath(r));
    record = library::takeDrawings(list_->folder(), drawings, copy);
    if (!copy) cut = record->sourcePaths;
  } else {
    // A tree take is handled entirely by takeFolder, so the shared steps below run only for list
    // rows.
    if (TreeNode* target = tree_->targetNode()) takeFolder(*target, copy);
    return;
  }
  transfer_ = std::move(record);
  transferNode_ = node;
  list_->setCutPaths(cut);
  tree_->setCutNode(copy ? 0 : node);
  writeClipboard(transfer_->sourcePaths, !copy);
  updateCommandStates();
}

// A folder without a file-system path, or one inside a package, cannot be taken and is reported as
// an internal error. The node's serial is kept so the tree can mark it while it is cut.
void CMainFrame::takeFolder(TreeNode& node, bool copy) {
  const fs::path folder = tree_->model().fileSystemPath(node);
  if (folder.empty() || node.inPackage) return library::internalError(__LINE__, "MainFrm");
  transfer_ = library::takeFolder(folder, copy);
  transferNode_ = node.serial;
  list_->setCutPaths({});
  tree_->setCutNode(copy ? 0 : node.serial);
  writeClipboard(transfer_->sourcePaths, !copy);
  updateCommandStates();
}

// A tree folder dragged onto another is taken and then pasted. The target is found again by
// serial, not kept from the first check.
void CMainFrame::transferFolder(std::uint64_t draggedSerial, std::uint64_t targetSerial, bool copy) {
  TreeNode* dragged = tree_->model().findBySerial(draggedSerial);
  if (!dragged || !tree_->model().findBySerial(targetSerial)) return;
  takeFolder(*dragged, copy);
  pasteInto(tree_->model().findBySerial(targetSerial), false);
}

void CMainFrame::dropOnTreeFolder(const std::vector<fs::path>& paths, std::uint64_t targetSerial, bool rowsOfTheList) {
  TreeNode* target = tree_->model().findBySerial(targetSerial);
  if (!target || paths.empty()) return;
  // Files dropped from outside the list go to dropFiles as copies.
  if (!rowsOfTheList) return dropFiles(paths, target, false);
  // Rows of the list are cut and pasted into the folder, their slides along; released over
  // the folder they came from, nothing happens.
  const fs::path folder = tree_->model().fileSystemPath(*target);
  // Only the first path's parent is compared, so rows all from one folder dropped back on it do
  // nothing.
  if (sameFolder(folder, paths.front().parent_path())) return;
  if (!(tree_->capabilities(target, false) & library::cap::kPaste)) {
    library::showMessage(kPasteRefused, os::Icon::Error);
    return;
  }
  const auto result = runTransfer(library::withSlides(paths), folder, false);
  showArrivals(result, folder, targetSerial, true);
  updateCommandStates();
}

void CMainFrame::writeClipboard(const std::vector<fs::path>& paths, bool cut) {
  // The clipboard takes the mime data. The window keeps the pointer only to recognise its own data
  // later in discardTransfer and pasteSource.
  auto* mime = new QMimeData();
  for (const auto& [type, bytes] : library::clipboardFormatsFor(paths, cut))
    mime->setData(qs(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QApplication::clipboard()->setMimeData(mime);
  clipboardData_ = mime;
}

void CMainFrame::discardTransfer() {
  transfer_.reset();
  transferNode_ = 0;
  list_->setCutPaths({});
  tree_->setCutNode(0);
  // Only what the window put there: the user may have copied something else since.
  if (clipboardData_ && QApplication::clipboard()->mimeData() == clipboardData_.data()) QApplication::clipboard()->clear();
  clipboardData_.clear();
}

// The window's own record comes first. Otherwise the clipboard is read once while clipboardRead_
// stays set, and the cached clipboardFiles_ is returned on later calls.
std::optional<library::TransferRecord> CMainFrame::pasteSource() {
  if (transfer_) return transfer_;
  if (!clipboardRead_) {
    clipboardRead_ = true;
    clipboardFiles_.reset();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // What the window wrote itself is the record, or was spent with it.
    if (!mime || mime == clipboardData_.data()) return std::nullopt;
    const auto files = library::filesFromClipboard([mime](const std::string& type) -> std::optional<std::string> {
      const QString t = qs(type);
      if (!mime->hasFormat(t)) return std::nullopt;
      const QByteArray bytes = mime->data(t);
      return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
    if (files && !files->paths.empty()) {
      library::TransferRecord r;
      // Clipboard files not marked as cut are a copy. The source folder is the first file's
      // parent.
      r.copy = !files->cut;
      r.sourceFolder = files->paths.front().parent_path();
      r.sourcePaths = files->paths;
      clipboardFiles_ = std::move(r);
    }
  }
  return clipboardFiles_;
}

bool CMainFrame::pasteReady(bool listFocus) {
  return pasteReadyFor(listFocus ? tree_->selectedNode() : tree_->targetNode(), listFocus);
}

// Both the node's paste capability and library::pasteEnabled on the current source must agree
// before a paste is offered.
bool CMainFrame::pasteReadyFor(TreeNode* target, bool contents) {
  if (!target) return false;
  if (!(tree_->capabilities(target, contents) & library::cap::kPaste)) return false;
  return library::pasteEnabled(pasteSource(), tree_->model().fileSystemPath(*target), true, !contents);
}

void CMainFrame::pasteInto(TreeNode* target, bool contents) {
  const auto record = pasteSource();
  if (!record || !target) return;
  if (!(tree_->capabilities(target, contents) & library::cap::kPaste)) {
    library::showMessage(kPasteRefused, os::Icon::Error);
    return;
  }
  const fs::path folder = tree_->model().fileSystemPath(*target);
  if (const int refusal = library::folderPasteRefusal(*record, folder)) {
    library::showMessage(refusal, os::Icon::Error, os::Buttons::Ok, lastComponent(record->sourceFolder));
    return;
  }
  // Taken before the transfer, because discardTransfer can clear transfer_ below.
  const bool fromClipboard = !transfer_;
  const std::uint64_t targetSerial = target->serial;
  const auto result = runTransfer(record->sourcePaths, folder, record->copy);
  showArrivals(result, folder, targetSerial, !record->copy);
  // A move is spent by its paste (what did not arrive stays where it was); a copy stays for
  // another paste unless it failed.
  const bool spent = result.failure || (!record->copy && !result.arrived.empty());
  if (spent && !fromClipboard) discardTransfer();
  if (spent && fromClipboard && !record->copy) QApplication::clipboard()->clear();
  updateCommandStates();
}

// Here a move flag is given, so the copy argument of runTransfer is its opposite.
void CMainFrame::dropFiles(const std::vector<fs::path>& paths, TreeNode* target, bool move) {
  if (paths.empty() || !target) return;
  const fs::path folder = tree_->model().fileSystemPath(*target);
  const auto result = runTransfer(paths, folder, !move);
  showArrivals(result, folder, target->serial, move);
  updateCommandStates();
}

library::TransferIntoResult CMainFrame::runTransfer(const std::vector<fs::path>& sources, const fs::path& folder,
                                                    bool copy) {
  // The thumbnail worker may be reading a drawing that is about to move.
  list_->stopThumbnails();
  std::unique_ptr<QProgressDialog> progress;
  // The callback's return value continues the transfer; once Cancel is pressed, it returns false.
  const auto report = [&](const os::TransferProgress& p) {
    if (!progress) {
      // Made at the first report, after the questions: it shows once the transfer lasts.
      progress = std::make_unique<QProgressDialog>(this);
      progress->setWindowTitle(qs(library::settingsStore().loadString(strid::kProductName)));
      progress->setWindowModality(Qt::WindowModal);
      progress->setMinimumDuration(kProgressDelayMs);
      progress->setRange(0, kProgressSteps);
      progress->setAutoClose(false);
      progress->setAutoReset(false);
      progress->setValue(0);
    }
    progress->setLabelText(qs(library::LibraryTree::textOfName(p.current.filename())));
    // The share uses bytes when their total is known, else files, else 0. For example, 500 of 2000
    // bytes gives 0.25 × 999, which is 249.
    const double share = p.bytesTotal ? static_cast<double>(p.bytesDone) / static_cast<double>(p.bytesTotal)
                                      : (p.filesTotal ? static_cast<double>(p.filesDone) / static_cast<double>(p.filesTotal) : 0.0);
    progress->setValue(static_cast<int>(share * (kProgressSteps - 1)));
    return !progress->wasCanceled();
  };
  const auto mode = copy ? os::TransferMode::Copy : os::TransferMode::Move;
  library::TransferIntoResult result = library::transferInto(sources, folder, mode, os::prompter(), report);
  // Destroying the dialog closes it before any failure message appears.
  progress.reset();
  if (result.failure) {
    library::showText(0, library::transferFailureText(copy, result.failure->path.string(), result.failure->reason()),
                      os::Icon::Error);
  }
  return result;
}

// Puts arrived files into the shown list, removes files moved out of the shown folder, and selects
// the last arrived folder in the tree.
void CMainFrame::showArrivals(const library::TransferIntoResult& result, const fs::path& folder,
                              std::uint64_t targetSerial, bool moved) {
  if (result.arrived.empty()) return;
  std::vector<std::string> added;
  std::vector<std::string> gone;
  std::optional<std::string> folderArrived;
  for (const os::TransferItem& item : result.arrived) {
    std::error_code ec;
    // symlink_status makes a link to a folder count as a file, so it is listed rather than
    // refreshed in the tree.
    const bool isFolder = fs::is_directory(fs::symlink_status(item.destination, ec));
    if (isFolder) {
      // Only the last folder's name is kept; it is the one the tree selects.
      folderArrived = item.destination.filename().string();
      continue;
    }
    added.push_back(item.destination.filename().string());
    if (moved && !list_->folder().empty() && sameFolder(item.source.parent_path(), fs::path(list_->folder())))
      gone.push_back(item.source.filename().string());
  }
  const bool intoShown = !list_->folder().empty() && sameFolder(folder, fs::path(list_->folder()));
  // Files that left the shown folder are removed only when the destination is another folder.
  if (!gone.empty() && !intoShown) list_->removeFiles(gone);
  if (intoShown && !added.empty()) list_->addFiles(added);
  if (!folderArrived) return;
  // The tree follows the disk: the folder appears below the target, a moved one leaves its
  // old place, and the pasted folder becomes the selection.
  tree_->refreshAll();
  // The target is found again by serial after the full refresh, and its children are then matched
  // by folder name.
  TreeNode* target = tree_->model().findBySerial(targetSerial);
  if (!target) return;
  tree_->model().expand(*target);
  for (const auto& child : target->children) {
    if (child->folder.filename() == fs::path(*folderArrived)) {
      tree_->setImmediateRefresh();
      tree_->showNode(child.get());
      break;
    }
  }
}
