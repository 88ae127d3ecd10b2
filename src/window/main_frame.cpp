/*
 * Builds and runs the library's main window: a splitter with the folder tree and drawing list,
 * plus menus, toolbar, status bar, block bar and tray icon, all wired by signal connections in
 * build(). Tree selection feeds the list through showListFolder, and list and tree signals reach
 * the frame's command, drop and status handlers. The drop handlers are queued so they run after
 * the drag ends. The thumbnail worker is reached through `worker_`; a close or a command that
 * finds it running requests a stop and retries after kRepostDelayMs. finishSession, guarded by
 * `closing_`, saves placement, bars and selection, closes the document and hands control back to
 * the host's frame, whether it is reached from closeEvent or from the destructor.
 */
#include "window/main_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

#include "cad/aced.h"
#include "library/command_ids.h"
#include "library/frame_bar_layout.h"
#include "library/library_tree.h"
#include "library/menu_layout.h"
#include "library/settings_store.h"
#include "packages/zip_package_browser.h"
#include "resources/string_ids.h"
#include "window/block_bar.h"
#include "window/dir_tree_view.h"
#include "window/first_start_offer.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"
#include "window/library_document.h"

namespace {
// The tree keeps at least this height in pixels.
constexpr int kMinimumPaneHeight = 40;
// While the worker finishes its item, a posted command waits this long before it asks again.
constexpr int kRepostDelayMs = 50;

// Loads a string from the settings store in the language in use at the time of the call.
QString text(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

}  // namespace

CMainFrame::CMainFrame(std::unique_ptr<CZIRUdaDoc> doc)
    : CMainFrame(std::move(doc), std::make_unique<library::SystemTreeEnvironment>()) {}

CMainFrame::CMainFrame(std::unique_ptr<CZIRUdaDoc> doc, std::unique_ptr<library::TreeEnvironment> env)
    : doc_(std::move(doc)), env_(std::move(env)) {
  // The frame deletes itself after an accepted close, so the destructor runs next and finds the
  // session already finished.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty(kMarkerProperty, kMarker);
  setObjectName("MainFrame");
  build();
}

CMainFrame::~CMainFrame() {
  // From here on the children go one by one, and focus and selection signals fired while they
  // go must not reach a half-destroyed frame.
  destroying_ = true;
  // Every connection from the application, the tree and the list into this frame is cut before
  // shutDown.
  disconnect(qApp, nullptr, this, nullptr);
  if (tree_) disconnect(tree_, nullptr, this, nullptr);
  if (list_) disconnect(list_, nullptr, this, nullptr);
  shutDown();
}

void CMainFrame::build() {
  library::SettingsStore& settings = library::settingsStore();
  setWindowTitle(text(strid::kProductName));
  restorePlacement();

  splitter_ = new QSplitter(Qt::Horizontal, this);
  tree_ = new CDirTreeView(doc_->registry(), *env_, worker_, splitter_);
  tree_->setMinimumHeight(kMinimumPaneHeight);
  packages_ = std::make_unique<ZipPackageBrowser>();
  tree_->model().setPackageBrowser(packages_.get());
  list_ = new CItemsListView(splitter_);
  worker_.set(&list_->workerControl());
  splitter_->addWidget(tree_);
  splitter_->addWidget(list_);
  splitter_->setChildrenCollapsible(false);
  setCentralWidget(splitter_);

  createActions();
  buildMenuBar();
  buildToolbar();
  pathIndicator_ = new QLabel(this);
  countIndicator_ = new QLabel(this);
  statusBar()->addPermanentWidget(pathIndicator_);
  statusBar()->addPermanentWidget(countIndicator_);
  statusBar()->setObjectName("StatusBar");
  statusBar()->showMessage(text(strid::kReady));
  blockBar_ = new CBlockBar(this);
  addDockWidget(Qt::BottomDockWidgetArea, blockBar_);
  blockBar_->followList(*list_);
  restoreBarLayout();
  createTray();

  // Any nonzero file filter setting counts as drawings only (1).
  fileFilter_ = settings.generalInt(library::settings::general::kFileFilter) == 0 ? 0 : 1;
  preset_ = settings.preset() != 0;
  // With every file listed the list cannot draw thumbnails: it opens in details.
  setListStyle(fileFilter_ == 0 ? 1u : settings.listStyle());

  connect(tree_, &CDirTreeView::folderSelected, this, [this](const QString& path) {
    showListFolder(path.toStdString());
    pathIndicator_->setText(path);
    updateCommandStates();
  });
  connect(tree_, &CDirTreeView::selectionPathChanged, this, [this](const QString&) { updateCommandStates(); });
  // The tree's retried commands go through the same postCommand path as the list's.
  tree_->setRepost([this](int id) { postCommand(id); });
  tree_->setEditCommands(
      [this](library::TreeNode& node) { return pasteReadyFor(&node, false); },
      [this](int id, library::TreeNode& node) {
        // Only paste targets the node; any other id takes the folder, and kCopy keeps the original
        // in place.
        if (id == library::cmd::kPaste) pasteInto(&node, false);
        else takeFolder(node, id == library::cmd::kCopy);
      });
  // Cut and copy follow the rows selected: their shortcuts must be live at once.
  connect(list_->selection(), &QItemSelectionModel::selectionChanged, this, [this] { updateCommandStates(); });
  connect(list_, &CItemsListView::statusText, this, [this](const QString& t) { statusBar()->showMessage(t); });
  connect(list_, &CItemsListView::commandRequested, this, [this](int id) { postCommand(id); });
  connect(list_, &CItemsListView::contextMenuRequested, this, [this](const QPoint& at) { popupDrawingMenu(at); });
  // Drops run once the drag is over, not inside it.
  const auto localPaths = [](const QStringList& paths) {
    std::vector<std::filesystem::path> out;
    for (const QString& p : paths) out.emplace_back(p.toStdString());
    return out;
  };
  connect(list_, &CItemsListView::filesDropped, this, [this, localPaths](const QStringList& paths, bool move) {
    dropFiles(localPaths(paths), tree_->selectedNode(), move);
  }, Qt::QueuedConnection);
  connect(tree_, &CDirTreeView::filesDropped, this, [this, localPaths](const QStringList& paths, qulonglong target, bool rows) {
    dropOnTreeFolder(localPaths(paths), target, rows);
  }, Qt::QueuedConnection);
  connect(tree_, &CDirTreeView::folderTransferRequested, this, [this](qulonglong dragged, qulonglong target, bool copy) {
    transferFolder(dragged, target, copy);
  }, Qt::QueuedConnection);
  connect(tree_, &CDirTreeView::statusText, this, [this](const QString& t) { statusBar()->showMessage(t); });

  // Handed in before fillRoots, so the first fill of the list selects these names.
  list_->setReselectNames(settings.lastItems());
  tree_->fillRoots();
  // A new user is offered to add a library folder of their own (nothing modal).
  offerLibraryFolder(*tree_);
  retranslate();
  updateCommandStates();
  auto* stateTimer = new QTimer(this);
  connect(stateTimer, &QTimer::timeout, this, &CMainFrame::updateCommandStates);
  connect(qApp, &QApplication::focusChanged, this, [this] { updateCommandStates(); });
  // Files another application puts on the clipboard are read again at the next question.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { clipboardRead_ = false; });
  // A 500 ms poll, together with focus changes, keeps menu and toolbar states current.
  stateTimer->start(500);
}

void CMainFrame::restorePlacement() {
  library::settings::FrameRect rect;
  ratio_ = library::settings::general::kRatioDefault;
  library::settingsStore().loadWindowState(&rect, &ratio_);
  // Stored placement is used only with a positive width and height; otherwise the frame opens at
  // 900 by 600.
  if (!rect.isEmpty() && rect.right > rect.left && rect.bottom > rect.top) {
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  } else {
    resize(900, 600);
  }
}

void CMainFrame::applyRatio() {
  // Before layout the splitter may have no width yet, so the frame's width stands in.
  const int w = splitter_->width() > 0 ? splitter_->width() : width();
  const int left = static_cast<int>(ratio_ * width());
  // The left pane is the ratio of the frame's width, and the right pane gets at least 1. For
  // example, ratio 0.3, frame 1000 and splitter 990 give 300 and 690.
  splitter_->setSizes({left, std::max(1, w - left)});
}

double CMainFrame::paneRatio() const {
  // A frame of zero width keeps the stored ratio rather than dividing by zero.
  return width() > 0 ? static_cast<double>(tree_->width()) / width() : ratio_;
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Applied once, at the first show, when the widths are real.
  if (!ratioApplied_) {
    ratioApplied_ = true;
    applyRatio();
  }
}

void CMainFrame::setWorkerControl(library::WorkerControl* worker) {
  worker_.set(worker);
}

void CMainFrame::setHostRequests(library::HostRequests* requests) {
  list_->setHostRequests(requests);
  blockBar_->setHostRequests(requests);
  updateCommandStates();
}

bool CMainFrame::selectFolder(const std::string& displayPath) {
  tree_->setImmediateRefresh();
  const bool found = tree_->selectPath(displayPath);
  // Selecting the folder already selected changes nothing: show it all the same.
  const std::string shown = tree_->currentFileSystemPath();
  // The list is refilled only when the tree's current path differs from the shown one.
  if (list_->folder() != shown) {
    showListFolder(shown);
    pathIndicator_->setText(QString::fromStdString(shown));
    updateCommandStates();
  }
  return found;
}

void CMainFrame::restoreBarLayout() {
  const auto layout = library::fromBarState(library::settingsStore().loadBarState(),
                                             {library::cmd::kToolbar, library::cmd::kStatusBar, CBlockBar::kBarId});
  // A missing or unreadable bar state leaves the default layout.
  if (!layout) return;
  if (!layout->stateBase64.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(layout->stateBase64)));
  for (const auto& bar : layout->bars) {
    if (bar.id == library::cmd::kToolbar) toolbar_->setVisible(bar.visible);
    if (bar.id == library::cmd::kStatusBar) statusBar()->setVisible(bar.visible);
  }
  // The block bar cannot be shown again from the menu: it stays shown.
  blockBar_->setVisible(true);
}

void CMainFrame::createTray() {
  tray_ = new QSystemTrayIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DirIcon) : windowIcon(), this);
  tray_->setToolTip(text(strid::kProductName));
  auto* menu = new QMenu(this);
  for (const auto& e : library::trayMenu()) menu->addAction(action(e.commandId));
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A double click on the tray icon hides or shows the frame.
    if (reason == QSystemTrayIcon::DoubleClick) toggleShown();
  });
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

void CMainFrame::toggleShown() {
  if (isVisible() && !isMinimized()) {
    // The state is kept before hiding, so a maximized frame comes back maximized.
    shownState_ = windowState();
    showMinimized();
    hide();
  } else {
    // The minimized flag is dropped, so the restored window is shown, not left as an icon.
    setWindowState(shownState_ & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  }
}

bool CMainFrame::workerHolds(int repostId) {
  // True means the command was deferred. It is retried through runCommand after kRepostDelayMs,
  // and again each time the worker is still running.
  if (!worker_.isRunning()) return false;
  worker_.requestStop();
  QTimer::singleShot(kRepostDelayMs, this, [this, repostId] { runCommand(repostId); });
  return true;
}

void CMainFrame::saveState() {
  library::SettingsStore& s = library::settingsStore();
  s.setLastPath(tree_->currentDisplayPath());
  s.setLastItems(list_->selectedNames());
  s.flushOptionBits();
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  // QRect::right() and bottom() are inclusive, hence the +1. For example, left 100 and width 800
  // give right 900.
  library::settings::FrameRect rect{normal.left(), normal.right() + 1, normal.top(), normal.bottom() + 1};
  s.saveWindowState(rect, paneRatio(), isMaximized(), list_->viewStyle());
  library::FrameBarLayout bars;
  bars.bars = {{library::cmd::kToolbar, !toolbar_->isHidden()},
               {library::cmd::kStatusBar, !statusBar()->isHidden()},
               {CBlockBar::kBarId, !blockBar_->isHidden()}};
  bars.stateBase64 = QMainWindow::saveState().toBase64().toStdString();
  if (QScreen* screen = this->screen()) {
    bars.screenWidth = screen->size().width();
    bars.screenHeight = screen->size().height();
  }
  s.saveBarState(library::toBarState(bars));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // While the worker runs, the close is refused and posted again after kRepostDelayMs until the
  // worker is idle.
  if (worker_.isRunning()) {
    // The window stays until the worker let go; the close is posted again.
    worker_.requestStop();
    event->ignore();
    QTimer::singleShot(kRepostDelayMs, this, [this] { close(); });
    return;
  }
  statusBar()->showMessage(text(strid::kClosing));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  finishSession();
  QApplication::restoreOverrideCursor();
  event->accept();
}

void CMainFrame::shutDown() {
  // After finishSession has run, the destructor's call does nothing.
  if (closing_) return;
  // Stopping waits for the worker's current drawing, so nothing it does outlives the frame.
  worker_.requestStop();
  finishSession();
}

void CMainFrame::finishSession() {
  if (closing_) return;
  // Set first, so a second path through here, from close and then from the destructor, saves only
  // once.
  closing_ = true;
  saveState();
  doc_->close();
  if (tray_) tray_->hide();
  // Hand the user back to the host: its window is usable again and comes forward.
  if (AcadFrame* frame = acedGetAcadFrame()) {
    // The host frame's modal state is ended and the frame brought forward once the library's state
    // is saved.
    frame->EndModalState();
    frame->BringToFront();
  }
}
