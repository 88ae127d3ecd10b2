// The frame's command table: actions with their texts, prompts and shortcuts, menu 128,
// the toolbar, the enabling rules and the routing of each command.

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "library/command_ids.h"
#include "library/command_rules.h"
#include "library/language_rules.h"
#include "library/menu_layout.h"
#include "library/settings_store.h"
#include "library/tree_capabilities.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/block_bar.h"
#include "window/attribute_table_dialog.h"
#include "window/block_bar_list.h"
#include "window/blocks_dialog.h"
#include "window/copy_bitmap.h"
#include "window/dir_tree_view.h"
#include "window/host_requests.h"
#include "window/insert_settings_dialog.h"
#include "window/items_list_view.h"
#include "window/main_frame.h"
#include "window/options_sheet_host.h"
#include "window/report_dialog.h"
#include "window/view_mode_icons.h"

namespace {

QString text(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

// Toolbar pictures: the platform style's where one fits (the view modes draw their own),
// else the button shows its tip.
QStyle::StandardPixmap iconFor(int id) {
  using namespace library::cmd;
  switch (id) {
    case kUpOneLevel: return QStyle::SP_FileDialogToParent;
    case kRefresh: return QStyle::SP_BrowserReload;
    case kCommonFolders: return QStyle::SP_DirLinkIcon;
    case kHistory: return QStyle::SP_FileDialogBack;
    case kDelete: return QStyle::SP_TrashIcon;
    case kExplore: return QStyle::SP_DirOpenIcon;
    case kInsert: return QStyle::SP_ArrowDown;
    default: return QStyle::SP_CustomBase;
  }
}

bool handedToHost(int id) { return id == library::cmd::kInsert || id == library::cmd::kInsertReplace || id == library::cmd::kReplaceByName; }

bool isNewBlock(int id) { return id == library::cmd::kNewBlock || id == library::cmd::kNewAndReplace; }

// The full paths of the files selected in the list, in row order.
std::vector<std::string> selectedFiles(const CItemsListView& list) {
  std::vector<std::string> out;
  for (int row : list.selectedRows()) out.push_back(list.fullPath(row));
  return out;
}

// Status-bar texts after the two clipboard copies.
constexpr int kPreviewCopied = 61413;
constexpr int kTableCopied = 61414;

bool ctrlHeld() { return (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }

// Menu texts carry "&" mnemonics; a tooltip without a prompt shows the plain text.
QString plain(QString s) { return s.remove('&'); }

}  // namespace

QAction* CMainFrame::action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::createActions() {
  std::vector<int> ids = library::allMenuCommands();
  for (int id : library::toolbarButtons())
    if (id) ids.push_back(id);
  ids.push_back(library::cmd::kTrayShowHide);
  viewGroup_ = new QActionGroup(this);
  filterGroup_ = new QActionGroup(this);
  languageGroup_ = new QActionGroup(this);
  for (int id : ids) {
    if (actions_.count(id)) continue;
    auto* a = new QAction(this);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_[id] = a;
    addAction(a);  // shortcuts work while the menu bar is hidden too
  }
  auto walk = [&](auto&& self, const std::vector<library::MenuEntry>& entries) -> void {
    for (const auto& e : entries) {
      if (e.type == library::MenuEntry::Type::Popup) self(self, e.children);
      if (e.type != library::MenuEntry::Type::Command) continue;
      QAction* a = actions_[e.commandId];
      a->setCheckable(e.checkable);
      if (!e.shortcut.empty()) {
        a->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut.data(), static_cast<int>(e.shortcut.size()))));
        // Tab and Delete stay with the pane unless it has no use for them.
        a->setShortcutContext(Qt::WindowShortcut);
      }
    }
  };
  walk(walk, library::mainMenu());
  for (int id : {library::cmd::kViewThumbnails, library::cmd::kViewSmallIcons, library::cmd::kViewList, library::cmd::kViewDetails})
    viewGroup_->addAction(actions_[id]);
  for (int id : {library::cmd::kFilterAll, library::cmd::kFilterDrawings}) filterGroup_->addAction(actions_[id]);
  for (int id : {library::cmd::kSimplifiedChinese, library::cmd::kTraditionalChinese, library::cmd::kEnglish}) languageGroup_->addAction(actions_[id]);
  actions_[library::cmd::kToolbar]->setChecked(true);
  actions_[library::cmd::kStatusBar]->setChecked(true);
  for (auto& [id, a] : actions_) {
    if (iconFor(id) != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(iconFor(id)));
    // The view modes have pictures of their own: the style has none for small icons.
    if (const QIcon mode = viewModeIcon(id, palette()); !mode.isNull()) a->setIcon(mode);
  }
}

void CMainFrame::retranslate() {
  // Texts of every action: the menu text, the status-bar prompt and the tooltip.
  std::map<int, int> textIds;
  auto walk = [&](auto&& self, const std::vector<library::MenuEntry>& entries) -> void {
    for (const auto& e : entries) {
      if (e.type == library::MenuEntry::Type::Popup) self(self, e.children);
      else if (e.type == library::MenuEntry::Type::Command) textIds.emplace(e.commandId, e.textId);
    }
  };
  walk(walk, library::mainMenu());
  walk(walk, library::trayMenu());
  for (auto& [id, a] : actions_) {
    const auto prompt = library::splitPrompt(library::settingsStore().loadString(id));
    const auto t = textIds.find(id);
    const QString menuText = t != textIds.end() ? text(t->second) : QString::fromStdString(prompt.tooltip);
    a->setText(menuText);
    a->setStatusTip(QString::fromStdString(prompt.status));
    const QString tip = prompt.tooltip.empty() ? plain(menuText) : QString::fromStdString(prompt.tooltip);
    a->setToolTip(tip.trimmed());
    a->setIconText(tip.trimmed());
  }
  buildMenuBar();
  if (toolbar_) toolbar_->setWindowTitle(text(strid::kToolbarTitle));
  if (blockBar_) blockBar_->retranslate();
  tree_->retranslate();
  setWindowTitle(text(strid::kProductName));
  if (tray_) tray_->setToolTip(text(strid::kProductName));
  statusBar()->showMessage(text(strid::kReady));
  updateCommandStates();
}

void CMainFrame::buildMenuBar() {
  menuBar()->clear();
  auto fill = [&](auto&& self, QMenu* menu, const std::vector<library::MenuEntry>& entries) -> void {
    for (const auto& e : entries) {
      switch (e.type) {
        case library::MenuEntry::Type::Separator: menu->addSeparator(); break;
        case library::MenuEntry::Type::Command: menu->addAction(actions_[e.commandId]); break;
        case library::MenuEntry::Type::Popup: self(self, menu->addMenu(text(e.textId)), e.children); break;
      }
    }
  };
  for (const auto& top : library::mainMenu()) {
    QMenu* menu = menuBar()->addMenu(text(top.textId));
    fill(fill, menu, top.children);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
  }
}

void CMainFrame::buildToolbar() {
  toolbar_ = addToolBar(text(strid::kToolbarTitle));
  toolbar_->setObjectName("StandardBar");  // names the toolbar in the saved layout
  toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int id : library::toolbarButtons()) {
    if (id == 0) toolbar_->addSeparator();
    else toolbar_->addAction(actions_[id]);
  }
  connect(toolbar_, &QToolBar::visibilityChanged, this, [this](bool visible) {
    actions_[library::cmd::kToolbar]->setChecked(visible);
  });
}

void CMainFrame::updateCommandStates() {
  if (!tree_ || destroying_) return;
  library::TreeNode* target = tree_->targetNode();
  library::CommandContext ctx;
  if (target) {
    ctx.kind = tree_->model().kind(*target);
    ctx.treeCaps = tree_->capabilities(target, false);
    std::error_code ec;
    ctx.folderExists = !target->folder.empty() && std::filesystem::is_directory(target->folder, ec);
    ctx.hasParent = target->parent != nullptr;
  }
  // An open edit box of a row still counts as the list: its row stays the one commands act on.
  ctx.listHasFocus = listFocused();
  ctx.listRows = list_->model().rowCount();
  ctx.listSelected = static_cast<int>(list_->selectedRows().size());
  ctx.hostAttached = list_->hostRequests() != nullptr;
  ctx.listCaps = tree_->capabilities(tree_->selectedNode(), true);
  ctx.pasteReady = pasteReady(ctx.listHasFocus);
  for (auto& [id, a] : actions_) a->setEnabled(library::commandEnabled(id, ctx));
  actions_[library::cmd::kUsePreset]->setChecked(preset_);
  actions_[library::cmd::kExplodeReactor]->setChecked(optionsHost_ && optionsHost_->reactorAttached());
  actions_[library::cmd::kStatusBar]->setChecked(!statusBar()->isHidden());
  const std::uint16_t lang = library::settingsStore().langId();
  actions_[library::cmd::kSimplifiedChinese]->setChecked(lang == library::settings::kLangSimplifiedChinese);
  actions_[library::cmd::kTraditionalChinese]->setChecked(lang == library::settings::kLangTraditionalChinese);
  actions_[library::cmd::kEnglish]->setChecked(library::settings::primaryLanguage(lang) == 9);
  actions_[fileFilter_ == 0 ? library::cmd::kFilterAll : library::cmd::kFilterDrawings]->setChecked(true);
}

void CMainFrame::postCommand(int id) {
  QTimer::singleShot(0, this, [this, id] { runCommand(id); });
}

void CMainFrame::showListFolder(const std::string& path) {
  // Showing the folder on show once more (a refresh, the tree's late selection timer) keeps
  // the rows the user has selected meanwhile.
  if (!path.empty() && path == list_->folder()) list_->setReselectNames(list_->selectedNames());
  list_->setFileFilter(fileFilter_);
  // The list edits the folder's drawings: its capabilities are asked about the contents.
  library::TreeNode* node = tree_->selectedNode();
  list_->setFolderCapabilities(tree_->capabilities(node, true), tree_->refusal(node, CItemsListView::kEditCapabilities, true),
                               node ? node->text : std::string());
  list_->showFolder(path);
}

bool CMainFrame::runListCommand(int id) {
  if (!listFocused()) {
    if (id == library::cmd::kSelectAll || id == library::cmd::kInvertSelection) list_->setFocus();
    else return false;
  }
  // The edit box of a row keeps its own delete, cut, copy and paste.
  const bool editBox = QApplication::focusWidget() && qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (editBox && (id == library::cmd::kDelete || id == library::cmd::kCut || id == library::cmd::kCopy || id == library::cmd::kPaste))
    return false;
  switch (id) {
    case library::cmd::kRename: list_->renameSelected(); return true;
    case library::cmd::kDelete: list_->deleteSelected(); return true;
    case library::cmd::kSelectAll: list_->selectAllRows(); return true;
    case library::cmd::kInvertSelection: list_->invertSelection(); return true;
    case library::cmd::kProperties: list_->showProperties(); return true;
    case library::cmd::kClearSummary: list_->clearSummary(); return true;
    case library::cmd::kDesignSummary: list_->showDesignSummary(); return true;
    default: return false;
  }
}

void CMainFrame::setListStyle(std::uint32_t style) {
  listStyle_ = style > 3 ? 0 : style;
  list_->setViewStyle(listStyle_);
  static const int ids[] = {library::cmd::kViewThumbnails, library::cmd::kViewDetails, library::cmd::kViewSmallIcons, library::cmd::kViewList};
  actions_[ids[listStyle_]]->setChecked(true);
}

void CMainFrame::switchLanguage(std::uint16_t langId) {
  library::settingsStore().selectResources(langId);
  retranslate();
}

QPoint CMainFrame::popupPointFor(int id) const {
  // Below the command's toolbar button when it shows one, else at the tree's corner.
  if (QWidget* button = toolbar_->widgetForAction(actions_.at(id)); button && button->isVisible())
    return button->mapToGlobal(QPoint(0, button->height()));
  return tree_->mapToGlobal(QPoint(0, 0));
}

bool CMainFrame::listFocused() const { return fromListMenu_ || list_->focusInside(); }

void CMainFrame::runListMenuCommand(int id) {
  // The menu belongs to the list whether or not the window got the keyboard focus back.
  fromListMenu_ = true;
  runCommand(id);
  fromListMenu_ = false;
}

std::unique_ptr<QMenu> CMainFrame::makeDrawingMenu() {
  fromListMenu_ = true;
  updateCommandStates();
  fromListMenu_ = false;
  auto menu = std::make_unique<QMenu>(this);
  for (const auto& e : library::drawingContextMenu()) {
    if (e.type == library::MenuEntry::Type::Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(text(e.textId));
    const int id = e.commandId;
    a->setData(id);
    a->setStatusTip(action(id) ? action(id)->statusTip() : QString());
    a->setEnabled(action(id) && action(id)->isEnabled());
    // Posted: the menu is gone before the command runs.
    connect(a, &QAction::triggered, this, [this, id] { QTimer::singleShot(0, this, [this, id] { runListMenuCommand(id); }); });
  }
  return menu;
}

void CMainFrame::popupDrawingMenu(const QPoint& globalPos) {
  // A right click may reach a window that is not active: it becomes active, and the list
  // has the focus.
  activateWindow();
  list_->setFocus();
  makeDrawingMenu()->exec(globalPos);
  updateCommandStates();
}

void CMainFrame::runCommand(int id) {
  using namespace library::cmd;
  // The host's return arrives whatever the list shows by then; it only ends the request.
  if (handedToHost(id) && list_->hostRequests() && list_->hostRequests()->pendingRequest() != 0) {
    list_->handOver(id);
    updateCommandStates();
    return;
  }
  if (isNewBlock(id) && list_->hostRequests() && list_->hostRequests()->pendingRequest() != 0) {
    runNewBlockCommand(id);
    updateCommandStates();
    return;
  }
  // Cut, copy and paste in the block bar: its blocks are copied as files, never cut, and
  // nothing is pasted into a drawing's blocks; the tree's folder is not what the user meant.
  if ((id == kCut || id == kCopy || id == kPaste) && blockBar_->list().hasFocus()) {
    if (id == kCopy) blockBar_->runCommand(CBlockBar::kCopy);
    return;
  }
  if (QAction* a = action(id)) {
    updateCommandStates();
    if (!a->isEnabled()) return;
  }
  if (runListCommand(id)) {
    updateCommandStates();
    return;
  }
  switch (id) {
    case kNewFolder: tree_->newFolder(); break;
    case kNewShortcut: tree_->newShortcut(); break;
    case kRedirect: tree_->redirect(); break;
    case kRename:
      if (!listFocused()) tree_->renameSelected();
      break;
    case kCut:
    case kCopy:
    case kPaste: runEditCommand(id); break;
    case kDelete:
      if (tree_->hasFocus() || !QApplication::focusWidget() || QApplication::focusWidget() == this) {
        tree_->deleteTarget();
      } else if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        edit->del();  // any other focused control gets its own clear
      }
      break;
    case kCommonFolders: tree_->popupCommonFolders(popupPointFor(id)); break;
    case kHistory: tree_->popupHistory(popupPointFor(id)); break;
    case kExit: close(); break;
    case kToolbar: toolbar_->setVisible(!toolbar_->isVisible()); break;
    case kStatusBar: statusBar()->setVisible(statusBar()->isHidden()); break;
    case kViewThumbnails:
      if (fileFilter_ == 0) {
        if (library::showMessage(strid::kThumbnailsNeedFilter, os::Icon::Question, os::Buttons::OkCancel) != os::Answer::Ok) {
          if (listStyle_ == 0) setListStyle(1);
          break;
        }
        fileFilter_ = 1;
        library::settingsStore().setGeneralInt(library::settings::general::kFileFilter.name, fileFilter_);
      }
      setListStyle(0);
      // Thumbnails are drawn by a fill: entering the mode shows the folder again.
      postCommand(kRefresh);
      break;
    case kViewDetails: setListStyle(1); break;
    case kViewSmallIcons: setListStyle(2); break;
    case kViewList: setListStyle(3); break;
    case kFilterAll:
    case kFilterDrawings:
      if (id == kFilterAll && listStyle_ == 0) setListStyle(1);
      fileFilter_ = id == kFilterAll ? 0 : 1;
      library::settingsStore().setGeneralInt(library::settings::general::kFileFilter.name, fileFilter_);
      showListFolder(tree_->currentFileSystemPath());
      break;
    case kRefresh:
      if (workerHolds(kRefresh)) return;
      tree_->refreshAll();
      showListFolder(tree_->currentFileSystemPath());
      break;
    case kRebuildTree:
      // A rebuild waits for the worker like the refresh, and then still rebuilds.
      if (workerHolds(kRebuildTree)) return;
      library::settingsStore().setLastPath(tree_->currentDisplayPath());
      tree_->fillRoots();
      tree_->setFocus();
      break;
    case kSwitchPane:
      if (tree_->hasFocus()) list_->setFocus();
      else tree_->setFocus();
      break;
    case kUpOneLevel: tree_->upOneLevel(); break;
    case kExplore: {
      const std::string path = tree_->currentFileSystemPath();
      if (!path.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
      break;
    }
    case kInsert:
    case kInsertReplace:
    case kReplaceByName: list_->handOver(id); break;
    case kNewBlock:
    case kNewAndReplace: runNewBlockCommand(id); break;
    case kInsertSettings: runInsertSettingsDialog(this); break;
    case kExplodeReactor: toggleExplodeReactor(); break;
    case kAttributeReport: openReportDialog(this, selectedFiles(*list_)); break;
    case kOptions: runOptionsSheet(); break;
    case kCopyAttributes:
      if (copyAttributeTable(this, selectedFiles(*list_), ctrlHeld())) statusBar()->showMessage(text(kTableCopied));
      break;
    case kCopyBitmap: {
      const auto files = selectedFiles(*list_);
      if (!files.empty() && copyPreviewBitmap(this, files.front(), ctrlHeld()))
        statusBar()->showMessage(text(kPreviewCopied));
      break;
    }
    case kSearch: openSearchDialog(); break;
    case kTakeBlocks:
      list_->stopThumbnails();
      runBlocksDialog(this);
      break;
    case kUsePreset:
      // The stored flag is the truth: the settings file may have changed since the window opened.
      preset_ = library::settingsStore().preset() == 0;
      library::settingsStore().setPreset(preset_ ? 1 : 0);
      break;
    case kSimplifiedChinese: switchLanguage(library::settings::kLangSimplifiedChinese); break;
    case kTraditionalChinese: switchLanguage(library::settings::kLangTraditionalChinese); break;
    case kEnglish: switchLanguage(library::settings::kLangEnglish); break;
    case kHelpIndex:
    case kHelpContents: {
      const auto help = library::settingsStore().helpPath();
      if (library::settingsStore().checkPath(help, true, false))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help.string())));
      break;
    }
    case kAbout:
      library::showText(kAbout, library::settingsStore().loadString(2195) + "\n" + library::settingsStore().loadString(strid::kProductName),
                        os::Icon::Information);
      break;
    case kTrayShowHide: toggleShown(); break;
    default: break;
  }
  updateCommandStates();
}
