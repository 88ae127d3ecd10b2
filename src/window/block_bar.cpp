#include "window/block_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <system_error>

#include "blockops/write_block_to_file.h"
#include "cad/acdb.h"
#include "library/clipboard_files.h"
#include "library/item_store.h"
#include "library/menu_layout.h"
#include "library/settings_keys.h"
#include "library/settings_store.h"
#include "packages/temp_block_folder.h"
#include "resources/string_ids.h"
#include "window/block_bar_list.h"
#include "window/block_bar_previews.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"

namespace fs = std::filesystem;
namespace keys = library::settings::blockbar;

namespace {

// The menu text of the copy command (57634).
constexpr int kCopyMenuText = 2115;

QString text(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

// The text of a bar command in its menu: the tooltip of its prompt.
QString commandText(int id) {
  if (id == CBlockBar::kCopy) return text(kCopyMenuText);
  const auto prompt = library::splitPrompt(library::settingsStore().loadString(id));
  return QString::fromStdString(prompt.tooltip.empty() ? prompt.status : prompt.tooltip).trimmed();
}

// Image/BkColor is 0x00BBGGRR.
QRgb backgroundColour() {
  const std::uint32_t bk = library::settingsStore().thumbnailBackground();
  return qRgb(bk & 0xFF, (bk >> 8) & 0xFF, (bk >> 16) & 0xFF);
}

int previewScale() {
  const int scale = library::settingsStore().blockBarInt(keys::kPreviewScale.name);
  return scale == 1 || scale == 4 ? scale : 2;
}

bool showAnonymous() { return library::settingsStore().blockBarInt(keys::kShowAnony.name) == 1; }

}  // namespace

CBlockBar::CBlockBar(QWidget* parent) : QDockWidget(parent) {
  setObjectName("BlockBar");  // names the bar in the saved layout
  retranslate();
  // The menu command that would show it again stays disabled: the bar cannot be closed.
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  list_ = new CBlockBarList(this);
  setWidget(list_);
  worker_ = std::make_unique<blockbar::BlockPreviewWorker>([this](const blockbar::PaintedPreview& p) {
    QMetaObject::invokeMethod(
        this, [this, run = p.run, index = p.index, picture = p.picture] { applyPainted(run, index, picture); },
        Qt::QueuedConnection);
  });
  rebuildPlaceholder();
  list_->setDragData([this]() -> QMimeData* {
    const auto files = writeSelected();
    return files.empty() ? nullptr : mimeForFiles(files);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { insertBlock(list_->row(item)); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    makeContextMenu()->exec(list_->viewport()->mapToGlobal(at));
  });
}

void CBlockBar::followList(CItemsListView& list) {
  // The selection settles first: a drag across rows reads one drawing, not every one.
  constexpr int kSettleMs = 150;
  follow_ = new QTimer(this);
  follow_->setSingleShot(true);
  follow_->setInterval(kSettleMs);
  connect(follow_, &QTimer::timeout, this, [this, &list] { showChosenDrawing(list); });
  connect(list.selection(), &QItemSelectionModel::selectionChanged, follow_, qOverload<>(&QTimer::start));
}

void CBlockBar::showChosenDrawing(CItemsListView& list) {
  const std::vector<int> rows = list.selectedRows();
  if (rows.size() != 1) return;
  const dwg::DrawingItem& item = list.model().row(rows.front()).item;
  const std::string shown = list.fullPath(rows.front());
  if (shown == chosen_ && !listing_.path.empty()) return;
  chosen_ = shown;
  if (!extracted_) extracted_ = std::make_unique<TempBlockFolder>(fs::path(temp_.path().toStdString()));
  const auto store = library::openItemStore(list.folder());
  const auto file = store->fileForHost(item, *extracted_, os::prompter());
  ListBlocksOfDrawing(file ? file->path : std::string());
}

void CBlockBar::retranslate() { setWindowTitle(text(strid::kBlockBarTitle)); }

CBlockBar::~CBlockBar() {
  // The worker reads the shown database: it ends before the database goes.
  worker_->stopAndWait();
}

QSize CBlockBar::previewSize() const {
  const auto size = library::settingsStore().thumbnailSize();
  const int scale = previewScale();
  return QSize(std::max(1, size.width / scale), std::max(1, size.height / scale));
}

void CBlockBar::rebuildPlaceholder() {
  placeholder_ = QImage(previewSize(), QImage::Format_RGB32);
  placeholder_.fill(backgroundColour());
  QPainter p(&placeholder_);
  p.setPen(QColor(0, 0, 255));
  p.drawRect(0, 0, placeholder_.width() - 1, placeholder_.height() - 1);
}

void CBlockBar::ListBlocksOfDrawing(const std::string& drawing) {
  // A refresh passes the path held now, which the listing is about to replace.
  const std::string path = drawing;
  // Stop the previous run first: only then may its database go.
  worker_->stopAndWait();
  run_ = 0;
  list_->clear();
  pictures_.clear();
  // Files written for the previous drawing stay: the clipboard or a drop may still name them.
  ++listings_;
  listing_ = blockops::BlockListing{};
  listing_ = blockops::ListBlocksOfDrawing(path, showAnonymous());

  const QSize size = previewSize();
  // BlockBar/Thumbnails 1 shows the names in a list with the drawing icon; the previews are
  // painted all the same, ready for the picture view.
  details_ = library::settingsStore().blockBarInt(keys::kThumbnails.name) == 1;
  QIcon icon;
  if (details_) {
    list_->setViewMode(QListView::ListMode);
    list_->setIconSize(QSize(16, 16));
    list_->setGridSize(QSize());
    icon = style()->standardIcon(QStyle::SP_FileIcon);
  } else {
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(size);
    // Room for a name of some twenty characters under a small preview.
    const int textWidth = list_->fontMetrics().averageCharWidth() * 16;
    list_->setGridSize(QSize(std::max(size.width(), textWidth) + 16, size.height() + 2 * list_->fontMetrics().height() + 8));
    icon = QIcon(QPixmap::fromImage(placeholder_));
  }
  // A view mode with static items switches dragging off as a side effect; blocks are dragged out.
  list_->setDragEnabled(true);
  for (const std::string& name : listing_.names) {
    auto* item = new QListWidgetItem(icon, QString::fromStdString(name), list_);
    item->setToolTip(item->text());
    pictures_.push_back(placeholder_);
  }
  if (!listing_.database || listing_.names.empty()) return;
  blockbar::PreviewJob job;
  job.database = listing_.database.get();
  job.names = listing_.names;
  job.width = size.width();
  job.height = size.height();
  job.background = backgroundColour();
  run_ = worker_->start(std::move(job));
}

void CBlockBar::applyPainted(std::uint64_t run, int index, const QImage& picture) {
  // A picture of an earlier listing is dropped.
  if (run != run_ || index < 0 || index >= list_->count() || static_cast<std::size_t>(index) >= pictures_.size()) return;
  pictures_[static_cast<std::size_t>(index)] = picture;
  if (!details_) list_->item(index)->setIcon(QIcon(QPixmap::fromImage(picture)));
}

QImage CBlockBar::picture(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= pictures_.size()) return {};
  return pictures_[static_cast<std::size_t>(index)];
}

bool CBlockBar::previewsRunning() const { return worker_->isRunning(); }

void CBlockBar::finishPreviews() {
  worker_->wait();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

std::optional<fs::path> CBlockBar::writtenFolder() {
  if (!temp_.isValid()) return std::nullopt;
  // One folder per listing, so that blocks of the same name in two drawings never meet.
  const fs::path folder = fs::path(temp_.path().toStdString()) / ("blocks-" + std::to_string(listings_));
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return std::nullopt;
  return folder;
}

std::vector<fs::path> CBlockBar::writeSelected() {
  std::vector<fs::path> files;
  const auto folder = writtenFolder();
  for (int row : list_->selectedRows()) {
    std::optional<fs::path> file;
    if (folder && static_cast<std::size_t>(row) < listing_.names.size())
      file = blockops::WriteBlockToFile(listing_.path, listing_.names[static_cast<std::size_t>(row)], *folder);
    if (file) files.push_back(*file);
    else list_->item(row)->setSelected(false);
  }
  return files;
}

void CBlockBar::insertBlock(int index) {
  if (!requests_ || requests_->pendingRequest() != 0) return;
  if (index < 0 || static_cast<std::size_t>(index) >= listing_.names.size()) return;
  // The file outlives the window, which the hand-over may close.
  TempBlockFolder& folder = requests_->extractionFolder();
  const auto where = folder.ensure();
  if (!where) return;
  const auto file = blockops::WriteBlockToFile(listing_.path, listing_.names[static_cast<std::size_t>(index)], *where);
  if (!file) return;
  folder.track(*file);
  requests_->setPendingRequest(library::cmd::kInsert);
  // A request that never reached the host must not wait for a return that will not come.
  if (!requests_->send(library::cmd::kInsert, file->string())) requests_->setPendingRequest(0);
}

QMimeData* CBlockBar::mimeForFiles(const std::vector<fs::path>& files) const {
  auto* data = new QMimeData;
  for (const auto& [mime, bytes] : library::clipboardFormatsFor(files, false))
    data->setData(QString::fromStdString(mime), QByteArray::fromStdString(bytes));
  return data;
}

void CBlockBar::copySelected() {
  const auto files = writeSelected();
  if (files.empty()) return;
  QApplication::clipboard()->setMimeData(mimeForFiles(files));
}

bool CBlockBar::commandEnabled(int id) const {
  const std::size_t selected = list_->selectedRows().size();
  switch (id) {
    case kSaveAs: return selected == 1;
    case kExportToFolder:
    case kCopy: return selected > 0;
    case kShowAnonymous:
    case kScaleOne:
    case kScaleHalf:
    case kScaleQuarter: return true;
    default: return false;
  }
}

void CBlockBar::runCommand(int id) {
  if (!commandEnabled(id)) return;
  switch (id) {
    case kSaveAs: saveSelectedAs(); break;
    case kExportToFolder: exportSelected(); break;
    case kCopy: copySelected(); break;
    case kShowAnonymous: toggleAnonymous(); break;
    case kScaleOne: setPreviewScale(1); break;
    case kScaleHalf: setPreviewScale(2); break;
    case kScaleQuarter: setPreviewScale(4); break;
    default: break;
  }
}

std::unique_ptr<QMenu> CBlockBar::makeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const auto add = [&](int id, bool checkable = false, bool checked = false) {
    QAction* a = menu->addAction(commandText(id));
    a->setData(id);
    a->setEnabled(commandEnabled(id));
    a->setCheckable(checkable);
    a->setChecked(checked);
    // Posted: the menu is gone before the command runs.
    connect(a, &QAction::triggered, this, [this, id] { QMetaObject::invokeMethod(this, [this, id] { runCommand(id); }, Qt::QueuedConnection); });
  };
  add(kSaveAs);
  add(kExportToFolder);
  add(kCopy);
  menu->addSeparator();
  add(kShowAnonymous, true, showAnonymous());
  menu->addSeparator();
  const int scale = previewScale();
  add(kScaleOne, true, scale == 1);
  add(kScaleHalf, true, scale == 2);
  add(kScaleQuarter, true, scale == 4);
  return menu;
}

void CBlockBar::toggleAnonymous() {
  library::settingsStore().setBlockBarInt(keys::kShowAnony.name, showAnonymous() ? 0 : 1);
  refresh();
}

void CBlockBar::setPreviewScale(int scale) {
  library::settingsStore().setBlockBarInt(keys::kPreviewScale.name, scale);
  rebuildPlaceholder();
  refresh();
}
