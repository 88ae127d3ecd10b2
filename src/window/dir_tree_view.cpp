/*
 * Mirrors a LibraryTree model in a QTreeWidget. Each item stores its node's serial number, and
 * nodeOf and itemOf map between items and nodes by that serial. The model's change callback calls
 * sync, which rebuilds one parent's children in model order. While that runs, syncing_ keeps the
 * expansion and selection handlers from reacting to the widget's own updates. A selection change
 * records history and starts a short timer, so folderSelected fires only once the background
 * worker has stopped. Context menus, keys, label edits and drags become model calls or signals for
 * the window to carry out.
 */
#include "window/dir_tree_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <unordered_set>

#include "library/command_ids.h"
#include "library/command_rules.h"
#include "library/menu_layout.h"
#include "library/refusal_texts.h"
#include "library/settings_store.h"
#include "library/tree_capabilities.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/qt_text.h"

using library::TreeNode;

namespace {

// Item data role that holds the node serial on column 0; every lookup from item to node and back
// compares against it.
constexpr int kSerialRole = Qt::UserRole + 1;
// Format of a folder drag started in this tree. The payload is the serial in decimal followed by
// 'R' or 'L' for the mouse button, and dropEvent strips that letter off again.
constexpr const char* kDragMime = "application/x-drawvault-tree-folder";
// Marks a drag of rows of the item list (beside their text/uri-list).
constexpr const char* kListRowsMime = "application/x-drawvault-list-rows";

// Localised text for a string id, read through the settings store.
std::string text(int id) { return library::settingsStore().loadString(id); }

// Label edits go through the tree's checks instead of straight into the item.
class RenameDelegate : public QStyledItemDelegate {
 public:
  explicit RenameDelegate(CDirTreeView* view) : QStyledItemDelegate(view), view_(view) {}
  // Writes nothing into the model directly: an unchanged name is dropped, and any other name is
  // handed to finishRename later, from the event loop.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    TreeNode* node = view_->nodeOf(view_->itemFromIndex(index));
    if (!node) return;
    const std::string name = edit->text().toStdString();
    if (name == node->text) return;
    // Only the serial is captured, not the node pointer. The lambda runs after the editor has
    // closed and looks the node up again, so a node removed in between is simply skipped.
    const std::uint64_t serial = node->serial;
    // After the editor closed: a refusal opens the label again.
    QTimer::singleShot(0, view_, [view = view_, serial, name] {
      // finishRename may change the model, so the node is looked up by serial a second time before
      // its item is reopened for editing.
      if (TreeNode* n = view->model().findBySerial(serial); n && !view->finishRename(*n, name)) {
        if (QTreeWidgetItem* item = view->itemOf(view->model().findBySerial(serial))) view->editItem(item);
      }
    });
  }

 private:
  CDirTreeView* view_;
};

}  // namespace

CDirTreeView::CDirTreeView(dwg::LibraryRegistry& registry, const library::TreeEnvironment& env,
                           library::WorkerControl& worker, QWidget* parent)
    : QTreeWidget(parent),
      env_(env),
      tree_(env, registry, library::settingsStore().defaultLibraryFolder()),
      worker_(worker) {
  setObjectName("DirTreeView");
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  // Only the platform edit key starts a label edit; double-clicks do not. keyPressEvent still
  // catches F2 outside an edit so it can report refusals.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setItemDelegate(new RenameDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAcceptDrops(true);
  // Qt's built-in drag is off. Drags are started by hand in mouseMoveEvent/startDrag, while drops
  // are still received.
  setDragDropMode(QAbstractItemView::DropOnly);
  setAutoScroll(true);  // scrolls near the edges while dragging
  selectionTimer_.setInterval(kSelectionTimerMs);
  connect(&selectionTimer_, &QTimer::timeout, this, &CDirTreeView::onTimer);
  connect(this, &QTreeWidget::itemExpanded, this, &CDirTreeView::onItemExpanded);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CDirTreeView::onSelectionChanged);
  // From here on, every model change rebuilds the affected branch of items. The destructor clears
  // the callback so the model cannot call back into a view that is being destroyed.
  tree_.setChangedCallback([this](TreeNode* parent) { sync(parent); });
}

CDirTreeView::~CDirTreeView() { tree_.setChangedCallback(nullptr); }

// Returns the current language's root labels plus the built-in string table's labels in alt. That
// lets locate match a stored path whose root names come from either table. shortcutOfRoot is set
// only from the current language.
library::TreeLabels CDirTreeView::labels() const {
  library::TreeLabels l;
  l.library = text(strid::kMyLibrary);
  l.favourites = text(strid::kMyFavourites);
  l.documents = text(2170);
  l.computer = text(2171);
  l.network = text(2172);
  l.shortcutOfRoot = text(strid::kShortcutDirectory);
  // A path stored under another language still names the same root.
  const res::StringTable& builtIn = res::StringTable::builtIn();
  library::TreeLabels chinese;
  chinese.library = builtIn.text(strid::kMyLibrary);
  chinese.favourites = builtIn.text(strid::kMyFavourites);
  chinese.documents = builtIn.text(2170);
  chinese.computer = builtIn.text(2171);
  chinese.network = builtIn.text(2172);
  l.alt.push_back(chinese);
  return l;
}

// Options and labels are pushed into the model before its roots are built, and clear() drops the
// old items first, so no stale item keeps a serial.
void CDirTreeView::fillRoots() {
  library::SettingsStore& s = library::settingsStore();
  tree_.setOptions(s.optionBits(), s.editShellFolder());
  tree_.setLabels(labels());
  clear();
  tree_.fillRoots();
  const std::string last = s.lastPath();
  // A first start has no folder to return to: open the library itself rather than leave
  // the user in front of a collapsed tree and an empty list.
  selectPath(last.empty() ? labels().library : last);
}

// Rewrites each root node's text from the fresh labels. sync(nullptr) then walks every item from
// the top level down and refreshes its text.
void CDirTreeView::retranslate() {
  tree_.setLabels(labels());
  const library::TreeLabels l = labels();
  for (const auto& r : tree_.roots()) {
    switch (r->root) {
      case library::TreeRoot::Library: r->text = l.library; break;
      case library::TreeRoot::Favourites: r->text = l.favourites; break;
      case library::TreeRoot::Documents: r->text = l.documents; break;
      case library::TreeRoot::Computer: r->text = l.computer; break;
      case library::TreeRoot::Network: r->text = l.network; break;
    }
  }
  sync(nullptr);
}

// --- mirroring the model ----------------------------------------------------------------

TreeNode* CDirTreeView::nodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  // Returns null when the item's serial no longer names a node in the model.
  return tree_.findBySerial(item->data(0, kSerialRole).toULongLong());
}

// Collects the node and its ancestors, then walks down from the top level, matching one serial per
// level. For C under B under root A, the chain is [C,B,A]; it finds A among the top-level items,
// then B among A's children, then C among B's. If any level has no item yet, the result is null.
QTreeWidgetItem* CDirTreeView::itemOf(const TreeNode* node) const {
  if (!node) return nullptr;
  // Walk down the ancestors' items: short chains, no index to keep in step.
  std::vector<const TreeNode*> chain;
  for (const TreeNode* n = node; n; n = n->parent) chain.push_back(n);
  QTreeWidgetItem* item = nullptr;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    QTreeWidgetItem* found = nullptr;
    const int count = item ? item->childCount() : topLevelItemCount();
    for (int i = 0; i < count && !found; ++i) {
      QTreeWidgetItem* c = item ? item->child(i) : topLevelItem(i);
      if (c->data(0, kSerialRole).toULongLong() == (*it)->serial) found = c;
    }
    if (!found) return nullptr;
    item = found;
  }
  return item;
}

// Rebuilds one item's whole look from its node: text, serial, icon by kind, ghosting when it is
// the cut node, editability from the rename capability, and the expand indicator.
void CDirTreeView::updateItem(QTreeWidgetItem* item, const TreeNode& node) {
  item->setText(0, qs(node.text));
  item->setData(0, kSerialRole, QVariant::fromValue<qulonglong>(node.serial));
  const int kind = tree_.kind(node);
  QStyle::StandardPixmap icon = QStyle::SP_DirIcon;
  if (kind == library::kKindComputerRoot) icon = QStyle::SP_ComputerIcon;
  else if (kind == library::kKindDrive) icon = QStyle::SP_DriveHDIcon;
  else if (kind == library::kKindNetwork) icon = QStyle::SP_DriveNetIcon;
  else if (kind == library::kKindFavouritesRoot) icon = QStyle::SP_DirLinkIcon;
  else if (kind == library::kKindDocumentsRoot) icon = QStyle::SP_DirHomeIcon;
  item->setIcon(0, style()->standardIcon(icon));
  // The cut folder is drawn with the palette's disabled text brush; any other item gets the
  // default brush, which also clears an earlier ghosting.
  item->setForeground(0, node.serial == cut_ ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush());
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (tree_.capabilities(&node, false) & library::cap::kRename) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  // hasChildren shows the arrow before the children are loaded, so expanding the item reaches
  // onItemExpanded, which loads them.
  item->setChildIndicatorPolicy(node.hasChildren || !node.children.empty()
                                    ? QTreeWidgetItem::ShowIndicator
                                    : QTreeWidgetItem::DontShowIndicator);
}

// Both the previous and the new cut item are refreshed, so the old one loses its ghosting. A
// serial that finds no node or no item is skipped.
void CDirTreeView::setCutNode(std::uint64_t serial) {
  const std::uint64_t before = cut_;
  cut_ = serial;
  for (std::uint64_t s : {before, serial}) {
    if (TreeNode* n = tree_.findBySerial(s)) {
      if (QTreeWidgetItem* item = itemOf(n)) updateItem(item, *n);
    }
  }
}

// Makes the items under item (the top level when null) match the node's children, then does the
// same for every child, recursively.
void CDirTreeView::syncChildren(QTreeWidgetItem* item, TreeNode* node) {
  const auto& kids = node ? node->children : tree_.roots();
  std::unordered_set<qulonglong> wanted;
  for (const auto& k : kids) wanted.insert(k->serial);
  // Drop items whose nodes are gone.
  const int count = item ? item->childCount() : topLevelItemCount();
  // Deletes run backwards so the indices still to visit stay valid; deleting an item also removes
  // it from its parent.
  for (int i = count - 1; i >= 0; --i) {
    QTreeWidgetItem* c = item ? item->child(i) : topLevelItem(i);
    if (!wanted.count(c->data(0, kSerialRole).toULongLong())) delete c;
  }
  // Insert or move the rest into the model's order.
  for (int row = 0; row < static_cast<int>(kids.size()); ++row) {
    const TreeNode& k = *kids[static_cast<size_t>(row)];
    QTreeWidgetItem* existing = nullptr;
    int at = -1;
    const int n = item ? item->childCount() : topLevelItemCount();
    for (int i = 0; i < n; ++i) {
      QTreeWidgetItem* c = item ? item->child(i) : topLevelItem(i);
      if (c->data(0, kSerialRole).toULongLong() == k.serial) {
        existing = c;
        at = i;
        break;
      }
    }
    if (!existing) {
      existing = new QTreeWidgetItem();
      if (item) item->insertChild(row, existing);
      else insertTopLevelItem(row, existing);
    } else if (at != row) {
      // Taking an item out and putting it back does not keep it open, so the expanded state is
      // saved and restored around the move.
      const bool wasExpanded = existing->isExpanded();
      QTreeWidgetItem* taken = item ? item->takeChild(at) : takeTopLevelItem(at);
      if (item) item->insertChild(row, taken);
      else insertTopLevelItem(row, taken);
      taken->setExpanded(wasExpanded);
    }
    updateItem(existing, k);
    // The children are reached through a const reference; the cast only lets the recursion take
    // the same pointer type that sync passes.
    syncChildren(existing, const_cast<TreeNode*>(&k));
  }
}

// Only the outermost call clears syncing_, so a sync started while another one runs leaves the
// flag set for the rest of the outer pass.
void CDirTreeView::sync(TreeNode* parent) {
  const bool outer = !syncing_;
  syncing_ = true;
  QTreeWidgetItem* item = parent ? itemOf(parent) : nullptr;
  // A parent without an item is in a branch that has not been built; nothing is done, and the flag
  // goes back to its value from before the call.
  if (parent && !item) {
    syncing_ = !outer;
    return;  // its parent's sync will build it
  }
  syncChildren(item, parent);
  // The parent's own item is refreshed as well, for example to show or hide its arrow now that its
  // children have changed.
  if (item) updateItem(item, *parent);
  if (outer) syncing_ = false;
}

// Skips expansions done by sync or selectNode, and nodes whose children the model has already
// loaded.
void CDirTreeView::onItemExpanded(QTreeWidgetItem* item) {
  if (syncing_) return;
  TreeNode* node = nodeOf(item);
  if (!node || node->expanded) return;
  if (worker_.isRunning()) {
    // Never refill while thumbnails are drawn: stop the worker and expand again later.
    worker_.requestStop();
    const std::uint64_t serial = node->serial;
    // Retries after one selection interval, finding the item again by serial in case the node went
    // away. The retry repeats until the worker is idle.
    QTimer::singleShot(kSelectionTimerMs, this, [this, serial] {
      if (QTreeWidgetItem* again = itemOf(tree_.findBySerial(serial))) onItemExpanded(again);
    });
    return;
  }
  // Loading the children changes the model, and its change callback then builds their items.
  tree_.expand(*node);
}

// --- selection ---------------------------------------------------------------------------

TreeNode* CDirTreeView::selectedNode() const {
  const auto items = selectedItems();
  // Falls back to the current item when nothing is selected.
  return items.isEmpty() ? nodeOf(currentItem()) : nodeOf(items.first());
}

TreeNode* CDirTreeView::targetNode() const {
  // Set only while a context-menu command runs, so the command acts on the right-clicked folder.
  // If that serial has gone, the selection is used.
  if (contextTarget_) {
    if (TreeNode* n = tree_.findBySerial(contextTarget_)) return n;
  }
  return selectedNode();
}

std::string CDirTreeView::currentDisplayPath() const {
  TreeNode* n = selectedNode();
  return n ? tree_.displayPath(*n) : std::string();
}

std::string CDirTreeView::currentFileSystemPath() const {
  TreeNode* n = selectedNode();
  return n ? tree_.fileSystemPath(*n).string() : std::string();
}

std::uint32_t CDirTreeView::capabilities(const TreeNode* node, bool contents) const {
  return tree_.capabilities(node ? node : selectedNode(), contents);
}

library::Refusal CDirTreeView::refusal(const TreeNode* node, std::uint32_t wanted, bool contents) const {
  if (!node) node = selectedNode();
  if (!node) return library::Refusal::NotHere;
  const int kind = tree_.kind(*node);
  // A drive root is a plain folder node whose folder is a mount point; other kinds never count as
  // one.
  const bool driveRoot = kind == library::kKindFolder && env_.isMountPoint(node->folder);
  return library::refusalOf(wanted, kind, contents, tree_.editShellFolder(), driveRoot);
}

std::string CDirTreeView::refusalText(const TreeNode* node, std::uint32_t wanted, bool contents) const {
  if (!node) node = selectedNode();
  // Empty when there is neither a node nor a selection.
  return node ? library::refusalText(refusal(node, wanted, contents), node->text) : std::string();
}

int CDirTreeView::historyLimit() const {
  const int limit = library::settingsStore().generalInt(library::settings::general::kMaximumOfHistoryList);
  // The option sheet accepts 1 to 99; a hand-edited value outside that keeps the default.
  return (limit >= 1 && limit <= 99) ? limit : library::settings::general::kMaximumOfHistoryList.fallback;
}

// Clears the context target and asks the worker to stop at once, so the timer can find it idle
// sooner.
void CDirTreeView::onSelectionChanged() {
  if (syncing_) return;
  contextTarget_ = 0;
  TreeNode* node = selectedNode();
  if (!node) return;
  worker_.requestStop();
  const std::string path = tree_.displayPath(*node);
  history_.visit(path, historyLimit());
  emit selectionPathChanged(qs(path));
  // setImmediateRefresh skips both the wait and the timer for one change. Otherwise start()
  // restarts a running timer, so quickly arrowing through folders loads only the last one.
  if (immediate_) {
    immediate_ = false;
    selectionTimer_.stop();
    emit folderSelected(qs(tree_.fileSystemPath(*node).string()));
    return;
  }
  selectionTimer_.start();
}

// Keeps firing every interval until the worker is idle, then emits the folder selected at that
// moment rather than the one that started the timer.
void CDirTreeView::onTimer() {
  // The list is refilled only once the worker let go of the previous folder.
  if (worker_.isRunning()) return;
  selectionTimer_.stop();
  if (TreeNode* node = selectedNode()) emit folderSelected(qs(tree_.fileSystemPath(*node).string()));
}

// A node without an item, for example in an unbuilt branch, is ignored. Setting the current item
// fires onSelectionChanged, which records history and starts the timer.
void CDirTreeView::selectNode(TreeNode* node) {
  QTreeWidgetItem* item = itemOf(node);
  if (!item) return;
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
    syncing_ = true;  // already expanded in the model
    p->setExpanded(true);
    syncing_ = false;
  }
  setCurrentItem(item);
  item->setSelected(true);
  scrollToItem(item);
}

library::LibraryTree::Located CDirTreeView::locatePath(const std::string& displayPath) {
  auto found = tree_.locate(displayPath);
  // A missing deeper level is reported, but the partial result is still returned, so callers can
  // stop at the deepest folder found.
  if (found.deeperFailed) library::showMessage(strid::kLocateFailed, os::Icon::Information, os::Buttons::Ok, displayPath);
  return found;
}

bool CDirTreeView::selectPath(const std::string& displayPath) {
  const auto found = locatePath(displayPath);
  // Selects the deepest node found even when the path stops short; the return value is true only
  // for a complete match.
  if (found.node) selectNode(found.node);
  return found.node && !found.deeperFailed;
}

void CDirTreeView::refreshAll() {
  tree_.setOptions(library::settingsStore().optionBits(), library::settingsStore().editShellFolder());
  // The path is taken before the refresh, because the refresh may remove the selected folder and
  // its item.
  const std::string path = currentDisplayPath();
  tree_.refresh(nullptr);
  // The selected folder may have gone; select what is left of its path.
  if (!selectedNode() && !path.empty()) selectNode(tree_.locate(path).node);
}

void CDirTreeView::upOneLevel() {
  TreeNode* n = selectedNode();
  // At a root there is no parent, so nothing changes.
  if (n && n->parent) selectNode(n->parent);
}

// --- mouse -------------------------------------------------------------------------------

void CDirTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // A right click on empty space shows no menu.
  QTreeWidgetItem* item = itemAt(event->pos());
  TreeNode* node = nodeOf(item);
  if (!node) return;
  // Set before the menu opens so that the commands, through targetNode, act on this node. It is
  // cleared after the command and also on cancel, so later keyboard commands use the selection
  // again.
  contextTarget_ = node->serial;
  const int kind = tree_.kind(*node);
  const auto& layout = kind == library::kKindShortcut ? library::shortcutContextMenu() : library::folderContextMenu();
  QMenu menu(this);
  library::CommandContext ctx;
  ctx.kind = kind;
  ctx.treeCaps = tree_.capabilities(node, false);
  std::error_code ec;
  // The error_code overload makes an unreadable or missing folder count as absent instead of
  // throwing.
  ctx.folderExists = !node->folder.empty() && std::filesystem::is_directory(node->folder, ec);
  ctx.hasParent = node->parent != nullptr;
  // Paste stays disabled when the frame has not set a check.
  ctx.pasteReady = canPaste_ && canPaste_(*node);
  for (const auto& e : layout) {
    QAction* a = menu.addAction(qs(text(e.textId)));
    a->setData(e.commandId);
    a->setEnabled(library::commandEnabled(e.commandId, ctx));
  }
  QAction* chosen = menu.exec(event->globalPos());
  if (!chosen) {
    contextTarget_ = 0;
    return;
  }
  switch (chosen->data().toInt()) {
    case library::cmd::kNewFolder: newFolder(); break;
    case library::cmd::kRename: renameSelected(); break;
    case library::cmd::kDelete: deleteTarget(); break;
    case library::cmd::kRedirect: redirect(); break;
    case library::cmd::kCut:
    case library::cmd::kCopy:
    case library::cmd::kPaste:
      // Cut, copy and paste go to the frame's callback with the clicked node; without a callback
      // the choice does nothing.
      if (runEdit_) runEdit_(chosen->data().toInt(), *node);
      break;
    default: break;
  }
  contextTarget_ = 0;
}

void CDirTreeView::keyPressEvent(QKeyEvent* event) {
  // F2 and Delete reach the tree only when the command is disabled for its item (the
  // window's shortcut takes them otherwise): say why rather than nothing.
  if ((event->key() == Qt::Key_F2 || event->key() == Qt::Key_Delete) && event->modifiers() == Qt::NoModifier &&
      state() != EditingState) {
    if (event->key() == Qt::Key_F2) renameSelected();
    else deleteTarget();
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CDirTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on empty space opens the common folders menu at the cursor.
  if (!itemAt(event->position().toPoint())) {
    popupCommonFolders(event->globalPosition().toPoint());
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void CDirTreeView::mousePressEvent(QMouseEvent* event) {
  // The press position is kept so startDrag drags the item under the press point, not under the
  // current cursor.
  pressPos_ = event->position().toPoint();
  pressButton_ = event->button();
  QTreeWidget::mousePressEvent(event);
}

void CDirTreeView::mouseMoveEvent(QMouseEvent* event) {
  const bool left = event->buttons() & Qt::LeftButton, right = event->buttons() & Qt::RightButton;
  // Once either button has moved the start-drag distance, a drag begins; the right button wins
  // when both are held. The base class is then skipped.
  if ((left || right) &&
      (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    startDrag(right ? Qt::RightButton : Qt::LeftButton);
    return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

void CDirTreeView::startDrag(Qt::MouseButton button) {
  TreeNode* node = nodeOf(itemAt(pressPos_));
  if (!node) return;
  const std::uint32_t caps = tree_.capabilities(node, false);
  // A left drag needs the move capability; a right drag needs move or copy, because its drop
  // offers a menu.
  const bool allowed = button == Qt::LeftButton ? (caps & library::cap::kMove)
                                                : (caps & (library::cap::kMove | library::cap::kCopy));
  if (!allowed) return;
  dragged_ = node->serial;
  auto* mime = new QMimeData();
  // Payload example: serial 42 dragged with the right button gives "42R".
  mime->setData(kDragMime, QByteArray::number(static_cast<qulonglong>(node->serial)) +
                               (button == Qt::RightButton ? "R" : "L"));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // exec blocks until the drop ends. The QDrag owns the mime data, and dragged_ is reset
  // afterwards.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  dragged_ = 0;
}

namespace {
// Local files of a drop: the file URIs, else a path given as text.
QStringList droppedPaths(const QMimeData* mime) {
  // Only URLs that are local files count; other URLs are left out.
  QStringList paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}
}  // namespace

void CDirTreeView::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts this tree's folder drags and any drag carrying local files; anything else goes to the
  // base class.
  if (event->mimeData()->hasFormat(kDragMime)) event->acceptProposedAction();
  else if (!droppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
  else QTreeWidget::dragEnterEvent(event);
}

void CDirTreeView::dragMoveEvent(QDragMoveEvent* event) {
  const bool files = !event->mimeData()->hasFormat(kDragMime) && !droppedPaths(event->mimeData()).isEmpty();
  if (event->mimeData()->hasFormat(kDragMime) || files) {
    // The base class runs first for auto-scroll and the drop highlight; accept or ignore is then
    // decided here.
    QTreeWidget::dragMoveEvent(event);  // auto-scroll and the drop highlight
    TreeNode* target = nodeOf(itemAt(event->position().toPoint()));
    // Files go only where pasting is allowed; rows of the list are moved, other files copied.
    if (files && !(target && (tree_.capabilities(target, false) & library::cap::kPaste))) {
      event->ignore();
      return;
    }
    if (files) event->setDropAction(event->mimeData()->hasFormat(kListRowsMime) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
  } else {
    QTreeWidget::dragMoveEvent(event);
  }
}

void CDirTreeView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(kDragMime)) {
    const QStringList paths = droppedPaths(event->mimeData());
    TreeNode* target = nodeOf(itemAt(event->position().toPoint()));
    // Without local paths or a target item, the drop falls through to the base class.
    if (paths.isEmpty() || !target) return QTreeWidget::dropEvent(event);
    const bool rows = event->mimeData()->hasFormat(kListRowsMime);
    event->setDropAction(rows ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    // The transfer itself is left to the window: it gets the paths, the target serial and whether
    // they are rows of the list.
    emit filesDropped(paths, target->serial, rows);
    return;
  }
  QByteArray data = event->mimeData()->data(kDragMime);
  // From "42R", right becomes true and "42" is parsed to serial 42.
  const bool right = data.endsWith('R');
  data.chop(1);
  TreeNode* dragged = tree_.findBySerial(data.toULongLong());
  TreeNode* target = nodeOf(itemAt(event->position().toPoint()));
  // The drop is accepted even when either node has vanished, so the drag ends; in that case
  // nothing else happens.
  event->acceptProposedAction();
  if (!dragged || !target) return;
  if (right) {
    auto menu = makeRightDropMenu(*dragged);
    QAction* chosen = menu->exec(mapToGlobal(event->position().toPoint()));
    // A cancelled menu gives id 0, and only Move here or Copy here raise a transfer request.
    const int id = chosen ? chosen->data().toInt() : 0;
    if (id == library::cmd::kMoveHere || id == library::cmd::kCopyHere)
      emit folderTransferRequested(dragged->serial, target->serial, id == library::cmd::kCopyHere);
    return;
  }
  // A left drop goes through dropFolder, which shows refusals and hands an allowed drop on.
  dropFolder(*dragged, *target, false);
}
