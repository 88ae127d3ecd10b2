/*
 * Backs the item list's views with one Row per DrawingItem. setItems and appendItem build each
 * row's icon, placeholder picture and ready-made column texts, and data() serves them by role, so
 * views never format anything. Thumbnails arrive through runs: beginRun stores a run id and a
 * snapshot of sequence numbers, and applyThumbnail maps a job row through that snapshot to
 * whichever row holds the sequence now. setItems and clear set the run to 0, so results still in
 * flight are dropped. A language subscription rebuilds the headers and date texts, and drags get
 * their file paths from the pathOf_ callback.
 */
#include "window/item_list_model.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <set>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>

#include "drawing/drawing_folder.h"
#include "library/item_list_texts.h"
#include "resources/string_ids.h"
#include "window/qt_text.h"

namespace {


// Matches on the text after the last dot, case-insensitively: "Part.DWG" is a drawing, while
// "a.dwg.bak" and a name with no dot are not.
bool isDrawingName(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "dwg";
}

QIcon iconForExtension(const std::string& name) {
  // The platform's icon for the file's type, found by name alone: the file may be in a
  // package, or gone.
  static QFileIconProvider provider;
  QIcon icon = provider.icon(QFileInfo(qs(name)));
  return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

// A cut row's picture: washed out, as a disabled one.
QPixmap ghosted(QPixmap picture) {
  if (picture.isNull()) return picture;
  QPainter p(&picture);
  // A white wash at alpha 150 of 255 lightens the picture while leaving it recognisable.
  p.fillRect(picture.rect(), QColor(255, 255, 255, 150));
  return picture;
}

}  // namespace

ItemListModel::ItemListModel(QObject* parent)
    : QAbstractTableModel(parent), language_(res::currentLanguage().subscribe([this] { retranslate(); })) {
  retranslate();
}

void ItemListModel::retranslate() {
  static constexpr int kHeaderIds[kColumns] = {strid::kColumnBlockName, strid::kColumnFileName, strid::kColumnSize,
                                               strid::kColumnModified, strid::kColumnComments};
  for (int c = 0; c < kColumns; ++c) headers_[static_cast<std::size_t>(c)] = res::loadString(kHeaderIds[c]);
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
  // Only the date cells depend on the language here; the other cells keep their texts.
  if (rows_.empty()) return;
  for (Row& row : rows_) row.cells[kDateColumn] = library::timeText(row.item.modifiedTime);
  emit dataChanged(index(0, kDateColumn), index(rowCount() - 1, kDateColumn));
}

void ItemListModel::setItems(std::vector<dwg::DrawingItem> items, const QIcon& drawingIcon,
                             bool iconsByExtension, const QImage& placeholder) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(items.size());
  for (auto& it : items) {
    Row r;
    r.item = std::move(it);
    // With iconsByExtension off, every row gets drawingIcon. With it on, only .dwg names do, and
    // every other file gets the platform's icon for its type.
    r.smallIcon = (!iconsByExtension || isDrawingName(r.item.fileName)) ? drawingIcon
                                                                        : iconForExtension(r.item.fileName);
    r.thumbnail = placeholder;
    rows_.push_back(std::move(r));
    Row& back = rows_.back();
    back.cells = {back.item.blockName, back.item.fileName, library::sizeText(back.item.fileSize),
                  library::timeText(back.item.modifiedTime), std::string()};
  }
  // Pictures of an earlier run were taken against the old rows; with the run set to 0,
  // applyThumbnail rejects them.
  run_ = 0;
  endResetModel();
}

void ItemListModel::clear() {
  beginResetModel();
  rows_.clear();
  run_ = 0;
  endResetModel();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  const int c = index.column();
  switch (role) {
    case Qt::DisplayRole:
    // Edit and display share the cell text, so an in-place edit starts from the shown block name.
    case Qt::EditRole: return qs(r.cells[static_cast<std::size_t>(c)]);
    case Qt::DecorationRole:
      if (c != 0) return {};
      // Decoration appears only in column 0. A cut row is ghosted in both modes: its thumbnail in
      // thumbnail mode, otherwise its small icon drawn at 16 by 16 pixels.
      if (r.cut) return ghosted(thumbnails_ ? QPixmap::fromImage(r.thumbnail) : r.smallIcon.pixmap(16, 16));
      if (thumbnails_) return QPixmap::fromImage(r.thumbnail);
      return r.smallIcon;
    case Qt::ForegroundRole:
      if (r.cut) return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
      return {};
    case Qt::TextAlignmentRole:
      return c == kSizeColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case kSequenceRole: return r.item.sequence;
    case kThumbnailRole: return r.thumbnail;
    default: return {};
  }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  if (role == Qt::DisplayRole) return qs(headers_[static_cast<std::size_t>(section)]);
  if (role == Qt::TextAlignmentRole && section == kSizeColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // Every cell can start a drag, but only column 0 is editable, and only while editable_ is set.
  if (index.isValid()) f |= Qt::ItemIsDragEnabled;
  if (index.isValid() && index.column() == 0 && editable_) f |= Qt::ItemIsEditable;
  return f;
}

QStringList ItemListModel::mimeTypes() const { return {"text/uri-list", kRowsMime}; }

QMimeData* ItemListModel::mimeData(const QModelIndexList& indexes) const {
  // A selection yields one index per column, so the set collapses them to one entry per row; for
  // example five indexes of row 3 give one URL.
  std::set<int> rows;
  for (const QModelIndex& i : indexes)
    if (i.isValid()) rows.insert(i.row());
  QList<QUrl> urls;
  for (int r : rows) {
    const std::string path = pathOf_ ? pathOf_(r) : std::string();
    if (!path.empty()) urls << QUrl::fromLocalFile(qs(path));
  }
  // With no path set, or none found for any row, no mime data is returned and no drag starts.
  if (urls.isEmpty()) return nullptr;
  auto* mime = new QMimeData();
  mime->setUrls(urls);
  // The marker carries no data; its presence alone tells the tree that the drag came from list
  // rows.
  mime->setData(kRowsMime, QByteArray());
  return mime;
}

std::vector<dwg::DrawingItem> ItemListModel::items() const {
  std::vector<dwg::DrawingItem> out;
  out.reserve(rows_.size());
  for (const auto& r : rows_) out.push_back(r.item);
  return out;
}

int ItemListModel::rowOfSequence(std::uint16_t sequence) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].item.sequence == sequence) return static_cast<int>(i);
  return -1;
}

void ItemListModel::setHeaderTexts(std::array<std::string, kColumns> texts) {
  headers_ = std::move(texts);
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void ItemListModel::setThumbnailMode(bool on) {
  if (thumbnails_ == on) return;
  thumbnails_ = on;
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void ItemListModel::setBlockName(int r, const std::string& name) {
  if (r < 0 || r >= rowCount()) return;
  dwg::DrawingItem& item = rows_[static_cast<std::size_t>(r)].item;
  item.setBlockName(name);
  // A DXF part's block name is its file name: the store renamed the file to match.
  if (std::string file = dwg::dxfFileNameFor(item.fileName, name); !file.empty()) item.fileName = std::move(file);
  updateRow(r);
}

void ItemListModel::updateRow(int r) {
  if (r < 0 || r >= rowCount()) return;
  Row& row = rows_[static_cast<std::size_t>(r)];
  row.cells = {row.item.blockName, row.item.fileName, library::sizeText(row.item.fileSize),
               library::timeText(row.item.modifiedTime), std::string()};
  emit dataChanged(index(r, 0), index(r, kColumns - 1));
}

void ItemListModel::removeRowAt(int r) {
  if (r < 0 || r >= rowCount()) return;
  beginRemoveRows({}, r, r);
  // runSequences_ is left as it is. A later result for the removed row finds no row by its
  // sequence number, and applyThumbnail drops it.
  rows_.erase(rows_.begin() + r);
  endRemoveRows();
}

void ItemListModel::appendItem(dwg::DrawingItem item, const QIcon& drawingIcon, const QImage& placeholder) {
  std::uint16_t next = 0;
  // The new number is one above the highest present, not above the row count, so it cannot repeat
  // the number of an existing row. In an empty list the first row gets 1.
  for (const Row& r : rows_) next = std::max<std::uint16_t>(next, r.item.sequence);
  Row row;
  row.item = std::move(item);
  row.item.sequence = static_cast<std::uint16_t>(next + 1);
  row.smallIcon = drawingIcon;
  row.thumbnail = placeholder;
  row.cells = {row.item.blockName, row.item.fileName, library::sizeText(row.item.fileSize),
               library::timeText(row.item.modifiedTime), std::string()};
  const int at = rowCount();
  beginInsertRows({}, at, at);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void ItemListModel::setCut(int r, bool cut) {
  if (r < 0 || r >= rowCount() || rows_[static_cast<std::size_t>(r)].cut == cut) return;
  rows_[static_cast<std::size_t>(r)].cut = cut;
  emit dataChanged(index(r, 0), index(r, kColumns - 1), {Qt::DecorationRole, Qt::ForegroundRole});
}

void ItemListModel::beginRun(std::uint64_t run, std::vector<std::uint16_t> sequences) {
  run_ = run;
  runSequences_ = std::move(sequences);
}

bool ItemListModel::applyThumbnail(std::uint64_t run, int jobRow, const QImage& picture) {
  // Run 0 means no run, so it is never accepted, even though run_ is 0 after endRun().
  if (run == 0 || run != run_ || jobRow < 0 || static_cast<std::size_t>(jobRow) >= runSequences_.size()) return false;
  const int r = rowOfSequence(runSequences_[static_cast<std::size_t>(jobRow)]);
  // The row may have been removed since the run started; then, or for a null picture, nothing
  // changes.
  if (r < 0 || picture.isNull()) return false;
  rows_[static_cast<std::size_t>(r)].thumbnail = picture;
  const QModelIndex i = index(r, 0);
  emit dataChanged(i, i, {Qt::DecorationRole, kThumbnailRole});
  return true;
}

void ItemListModel::sortRows(int column, library::SortType type, bool ascending) {
  if (column < 0 || column >= kColumns) return;
  emit layoutAboutToBeChanged();
  // Persistent indexes are remembered by the sequence number of their row, so after the sort each
  // can be moved to wherever that row went.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint16_t> seqOfBefore;
  for (const auto& i : before) seqOfBefore.push_back(rows_[static_cast<std::size_t>(i.row())].item.sequence);
  const auto c = static_cast<std::size_t>(column);
  // Time order is used only for the Date type on the date column. Any other column, or another
  // type on that column, compares the shown texts.
  const bool byTime = type == library::SortType::Date && column == kDateColumn;
  std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
    const int v = byTime ? (a.item.modifiedTime < b.item.modifiedTime ? -1 : a.item.modifiedTime > b.item.modifiedTime ? 1 : 0)
                         : library::compareCells(type, a.cells[c], b.cells[c]);
    // stable_sort keeps rows that compare equal in their previous order, so sorting by a second
    // column keeps the first sort within ties.
    return ascending ? v < 0 : v > 0;
  });
  QModelIndexList after;
  for (int k = 0; k < before.size(); ++k)
    after.push_back(index(rowOfSequence(seqOfBefore[static_cast<std::size_t>(k)]), before[k].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged();
}
