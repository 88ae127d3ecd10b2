#pragma once
// CDirTreeView: the left pane of the library window, a thin view over LibraryTree.
//
// It mirrors the model's nodes as items (each item carries its node's serial number),
// turns the user's actions into model calls, asks through the process-wide prompter and
// keeps the history. The rules live in LibraryTree, the name checks and the drop rules;
// this class only wires them to the control. It does not own the registry (the document
// does), the environment or the worker control; all must outlive it. Main thread only.

#include <QTimer>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "library/folder_history.h"
#include "library/library_tree.h"
#include "library/tree_capabilities.h"
#include "window/worker_control.h"

namespace dwg {
class LibraryRegistry;
}  // namespace dwg
class QMenu;

class CDirTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr int kSelectionTimerMs = 100;  // timer id 2000 of the original window

  CDirTreeView(dwg::LibraryRegistry& registry, const library::TreeEnvironment& env,
               library::WorkerControl& worker, QWidget* parent = nullptr);
  ~CDirTreeView() override;

  library::LibraryTree& model() { return tree_; }

  // Clears and builds the roots, then selects the folder stored as LastPath.
  void fillRoots();
  // Root labels from the language in use (after a language switch).
  void retranslate();

  // Finds a display path from the root level; shows 61378 when a deeper level is missing.
  library::LibraryTree::Located locatePath(const std::string& displayPath);
  // Locates and selects; true when the whole path was found.
  bool selectPath(const std::string& displayPath);

  library::TreeNode* nodeOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* itemOf(const library::TreeNode* node) const;
  library::TreeNode* selectedNode() const;
  // The node of the last context-menu command, else the selection.
  library::TreeNode* targetNode() const;
  std::string currentDisplayPath() const;
  std::string currentFileSystemPath() const;
  std::uint32_t capabilities(const library::TreeNode* node, bool contents) const;
  // Why `node` (the selection when null) lacks every bit of `wanted` (None when it has one),
  // and what the status bar says about it (empty when it has one).
  library::Refusal refusal(const library::TreeNode* node, std::uint32_t wanted, bool contents) const;
  std::string refusalText(const library::TreeNode* node, std::uint32_t wanted, bool contents) const;

  const library::FolderHistory& history() const { return history_; }
  // Makes the next selection change show its folder at once instead of after the timer.
  void setImmediateRefresh() { immediate_ = true; }

  // Commands handled while the tree has the focus (ids of the command table).
  void newFolder();
  void newShortcut();
  void redirect();
  void redirectTo(library::TreeNode& node, const std::string& alias, const std::string& target,
                  bool includeSubfolders);
  // Opens the label of the target for editing; a folder that may not be renamed says why
  // in the status bar instead.
  void renameSelected();
  // The end of a label edit: checks the name and renames; false (and the label opens
  // again) when refused.
  bool finishRename(library::TreeNode& node, const std::string& name);
  // Asks and deletes the target; one that may not be deleted says why in the status bar.
  void deleteTarget();
  void upOneLevel();
  void refreshAll();

  // A folder dropped on another item. With the left button the refusals are shown and an
  // allowed drop is handed to the transfer layer; with the right button the drop menu is
  // built (returned to the caller for tests; the caller shows it).
  void dropFolder(library::TreeNode& dragged, library::TreeNode& target, bool rightButton);
  std::unique_ptr<QMenu> makeRightDropMenu(const library::TreeNode& dragged);

  // The common folders menu and the history menu. Building is apart from showing so the
  // entries can be checked without a running menu.
  std::unique_ptr<QMenu> makeCommonFoldersMenu();
  std::unique_ptr<QMenu> makeHistoryMenu();
  void popupCommonFolders(const QPoint& globalPos);
  void popupHistory(const QPoint& globalPos);
  void chooseCommonFolder(int index);
  void addCurrentToCommonFolders();
  void removeCurrentFromCommonFolders();
  void configureCommonFolders();

  // The folder cut and waiting to be pasted (0: none): its item is shown ghosted.
  void setCutNode(std::uint64_t serial);
  // Selects a node, expanding its ancestors, and shows it.
  void showNode(library::TreeNode* node) { selectNode(node); }

  // Cut, copy and paste of the context menu are the frame's: whether paste into a folder is
  // offered, and what runs the chosen command for the folder.
  void setEditCommands(std::function<bool(library::TreeNode&)> canPaste,
                       std::function<void(int, library::TreeNode&)> run) {
    canPaste_ = std::move(canPaste);
    runEdit_ = std::move(run);
  }

  // Lets commands be posted again once the worker stopped (set by the frame).
  void setRepost(std::function<void(int)> repost) { repost_ = std::move(repost); }

 signals:
  // The selected folder, once the selection timer fired: its file-system path.
  void folderSelected(const QString& fileSystemPath);
  void selectionPathChanged(const QString& displayPath);
  // A text for the status bar: why a command was refused.
  void statusText(const QString& text);
  // Files dropped on a folder from another application (copied into it), or rows of the
  // item list (moved into it): local paths, and the target's serial number.
  void filesDropped(const QStringList& paths, qulonglong targetSerial, bool rowsOfTheList);
  // An allowed drop of a folder on another: cut (or copy) it and paste it into the target.
  void folderTransferRequested(qulonglong draggedSerial, qulonglong targetSerial, bool copy);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void sync(library::TreeNode* parent);
  void syncChildren(QTreeWidgetItem* item, library::TreeNode* node);
  void updateItem(QTreeWidgetItem* item, const library::TreeNode& node);
  void onItemExpanded(QTreeWidgetItem* item);
  void onSelectionChanged();
  void onTimer();
  int historyLimit() const;
  void selectNode(library::TreeNode* node);
  void startDrag(Qt::MouseButton button);
  library::TreeLabels labels() const;

  const library::TreeEnvironment& env_;
  library::LibraryTree tree_;
  library::WorkerControl& worker_;
  library::FolderHistory history_;
  QTimer selectionTimer_;
  bool immediate_ = false;
  bool syncing_ = false;
  std::uint64_t contextTarget_ = 0;
  QPoint pressPos_;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  std::uint64_t dragged_ = 0;
  std::uint64_t cut_ = 0;
  std::function<void(int)> repost_;
  std::function<bool(library::TreeNode&)> canPaste_;
  std::function<void(int, library::TreeNode&)> runEdit_;
};
