// The tree's two drop-down menus: the common folders (section ShortCut of the settings
// file) and the history of visited folders.

#include <QMenu>

#include "library/command_ids.h"
#include "library/display_path.h"
#include "library/settings_store.h"
#include "library/text_compare.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/dir_tree_view.h"
#include "window/qt_text.h"
#include "window/tree_dialogs.h"

namespace {


int findPath(const std::vector<std::string>& list, const std::string& path) {
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (library::equalsIgnoreCase(list[i + 1], path)) return static_cast<int>(i / 2);
  return -1;
}

}  // namespace

std::unique_ptr<QMenu> CDirTreeView::makeCommonFoldersMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const auto list = library::settingsStore().shortcuts();
  const std::string current = currentDisplayPath();
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    QAction* a = menu->addAction(qs(list[i]));
    a->setData(static_cast<int>(i / 2) + 1);  // ids 1 to n
    a->setCheckable(true);
    a->setChecked(library::equalsIgnoreCase(list[i + 1], current));
  }
  if (!list.empty()) menu->addSeparator();
  if (!current.empty()) {
    const bool listed = findPath(list, current) >= 0;
    const int id = listed ? library::cmd::kRemoveCommonFolder : library::cmd::kAddCommonFolder;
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
  if (index < 0 || static_cast<size_t>(index) * 2 + 1 >= list.size()) return;
  const auto found = locatePath(list[static_cast<size_t>(index) * 2 + 1]);
  if (found.node) {
    selectNode(found.node);
    setFocus();
  }
  if (found.deeperFailed &&
      library::showMessage(strid::kInvalidPathQuestion, os::Icon::Question, os::Buttons::YesNo) == os::Answer::Yes) {
    list.erase(list.begin() + index * 2, list.begin() + index * 2 + 2);
    library::settingsStore().setShortcuts(list);
  }
}

void CDirTreeView::addCurrentToCommonFolders() {
  const std::string current = currentDisplayPath();
  if (current.empty()) return;
  os::TextRequest request;
  request.title = library::settingsStore().loadString(2185);
  request.prompt = library::settingsStore().loadString(2187);
  request.initial = std::string(library::lastComponent(current));
  const auto alias = os::prompter().askText(request);
  if (!alias || alias->empty()) return;
  auto list = library::settingsStore().shortcuts();
  list.push_back(*alias);
  list.push_back(current);
  library::settingsStore().setShortcuts(list);
}

void CDirTreeView::removeCurrentFromCommonFolders() {
  auto list = library::settingsStore().shortcuts();
  const int at = findPath(list, currentDisplayPath());
  if (at < 0) return;
  list.erase(list.begin() + at * 2, list.begin() + at * 2 + 2);
  library::settingsStore().setShortcuts(list);
}

void CDirTreeView::configureCommonFolders() {
  CommonFoldersDialog dialog(this, library::settingsStore().shortcuts());
  if (dialog.exec() == QDialog::Accepted) library::settingsStore().setShortcuts(dialog.list());
}

std::unique_ptr<QMenu> CDirTreeView::makeHistoryMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const std::string current = currentDisplayPath();
  int index = 0;
  for (const auto& path : history_.entries()) {
    QAction* a = menu->addAction(qs(path));
    a->setData(index++);
    a->setCheckable(true);
    a->setChecked(library::equalsIgnoreCase(path, current));
  }
  return menu;
}

void CDirTreeView::popupHistory(const QPoint& globalPos) {
  auto menu = makeHistoryMenu();
  if (menu->isEmpty()) return;
  QAction* chosen = menu->exec(globalPos);
  if (!chosen) return;
  const int index = chosen->data().toInt();
  const auto& entries = history_.entries();
  if (index >= 0 && index < static_cast<int>(entries.size())) selectPath(entries[static_cast<size_t>(index)]);
}
