/*
 * Fills the drawing list from the item store of the shown folder and carries out the list's
 * commands: rename in place, delete, properties, summaries and handing one drawing to the host.
 * Each fill stops the thumbnail worker and clears the model, then opens a new store for the folder
 * and lists its items. It then marks cut rows, starts thumbnails in style 0 and applies any
 * pending reselection. The worker's row and status callbacks are re-posted to this object with
 * queued calls, and each carries its run number, so results of an earlier run are dropped. An
 * event filter on both views and their viewports routes drops, Esc, Enter, F2, the cut/copy/paste
 * shortcuts and tooltips to these methods.
 */
#include "window/items_list_view.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <system_error>

#include "blockops/insertable_release.h"
#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_folder.h"
#include "drawing/dwg_version.h"
#include "library/command_ids.h"
#include "library/item_list_texts.h"
#include "library/item_store.h"
#include "library/refusal_texts.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "packages/package_password.h"
#include "preview/thumbnail.h"
#include "preview/thumbnail_worker.h"
#include "resources/string_ids.h"
#include "window/design_summary_dialog.h"
#include "window/host_requests.h"
#include "window/item_properties_dialog.h"
#include "window/qt_text.h"

namespace fs = std::filesystem;

namespace {
// The newest release whose drawings the host reads: R14 (AC1014).
constexpr const char* kSourceName = "ItemsListView";


// Read at each call and passed as the message argument of the bad-character and empty-name
// warnings in finishRename.
std::string blockWord() { return library::settingsStore().loadString(strid::kBlockWord); }

// The edit box of column 0: at most 20 code-page-936 bytes, the block record's field.
class BlockNameDelegate : public QStyledItemDelegate {
 public:
  // `commit_` gets the edited row and text. The delegate is parented to the view it serves, which
  // is also where the commit is posted.
  BlockNameDelegate(std::function<void(int, const std::string&)> commit, QObject* parent)
      : QStyledItemDelegate(parent), commit_(std::move(commit)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    if (edit) {
      // The handler chops characters off the end until the measured length fits
      // kMaxBlockNameBytes. For example, eleven two-byte characters measure 22 bytes, and one chop
      // leaves 20. It reacts only to user edits, so its own setText does not trigger it again.
      connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString t = text;
        while (!t.isEmpty() && library::ansiLength(t.toStdString()) > dwg::DrawingItem::kMaxBlockNameBytes) t.chop(1);
        if (t != text) edit->setText(t);
      });
    }
    return edit;
  }
  // The model is never written here. The name reaches the row only if the posted commit is
  // accepted by finishRename.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    // Row and text are copied because the editor and the index may be gone when the queued call
    // runs.
    const int row = index.row();
    const std::string text = edit->text().toStdString();
    // After the editor is gone: a refusal opens a new one.
    QMetaObject::invokeMethod(parent(), [c = commit_, row, text] { c(row, text); }, Qt::QueuedConnection);
  }

 private:
  std::function<void(int, const std::string&)> commit_;
};

}  // namespace

// A store is opened for the empty folder at once, so `store_` holds a store before the first
// showFolder.
CItemsListView::CItemsListView(QWidget* parent) : CSortListView(parent), store_(library::openItemStore({})) {
  setObjectName("ItemsListView");
  // Size and date columns sort by value rather than by their text.
  setColumnSortType(ItemListModel::kSizeColumn, library::SortType::Number);
  setColumnSortType(ItemListModel::kDateColumn, library::SortType::Date);
  // Each of the two views gets the same setup, so a switch of view style finds both prepared.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(detailsView()), static_cast<QAbstractItemView*>(iconView())}) {
    // One delegate per view: a delegate's editor signals reach every view it serves.
    v->setItemDelegateForColumn(0, new BlockNameDelegate([this](int row, const std::string& name) {
      // A row that has gone, or a name left unchanged, ends the edit without asking the store.
      if (row < model().rowCount() && model().row(row).cells[0] != name) finishRename(row, name);
    }, v));
    // The view itself is watched for keys and shortcut overrides, and its viewport for drops and
    // tooltips.
    v->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    v->viewport()->setAcceptDrops(true);
    v->setMouseTracking(true);
    connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
      // Shift held at the double click asks for insert-and-replace instead of a plain insert.
      emit commandRequested((QApplication::keyboardModifiers() & Qt::ShiftModifier) ? library::cmd::kInsertReplace : library::cmd::kInsert);
    });
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& pos) {
      const QModelIndex i = v->indexAt(pos);
      if (!i.isValid()) return;
      // A right click on a row outside the selection makes it the selection, as a left one.
      if (!selection()->isRowSelected(i.row(), {})) {
        selection()->clearSelection();
        selectRow(i.row(), true);
      }
      // Column 0 becomes current without touching the selection (NoUpdate).
      selection()->setCurrentIndex(model().index(i.row(), 0), QItemSelectionModel::NoUpdate);
      emit contextMenuRequested(v->viewport()->mapToGlobal(pos));
    });
  }
  // Inside a package the model gets an empty path for every row.
  model().setPathOf([this](int row) { return store_->isPackage() ? std::string() : fullPath(row); });
  const library::SettingsStore& s = library::settingsStore();
  model().setHeaderTexts({s.loadString(strid::kColumnBlockName), s.loadString(strid::kColumnFileName), s.loadString(strid::kColumnSize), s.loadString(strid::kColumnModified),
                          s.loadString(strid::kColumnComments)});
  preview::ThumbnailWorker::Callbacks cb;
  cb.rowPainted = [this](const preview::ThumbnailRow& r) {
    QMetaObject::invokeMethod(this, [this, r] {
      // applyThumbnail refuses a row whose run is no longer the model's current one.
      if (!model().applyThumbnail(r.run, r.row, r.picture)) return;  // a stale run
      // Focus is taken only while still in thumbnail style 0.
      if (r.takesFocus && style_ == 0) currentView()->setFocus();
    }, Qt::QueuedConnection);
  };
  cb.status = [this](const preview::ThumbnailStatus& st) {
    QMetaObject::invokeMethod(this, [this, st] {
      // Only the current run may write the status bar.
      if (st.run != model().currentRun()) return;
      // Progress texts are dropped outside thumbnail style, while other kinds still show.
      if (st.kind == preview::StatusKind::Progress && style_ != 0) return;
      emit statusText(qs(st.text));
    }, Qt::QueuedConnection);
  };
  // Created last, after the callbacks that capture `this` are set up.
  worker_ = std::make_unique<preview::ThumbnailWorker>(std::move(cb));
}

CItemsListView::~CItemsListView() {
  // Waiting here keeps the worker from running on while the list's members are destroyed.
  if (worker_) worker_->stopAndWait();
}

bool CItemsListView::thumbnailsRunning() const {
  return worker_ && worker_->isRunning();
}

void CItemsListView::stopThumbnails() {
  if (worker_) worker_->stopAndWait();
  // Whatever the stopped run still had queued is stale from here on.
  model().endRun();
}

void CItemsListView::escapeThumbnails() {
  if (worker_) worker_->escape();
}

QSize CItemsListView::thumbnailSize() const {
  const auto size = library::settingsStore().thumbnailSize();
  return QSize(size.width, size.height);
}

QImage CItemsListView::placeholderImage() const {
  const QSize size = thumbnailSize();
  // A missing or empty thumbnail size from the settings falls back to 180 by 150.
  QImage image(size.isValid() && !size.isEmpty() ? size : QSize(180, 150), QImage::Format_RGB32);
  const std::uint32_t bk = library::settingsStore().thumbnailBackground();
  // The background is read with red in the low byte, green next and blue above it. For example,
  // 0x00FF8000 gives red 0, green 128, blue 255.
  image.fill(QColor(bk & 0xFF, (bk >> 8) & 0xFF, (bk >> 16) & 0xFF));
  QPainter p(&image);
  p.setPen(QColor(0, 0, 255));
  // A one-pixel blue frame on the outermost pixels marks a row that has no thumbnail yet.
  p.drawRect(0, 0, image.width() - 1, image.height() - 1);
  return image;
}

void CItemsListView::showFolder(const std::string& fileSystemPath) {
  // Stopping before the clear keeps a late thumbnail from landing on rows of the old folder.
  stopThumbnails();
  model().clear();
  folder_ = fileSystemPath;
  // The store is replaced even for an empty path, so `store_` never keeps the previous folder's
  // store.
  store_ = library::openItemStore(folder_);
  emit statusText(qs(library::settingsStore().loadString(strid::kShowing)));
  // No folder: the status ends on Ready, with an empty list.
  if (folder_.empty()) {
    emit statusText(qs(library::settingsStore().loadString(strid::kReady)));
    return;
  }
  std::vector<dwg::DrawingItem> items = store_->list({filter_, library::settingsStore().optionBits()}, os::prompter());
  // Set for an empty folder too: rows added later (a paste, a new block) are renamed in place.
  model().setEditable(filter_ == 1 && (folderCaps_ & kEditCapabilities) != 0);
  if (items.empty()) {
    emit statusText(qs(library::settingsStore().loadString(strid::kReady)));
    return;
  }
  QStyle* st = style();
  const QIcon drawingIcon = st->standardIcon(QStyle::SP_FileIcon);
  model().setItems(std::move(items), drawingIcon, filter_ == 0, placeholderImage());
  // Columns are fitted only in details style (1), and thumbnails are painted only in style 0.
  if (style_ == 1) fitColumns();
  applyCut();
  if (style_ == 0) startThumbnails();
  // The pending names are used once; later fills keep whatever the user selects.
  if (reselectPending_) {
    reselectPending_ = false;
    selectNames(library::splitSelectedNames(reselect_));
    currentView()->setFocus();
  }
  selectionChanged();
}

// Nothing is started for an empty list or when no worker exists.
void CItemsListView::startThumbnails() {
  if (!worker_ || model().rowCount() == 0) return;
  preview::ThumbnailJob job;
  job.items = model().items();
  std::vector<std::uint16_t> sequences;
  sequences.reserve(job.items.size());
  // The sequences are taken from the copy before the job is moved into the worker.
  for (const auto& it : job.items) sequences.push_back(it.sequence);
  job.folder = folder_;
  const QSize size = thumbnailSize();
  job.style.width = size.width();
  job.style.height = size.height();
  job.style.background = library::settingsStore().thumbnailBackground();
  job.options = library::settingsStore().optionBits();
  job.packagePassword = pkg::sharedPassword();
  // The lambda asks the settings store each time, so texts follow the language in use when the
  // worker calls it.
  job.loadString = [](int id) { return library::settingsStore().loadString(id); };
  // The worker stops the previous run before it starts; the model takes only the new one.
  worker_->stopAndWait();
  const std::uint64_t run = worker_->start(std::move(job));
  // The run number from start() is handed to the model, so only this run's thumbnails are
  // accepted.
  model().beginRun(run, std::move(sequences));
}

void CItemsListView::addFiles(const std::vector<std::string>& fileNames) {
  // Nothing is added without a folder or inside a package.
  if (folder_.empty() || store_->isPackage()) return;
  stopThumbnails();
  // A name that is already shown is removed first, so it comes back as one fresh row rather than
  // twice.
  removeFiles(fileNames);
  const bool showHidden = (library::settingsStore().optionBits() & library::settings::option::kShowHidden) != 0;
  // New rows are appended from here, which makes them easy to select below.
  const int first = model().rowCount();
  for (const std::string& name : fileNames) {
    // Dot-files are skipped unless the show-hidden option bit is set.
    if (name.empty() || (name[0] == '.' && !showHidden)) continue;
    const fs::path path = fs::path(folder_) / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    std::string ext = path.extension().string();
    // The extension is lowercased, so ".DWG" passes the drawings-only filter too.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (filter_ == 1 && ext != ".dwg") continue;
    dwg::DrawingItem item;
    // A file whose record cannot be read gets no row.
    if (!dwg::refreshRecord(item, path)) continue;
    model().appendItem(std::move(item), style()->standardIcon(QStyle::SP_FileIcon), placeholderImage());
  }
  if (model().rowCount() > first) {
    selection()->clearSelection();
    // Only the new rows are selected. For example, with 5 rows and two files added, rows 5 and 6
    // are selected and 5 is current.
    for (int r = first; r < model().rowCount(); ++r) selectRow(r, true);
    selection()->setCurrentIndex(model().index(first, 0), QItemSelectionModel::NoUpdate);
    currentView()->scrollTo(model().index(first, 0));
  }
  if (style_ == 1) fitColumns();
  applyCut();
  // Thumbnails restart over every row, because the run stopped above.
  if (style_ == 0) startThumbnails();
  selectionChanged();
}

void CItemsListView::removeFiles(const std::vector<std::string>& fileNames) {
  const std::set<std::string> names(fileNames.begin(), fileNames.end());
  // The walk goes from the last row back, so removing a row does not shift rows yet to be checked.
  // The match is on file name, not block name.
  for (int r = model().rowCount() - 1; r >= 0; --r)
    if (names.count(model().row(r).item.fileName)) model().removeRowAt(r);
  selectionChanged();
}

void CItemsListView::setDropsAccepted(bool on) {
  detailsView()->viewport()->setAcceptDrops(on);
  iconView()->viewport()->setAcceptDrops(on);
}

void CItemsListView::setCutPaths(const std::vector<fs::path>& paths) {
  // The set replaces the previous one. applyCut compares each row's full path as an fs::path.
  cutPaths_ = std::set<fs::path>(paths.begin(), paths.end());
  applyCut();
}

void CItemsListView::applyCut() {
  for (int r = 0; r < model().rowCount(); ++r) model().setCut(r, cutPaths_.count(fs::path(fullPath(r))) != 0);
}

void CItemsListView::setReselectNames(const std::string& names) {
  reselect_ = names;
  reselectPending_ = true;
}

std::string CItemsListView::selectedNames() const {
  // Before the first fill has rows, the names handed in come back unchanged, so a close at that
  // point keeps them.
  if (reselectPending_ && model().rowCount() == 0) return reselect_;
  std::vector<std::string> names;
  for (int r : selectedRows()) names.push_back(model().row(r).cells[0]);
  return library::joinSelectedNames(names);
}

void CItemsListView::selectNames(const std::vector<std::string>& names) {
  selection()->clearSelection();
  int first = -1;
  for (int r = 0; r < model().rowCount(); ++r) {
    for (const auto& n : names) {
      // A row joins the selection when its block name matches any listed name. The break keeps a
      // duplicate name from selecting it twice.
      if (model().row(r).cells[0] == n) {
        selectRow(r, true);
        if (first < 0) first = r;
        break;
      }
    }
  }
  if (first >= 0) {
    selection()->setCurrentIndex(model().index(first, 0), QItemSelectionModel::NoUpdate);
    // The first match becomes current. The view is scrolled only when that match is not row 0.
    if (first > 0) currentView()->scrollTo(model().index(first, 0));
  }
  // Focus moves to the list even when nothing matched.
  setFocus();
}

void CItemsListView::setViewStyle(std::uint32_t style) {
  // Styles 0 to 3 are kept, and anything higher becomes details (1). For example, 7 gives 1.
  style_ = style > 3 ? 1 : style;
  setMode(style_, thumbnailSize());
  // Leaving style 0 stops thumbnails; nothing here starts them again.
  if (style_ != 0) stopThumbnails();
}

std::string CItemsListView::fullPath(int row) const {
  // An out-of-range row gives an empty path. The store builds the path, including package entry
  // paths.
  if (row < 0 || row >= model().rowCount()) return {};
  return store_->pathOf(model().row(row).item.fileName);
}

void CItemsListView::selectionChanged() {
  const auto rows = selectedRows();
  std::string release, name;
  // Release and name are reported only for exactly one selected row; otherwise both stay empty.
  if (rows.size() == 1) {
    const dwg::DrawingItem& it = model().row(rows.front()).item;
    release = std::string(dwg::releaseName(it.version));
    name = model().row(rows.front()).cells[0];
  }
  emit statusText(qs(library::selectionStatus(static_cast<std::size_t>(model().rowCount()), rows.size(), release, name)));
}

bool CItemsListView::editBoxOpen() const {
  const QWidget* focus = QApplication::focusWidget();
  // The row's edit box is a descendant of the current view, while the view itself having focus
  // means no box is open.
  return focus && focus != currentView() && currentView()->isAncestorOf(focus);
}

void CItemsListView::reopenEdit(int row) {
  // A second F2 or refusal while the box is open would otherwise start another edit.
  if (editBoxOpen()) return;  // F2 again while the name is edited
  const QModelIndex i = model().index(row, 0);
  currentView()->setCurrentIndex(i);
  currentView()->edit(i);
}

bool CItemsListView::focusInside() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus));
}

bool CItemsListView::folderEditable() {
  // Any one bit of kEditCapabilities is enough.
  if (folderCaps_ & kEditCapabilities) return true;
  // Made now, in the language in use.
  const library::Refusal why = refusal_ == library::Refusal::None ? library::Refusal::NotHere : refusal_;
  emit statusText(qs(library::refusalText(why, folderName_.empty() ? folder_ : folderName_)));
  return false;
}

void CItemsListView::renameSelected() {
  // The folder comes first: in a folder that refuses, choosing a row would not help.
  if (model().rowCount() > 0 && !folderEditable()) return;
  if (model().rowCount() > 0 && filter_ == 0) {
    emit statusText(qs(library::renameNeedsDrawingFilterText()));
    return;
  }
  const auto rows = selectedRows();
  if (rows.empty()) {
    library::showMessage(strid::kRenameNone, os::Icon::Information);
    return;
  }
  if (rows.size() > 1) {
    library::showMessage(strid::kRenameSeveral, os::Icon::Information);
    return;
  }
  reopenEdit(rows.front());
}

bool CItemsListView::finishRename(int row, const std::string& name) {
  if (row < 0 || row >= model().rowCount()) return false;
  // A refused name shows a warning and reopens the edit on the same row, keeping the user's text
  // in reach.
  switch (library::checkBlockName(name)) {
    case library::BlockNameCheck::ForbiddenCharacter:
      library::showMessage(strid::kBadCharacters, os::Icon::Warning, os::Buttons::Ok, blockWord());
      reopenEdit(row);
      return false;
    case library::BlockNameCheck::Empty:
      library::showMessage(strid::kMustEnter, os::Icon::Warning, os::Buttons::Ok, blockWord());
      reopenEdit(row);
      return false;
    case library::BlockNameCheck::Ok: break;
  }
  // The model and status change only after the store has renamed the block. A failure reports an
  // internal error with this source line.
  if (!store_->renameBlock(model().row(row).item, name)) {
    library::internalError(__LINE__, kSourceName);
    reopenEdit(row);
    return false;
  }
  model().setBlockName(row, name);
  selectionChanged();
  // Emitted after selectionChanged so this text, not the selection summary, stays in the status
  // bar.
  if (!dwg::dxfFileNameFor(model().row(row).item.fileName, name).empty()) emit statusText(qs(library::dxfRenamedText(model().row(row).item.fileName)));
  return true;
}

void CItemsListView::deleteSelected() {
  const auto rows = selectedRows();
  if (rows.empty()) {
    library::showMessage(strid::kDeleteNone, os::Icon::Information);
    return;
  }
  std::vector<std::string> names;
  for (int r : rows) names.push_back(model().row(r).cells[0]);
  // Any answer but Yes cancels before anything is stopped or removed.
  if (library::showMessage(strid::kDeleteQuestion, os::Icon::Question, os::Buttons::YesNo, library::deleteNameList(names)) !=
      os::Answer::Yes)
    return;
  stopThumbnails();
  // From the last selected row back, so with rows in ascending order each removal leaves the rows
  // still to come in place. A row whose store removal fails stays.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    if (store_->remove(model().row(*r).item)) model().removeRowAt(*r);
  }
  selectionChanged();
}

void CItemsListView::selectAllRows() { currentView()->selectAll(); }

void CItemsListView::invertSelection() {
  const int n = model().rowCount();
  // An empty list returns here, since index(n - 1, …) would otherwise be invalid.
  if (n == 0) return;
  // One toggle over the rectangle of all rows and columns inverts every cell at once.
  selection()->select(QItemSelection(model().index(0, 0), model().index(n - 1, ItemListModel::kColumns - 1)),
                      QItemSelectionModel::Toggle);
}

void CItemsListView::showProperties() {
  auto rows = selectedRows();
  // Without a selection the current row is used. A current index of -1 is caught by the range
  // check below.
  int row = rows.empty() ? selection()->currentIndex().row() : rows.front();
  if (row < 0 || row >= model().rowCount()) return;
  ItemPropertiesDialog dialog(model().row(row).item, fullPath(row), store_->isPackage(), this);
  dialog.exec();
}

void CItemsListView::showDesignSummary() {
  auto rows = selectedRows();
  if (rows.empty()) return;
  dwg::DrawingSummary summary;
  // Only the first selected row is shown, and nothing opens when its summary cannot be loaded.
  if (!DesignSummaryDialog::loadSummary(fullPath(rows.front()), summary)) return;
  DesignSummaryDialog dialog(summary, QString::fromStdString(library::settingsStore().loadString(strid::kDesignSummaryTitle)), this);
  dialog.exec();
}

void CItemsListView::clearSummary() {
  const auto rows = selectedRows();
  if (rows.empty() || !folderEditable()) return;
  // Only No cancels here.
  if (library::showMessage(strid::kClearQuestion, os::Icon::Question, os::Buttons::YesNo) == os::Answer::No) return;
  for (int r : rows) store_->clearSummary(model().row(r).item);
}

void CItemsListView::handOver(int commandId) {
  // No host, or any command other than the three hand-over ids, does nothing.
  if (!requests_ || (commandId != library::cmd::kInsert && commandId != library::cmd::kInsertReplace && commandId != library::cmd::kReplaceByName)) return;
  stopThumbnails();
  // A nonzero pending request means this call is the host coming back, so it is cleared rather
  // than sent again.
  if (requests_->pendingRequest() != 0) {
    // The host finished its half and came back: the hand-over is over.
    requests_->setPendingRequest(0);
    return;
  }
  const auto rows = selectedRows();
  if (rows.size() != 1) return;
  const int row = rows.front();
  // The store gives a file the host can open. For a package row this can be an extracted copy,
  // flagged `extracted`.
  const auto file = store_->fileForHost(model().row(row).item, requests_->extractionFolder(), os::prompter());
  if (!file) {
    library::internalError(__LINE__, kSourceName);
    return;
  }
  dwg::DrawingFileReader reader;
  // Only the version and the DXF flag are read, and the reader is closed before deciding.
  const std::int16_t version = reader.open(fs::path(file->path));
  const bool dxf = reader.isDxf();
  reader.close();
  // What the host's reader accepts decides: its newest release, and DXF parts of any.
  const blockops::InsertableRelease limit = blockops::insertableRelease();
  if (!blockops::hostCanRead(version, dxf, limit)) {
    library::showMessage(strid::kUnknownDrawing, os::Icon::Warning, os::Buttons::Ok, limit.name);
    // An extracted copy the host cannot read is deleted at once; a failed delete is ignored.
    if (file->extracted) {
      std::error_code ec;
      fs::remove(fs::path(file->path), ec);
    }
    return;
  }
  // Set before sending, so a host that answers at once already finds the request pending.
  requests_->setPendingRequest(static_cast<std::uint32_t>(commandId));
  // A request that never reached the host must not wait for a return that will not come.
  if (!requests_->send(commandId, file->path)) requests_->setPendingRequest(0);
}

QStringList CItemsListView::droppable(const QDropEvent& event) const {
  QStringList paths;
  // Rows dragged within the list stay where they are.
  if (event.source() == detailsView() || event.source() == iconView()) return paths;
  if (folder_.empty() || store_->isPackage() || !(folderCaps_ & library::cap::kPaste)) return paths;
  if (event.mimeData()->hasFormat(ItemListModel::kRowsMime)) return paths;
  for (const QUrl& url : event.mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

bool CItemsListView::eventFilter(QObject* watched, QEvent* event) {
  // Files from other applications: moved into the shown folder, copied with Ctrl.
  if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) &&
      watched == currentView()->viewport()) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList paths = droppable(*drop);
    if (paths.isEmpty()) {
      // An empty list is ignored and consumed, so the view's own drop handling never sees it.
      drop->ignore();
      return true;
    }
    // Ctrl makes a copy; anything else moves, which is why filesDropped gets `!copy`.
    const bool copy = drop->modifiers() & Qt::ControlModifier;
    drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    drop->accept();
    // The paths are emitted only on the final Drop, not while dragging.
    if (event->type() == QEvent::Drop) emit filesDropped(paths, !copy);
    return true;
  }
  // Cut, copy and paste of rows are the window's commands, not the view's copy of a cell.
  if (event->type() == QEvent::ShortcutOverride && watched == currentView()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
      // Ignoring the override lets the window's shortcuts fire instead of the view handling the
      // key as a cell copy.
      event->ignore();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Esc is taken only while thumbnails run; otherwise it goes on to the view.
    if (key->key() == Qt::Key_Escape && thumbnailsRunning()) {
      escapeThumbnails();
      return true;
    }
    // The edit box of a row lets its Enter go on to the view once it has taken the name:
    // that Enter ends the edit and nothing more.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched == currentView()) {
      // Enter on the view inserts only when no edit box is open. Either way it is consumed.
      if (!editBoxOpen()) emit commandRequested(library::cmd::kInsert);
      return true;
    }
    if (key->key() == Qt::Key_F2) {
      // F2 while a name is edited is swallowed rather than starting another rename.
      if (!editBoxOpen()) renameSelected();
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip) {
    // The summary is read only when the user hovers over a row.
    auto* view = currentView();
    if (watched == view->viewport()) {
      const QModelIndex i = view->indexAt(static_cast<QHelpEvent*>(event)->pos());
      // Package rows get no summary tip. The event still goes on to the base, which shows the text
      // set here.
      if (i.isValid() && !store_->isPackage()) {
        setToolTip(qs(ItemPropertiesDialog::summaryTip(fs::path(fullPath(i.row())))));
        view->setToolTip(toolTip());
      }
    }
  }
  return CSortListView::eventFilter(watched, event);
}
