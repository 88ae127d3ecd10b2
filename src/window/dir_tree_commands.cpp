// The tree's own commands: new folder, new shortcut directory, redirect, rename, delete
// and dropping a folder on another item.

#include <QMenu>

#include "drawing/library_registry.h"
#include "library/command_ids.h"
#include "library/command_rules.h"
#include "library/display_path.h"
#include "library/folder_names.h"
#include "library/menu_layout.h"
#include "library/settings_store.h"
#include "library/tree_capabilities.h"
#include "library/tree_drop_rules.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/dir_tree_view.h"
#include "window/tree_dialogs.h"

using library::TreeNode;

namespace {

// This name and __LINE__ are passed to internalError to mark where an error arose.
constexpr const char* kSourceName = "DirTreeView";
std::string text(int id) { return library::settingsStore().loadString(id); }

// An empty folder gives false without touching the disk. The error_code overload turns a failed
// query into false instead of an exception.
bool folderExists(const TreeNode& node) {
  std::error_code ec;
  return !node.folder.empty() && std::filesystem::is_directory(node.folder, ec);
}

// The folder picked last for a new shortcut directory, for the life of the process.
std::string& lastPickedFolder() {
  // This function-local static is shared by every view and starts empty.
  static std::string folder;
  return folder;
}

}  // namespace

void CDirTreeView::newFolder() {
  TreeNode* node = targetNode();
  if (!node) return;
  // The command does nothing for the favourites root, shortcuts, shortcut folders, nodes lacking
  // kNewFolder and folders missing on disk.
  const int kind = tree_.kind(*node);
  if (kind == library::kKindFavouritesRoot || kind == library::kKindShortcut ||
      kind == library::kKindShortcutFolder || !(capabilities(node, false) & library::cap::kNewFolder) ||
      !folderExists(*node)) {
    return;
  }
  // The base name is two strings from the table joined by a space, and createFolder receives it as
  // the base for the new folder.
  const std::string base = text(strid::kNewName) + " " + text(strid::kFolderWord);
  TreeNode* created = tree_.createFolder(*node, base);
  if (!created) return;
  if (QTreeWidgetItem* parentItem = itemOf(node)) {
    // syncing_ is true only while the parent expands and is cleared right after.
    syncing_ = true;
    parentItem->setExpanded(true);
    syncing_ = false;
  }
  // The new node is selected and then opened for in-place editing, so the user names it right
  // away.
  selectNode(created);
  if (QTreeWidgetItem* item = itemOf(created)) editItem(item);
}

void CDirTreeView::newShortcut() {
  TreeNode* node = targetNode();
  // New shortcut directories are made only from the favourites root.
  if (!node || tree_.kind(*node) != library::kKindFavouritesRoot) return;
  const auto picked = os::prompter().pickFolder(text(strid::kSelectFolder), lastPickedFolder());
  // A cancelled or empty pick changes nothing and keeps the remembered folder.
  if (!picked || picked->empty()) return;
  lastPickedFolder() = *picked;
  const auto result = tree_.addShortcut(std::filesystem::path(*picked));
  // A duplicate target is reported with the alias of the shortcut that already holds it, and
  // nothing is added.
  if (result.status == library::LibraryTree::ShortcutStatus::Duplicate) {
    library::showMessage(strid::kShortcutExists, os::Icon::Error, os::Buttons::Ok, result.existingAlias);
    return;
  }
  if (!result.node) return;
  if (QTreeWidgetItem* rootItem = itemOf(result.node->parent)) rootItem->setExpanded(true);
  selectNode(result.node);
  if (QTreeWidgetItem* item = itemOf(result.node)) editItem(item);
}

void CDirTreeView::redirect() {
  TreeNode* node = targetNode();
  if (!node || tree_.kind(*node) != library::kKindShortcut) return;
  const dwg::ShortcutEntry* entry = tree_.registryEntry(*node);
  if (!entry) return library::internalError(__LINE__, kSourceName);
  RedirectDialog dialog(this);
  // The include-subfolders box starts checked when bit 0x800 of the entry's flags is clear.
  dialog.setValues(entry->alias, entry->targetPath, !(entry->flags & 0x800));
  if (dialog.exec() != QDialog::Accepted) return;
  redirectTo(*node, dialog.alias(), dialog.target(), dialog.includeSubfolders());
}

void CDirTreeView::redirectTo(TreeNode& node, const std::string& alias, const std::string& target,
                              bool includeSubfolders) {
  // On failure only the internal error is shown; on success the node is selected again.
  if (!tree_.redirect(node, alias, std::filesystem::path(target), includeSubfolders)) {
    library::internalError(__LINE__, kSourceName);
    return;
  }
  selectNode(&node);
}

void CDirTreeView::renameSelected() {
  TreeNode* node = targetNode();
  if (!node) return;
  if (!(capabilities(node, false) & library::cap::kRename)) {
    // A refused rename goes to the status text, not a message box, and no editor opens.
    emit statusText(QString::fromStdString(refusalText(node, library::cap::kRename, false)));
    return;
  }
  if (QTreeWidgetItem* item = itemOf(node)) editItem(item);
}

bool CDirTreeView::finishRename(TreeNode& node, const std::string& name) {
  // Returns false after each warning below; it returns true when renaming is not allowed, the
  // checked name is unchanged, or a shortcut has no registry entry; otherwise it returns what
  // tree_.rename gives.
  if (!(capabilities(&node, false) & library::cap::kRename)) return true;
  const bool shortcut = tree_.kind(node) == library::kKindShortcut;
  const auto check = library::checkNewName(name, tree_.siblingTexts(node), shortcut);
  const std::string folderWord = text(strid::kFolderWord);
  switch (check.status) {
    case library::NameCheck::ForbiddenCharacter:
      library::showMessage(strid::kBadCharacters, os::Icon::Warning, os::Buttons::Ok, folderWord);
      return false;
    case library::NameCheck::Empty:
      library::showMessage(strid::kMustEnter, os::Icon::Warning, os::Buttons::Ok, folderWord);
      return false;
    case library::NameCheck::Duplicate:
      library::showMessage(strid::kRenameClash, os::Icon::Warning, os::Buttons::Ok, check.name);
      return false;
    case library::NameCheck::AliasTooLong: {
      std::string msg = text(strid::kBlockNameTooLong);
      // The first "%d" in the text is replaced by kMaxAliasBytes.
      if (const size_t p = msg.find("%d"); p != std::string::npos)
        msg.replace(p, 2, std::to_string(library::kMaxAliasBytes));
      library::showText(strid::kBlockNameTooLong, msg, os::Icon::Warning);
      return false;
    }
    case library::NameCheck::Ok: break;
  }
  if (shortcut && !tree_.registryEntry(node)) {
    library::internalError(__LINE__, kSourceName);
    return true;
  }
  // The comparison uses check.name, the checked form, so an unchanged name skips the rename.
  if (check.name == node.text) return true;
  return tree_.rename(node, check.name);
}

void CDirTreeView::deleteTarget() {
  TreeNode* node = targetNode();
  if (!node) return;
  if (!(capabilities(node, false) & library::cap::kDelete)) {
    emit statusText(QString::fromStdString(refusalText(node, library::cap::kDelete, false)));
    return;
  }
  const bool shortcut = tree_.kind(*node) == library::kKindShortcut;
  if (shortcut && !tree_.registryEntry(*node)) return library::internalError(__LINE__, kSourceName);
  QTreeWidgetItem* item = itemOf(node);
  // The item stays marked as the drop target while the question is open.
  if (item) item->setBackground(0, palette().highlight());
  const os::Answer answer =
      shortcut ? library::showMessage(strid::kDeleteShortcutQuestion, os::Icon::Question, os::Buttons::YesNo, node->text)
               : library::showMessage(strid::kDeleteFolderQuestion, os::Icon::Question, os::Buttons::YesNo, node->folder.string());
  if (item) item->setBackground(0, QBrush());
  // Any answer other than Yes cancels the delete.
  if (answer != os::Answer::Yes) return;
  // The parent and the selection state are taken before the removal, so they are not read from the
  // removed node.
  TreeNode* parent = node->parent;
  const bool wasSelected = node == selectedNode();
  // The parent is selected only when the removal succeeded and the removed node was selected.
  if (tree_.remove(*node) && wasSelected && parent) selectNode(parent);
}

void CDirTreeView::dropFolder(TreeNode& dragged, TreeNode& target, bool rightButton) {
  if (rightButton) {
    makeRightDropMenu(dragged)->exec(QCursor::pos());
    return;
  }
  const auto verdict = library::checkTreeDrop(tree_.displayPath(dragged), tree_.displayPath(target),
                                              tree_.capabilities(&target, false));
  if (verdict != library::TreeDrop::Allowed) {
    // A folder stored with a trailing separator, such as "D:/lib/doors/", falls back to its parent
    // path and shows as "doors". A folder with no name at all uses the node's text.
    const std::filesystem::path folder = dragged.folder.has_filename() ? dragged.folder : dragged.folder.parent_path();
    const std::string name =
        folder.has_filename() ? library::LibraryTree::textOfName(folder.filename()) : dragged.text;
    library::showMessage(library::messageIdFor(verdict), os::Icon::Error, os::Buttons::Ok, name);
    return;
  }
  // An allowed drop is a cut and paste into the target.
  emit folderTransferRequested(dragged.serial, target.serial, false);
}

std::unique_ptr<QMenu> CDirTreeView::makeRightDropMenu(const TreeNode& dragged) {
  auto menu = std::make_unique<QMenu>(this);
  library::CommandContext ctx;
  // The context marks a drag with the dragged node's capabilities, so commandEnabled decides each
  // entry's state.
  ctx.dragging = true;
  ctx.draggedCaps = tree_.capabilities(&dragged, false);
  for (const auto& e : library::rightDropMenu()) {
    QAction* a = menu->addAction(QString::fromStdString(text(e.textId)));
    a->setData(e.commandId);
    a->setEnabled(library::commandEnabled(e.commandId, ctx));
    // Move here becomes the default action.
    if (e.commandId == library::cmd::kMoveHere) menu->setDefaultAction(a);
  }
  return menu;
}
