// The tree's two drop-down menus: the common folders (section ShortCut of the settings
// file) and the history of visited folders.

#include <QMenu>
#include <filesystem>
#include <system_error>

#include "library/command_ids.h"
#include "library/common_folders.h"
#include "library/display_path.h"
#include "library/settings_store.h"
#include "library/text_compare.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/dir_tree_view.h"
#include "window/qt_text.h"
#include "window/tree_dialogs.h"

namespace {

// The folder on disk of the selected item, empty for none.
std::filesystem::path selectedFolder(const CDirTreeView& view) {
  const library::TreeNode* node = view.selectedNode();
  // Folders inside packages count as having no folder on disk.
  return node && !node->inPackage ? node->folder : std::filesystem::path();
}

int findCurrent(const CDirTreeView& view, const std::vector<std::string>& list) {
  return library::findEntry(list, view.currentDisplayPath(), selectedFolder(view));
}

}  // namespace

std::unique_ptr<QMenu> CDirTreeView::makeCommonFoldersMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const auto list = library::settingsStore().shortcuts();
  const int current = findCurrent(*this, list);
  // The list holds alias and path pairs in turn. The i + 1 < size test skips an unpaired last
  // element.
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    QAction* a = menu->addAction(qs(list[i]));
    // The third pair (i = 4) gets id 3, which popupCommonFolders turns into chooseCommonFolder(2).
    a->setData(static_cast<int>(i / 2) + 1);  // ids 1 to n
    a->setCheckable(true);
    a->setChecked(static_cast<int>(i / 2) == current);
    // The alias is what the menu shows; where it leads is one glance away.
    a->setStatusTip(qs(list[i + 1]));
    a->setToolTip(qs(list[i + 1]));
  }
  menu->setToolTipsVisible(true);
  if (!list.empty()) menu->addSeparator();
  if (!currentDisplayPath().empty()) {
    // The add or remove entry appears only when there is a current path; remove is offered when
    // that path is already in the list.
    const int id = current >= 0 ? library::cmd::kRemoveCommonFolder : library::cmd::kAddCommonFolder;
    menu->addAction(qs(library::settingsStore().loadString(id)))->setData(id);
  }
  menu->addAction(qs(library::settingsStore().loadString(library::cmd::kConfigureCommonFolders)))->setData(library::cmd::kConfigureCommonFolders);
  return menu;
}

void CDirTreeView::popupCommonFolders(const QPoint& globalPos) {
  auto menu = makeCommonFoldersMenu();
  QAction* chosen = menu->exec(globalPos);
  if (!chosen) return;
  const int id = chosen->data().toInt();
  if (id == library::cmd::kAddCommonFolder) addCurrentToCommonFolders();
  else if (id == library::cmd::kRemoveCommonFolder) removeCurrentFromCommonFolders();
  else if (id == library::cmd::kConfigureCommonFolders) configureCommonFolders();
  else if (id >= 1) chooseCommonFolder(id - 1);
}

void CDirTreeView::chooseCommonFolder(int index) {
  auto list = library::settingsStore().shortcuts();
  // Index 2 needs at least six elements, because its path sits at position 5.
  if (index < 0 || static_cast<size_t>(index) * 2 + 1 >= list.size()) return;
  const std::string& path = list[static_cast<size_t>(index) * 2 + 1];
  library::LibraryTree::Located found;
  bool invalid = false;
  // An entry that yields a folder is checked on disk; any other entry is located in the tree as a
  // display path.
  if (const auto folder = library::entryFolder(path)) {
    std::error_code error;
    // A missing directory marks the entry invalid, and nothing is selected.
    if (!std::filesystem::is_directory(*folder, error)) {
      invalid = true;
    } else {
      const std::string display = library::displayPathOfFolder(tree_, *folder);
      // A folder no item of the tree holds (the computer root switched off, say).
      if (display.empty()) {
        library::showMessage(strid::kLocateFailed, os::Icon::Information, os::Buttons::Ok, folder->string());
        return;
      }
      found = locatePath(display);
      // An entry an older version stored through a drive's label keeps its folder from now on.
      if (!library::isFolderPath(path) && found.node && !found.deeperFailed) {
        list[static_cast<size_t>(index) * 2 + 1] = folder->string();
        library::settingsStore().setShortcuts(list);
      }
    }
  } else {
    found = locatePath(path);
    // A first component that names no root is as invalid as a deeper one that has gone.
    invalid = !found.node;
  }
  if (found.node) {
    // One choice shows the folder's drawings at once, not after the selection timer.
    if (found.node != selectedNode()) setImmediateRefresh();
    // Focus moves to the tree so the keyboard works on the newly selected item.
    selectNode(found.node);
    setFocus();
  }
  // A partly located path still selects the deepest node found before the question is asked. Yes
  // removes both the alias and the path.
  if ((invalid || found.deeperFailed) &&
      library::showMessage(strid::kInvalidPathQuestion, os::Icon::Question, os::Buttons::YesNo) == os::Answer::Yes) {
    list.erase(list.begin() + index * 2, list.begin() + index * 2 + 2);
    library::settingsStore().setShortcuts(list);
  }
}

void CDirTreeView::addCurrentToCommonFolders() {
  const library::TreeNode* node = selectedNode();
  if (!node) return;
  const std::string path = library::entryPathFor(tree_, *node);
  // The alias is proposed from the path and the shortcut-directory caption. The dialog may change
  // both, and the pair is appended at the end.
  const std::string alias = library::proposedAlias(path, library::settingsStore().loadString(strid::kShortcutDirectory));
  AddCommonFolderDialog dialog(this, alias, path);
  if (dialog.exec() != QDialog::Accepted) return;
  auto list = library::settingsStore().shortcuts();
  list.push_back(dialog.alias());
  list.push_back(dialog.path());
  library::settingsStore().setShortcuts(list);
}

void CDirTreeView::removeCurrentFromCommonFolders() {
  auto list = library::settingsStore().shortcuts();
  const int at = findCurrent(*this, list);
  if (at < 0) return;
  // The matching pair is erased as a unit, keeping the alias and path alternation.
  list.erase(list.begin() + at * 2, list.begin() + at * 2 + 2);
  library::settingsStore().setShortcuts(list);
}

void CDirTreeView::configureCommonFolders() {
  CommonFoldersDialog dialog(this, library::settingsStore().shortcuts());
  // On OK the whole list is replaced by the dialog's list.
  if (dialog.exec() == QDialog::Accepted) library::settingsStore().setShortcuts(dialog.list());
}

std::unique_ptr<QMenu> CDirTreeView::makeHistoryMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const std::string current = currentDisplayPath();
  int index = 0;
  for (const auto& path : history_.entries()) {
    QAction* a = menu->addAction(qs(path));
    // Each action's data is its position in history_.entries(). popupHistory reads the entries
    // again and checks that index against the current size.
    a->setData(index++);
    a->setCheckable(true);
    // The check mark compares the entry with the current path, ignoring case.
    a->setChecked(library::equalsIgnoreCase(path, current));
  }
  return menu;
}

void CDirTreeView::popupHistory(const QPoint& globalPos) {
  auto menu = makeHistoryMenu();
  // An empty history shows no menu.
  if (menu->isEmpty()) return;
  QAction* chosen = menu->exec(globalPos);
  if (!chosen) return;
  const int index = chosen->data().toInt();
  const auto& entries = history_.entries();
  if (index >= 0 && index < static_cast<int>(entries.size())) selectPath(entries[static_cast<size_t>(index)]);
}
