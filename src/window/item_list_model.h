#pragma once
// ItemListModel: the rows of the item list. Each row owns its DrawingItem and the texts of
// the five columns; its picture (the thumbnail, or a placeholder until the worker painted
// it) is a model role, so the views only paint.
//
// Thumbnail results name the run they belong to and the row of that run's snapshot; results
// of any run but the current one are dropped, and rows are found again by their sequence
// number so a sort during a run does not misplace pictures. The column headers and the
// dates follow the process's language: when it changes, both are made again. Main thread
// only (the language must be switched from the main thread too).

#include <QAbstractTableModel>
#include <QIcon>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_item.h"
#include "library/sort_compare.h"
#include "resources/language.h"

class ItemListModel : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kSizeColumn = 2;
  static constexpr int kDateColumn = 3;
  // The row's DrawingItem sequence number.
  static constexpr int kSequenceRole = Qt::UserRole + 1;
  // The large picture, whatever the view mode.
  static constexpr int kThumbnailRole = Qt::UserRole + 2;

  struct Row {
    dwg::DrawingItem item;
    std::array<std::string, kColumns> cells;
    QIcon smallIcon;
    QImage thumbnail;
    bool cut = false;  // cut and not yet pasted: shown ghosted
  };

  explicit ItemListModel(QObject* parent = nullptr);

  // Replaces every row; the texts of columns 1 to 3 come from the records.
  void setItems(std::vector<dwg::DrawingItem> items, const QIcon& drawingIcon, bool iconsByExtension,
                const QImage& placeholder);
  void clear();
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Dragged rows carry their files as text/uri-list, for file managers and the host window,
  // with a marker that tells the library tree they are rows of the list.
  static constexpr const char* kRowsMime = "application/x-drawvault-list-rows";
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  // The full path of a row's file, for dragging (set by the list).
  void setPathOf(std::function<std::string(int row)> pathOf) { pathOf_ = std::move(pathOf); }

  const Row& row(int r) const { return rows_[static_cast<std::size_t>(r)]; }
  dwg::DrawingItem& item(int r) { return rows_[static_cast<std::size_t>(r)].item; }
  std::vector<dwg::DrawingItem> items() const;
  int rowOfSequence(std::uint16_t sequence) const;
  // Replaces the header texts until the language changes (the model starts with the
  // language's own column captions).
  void setHeaderTexts(std::array<std::string, kColumns> texts);
  // Header captions and date texts again from the language in use.
  void retranslate();

  // Thumbnail mode draws the large pictures as the row decoration.
  void setThumbnailMode(bool on);
  // Block names may be edited in place (filter and folder allow it).
  void setEditable(bool on) { editable_ = on; }
  bool editable() const { return editable_; }

  // Changes the block name of a row (after the record was written).
  void setBlockName(int r, const std::string& name);
  // Re-reads nothing; refreshes the column texts of a row from its record.
  void updateRow(int r);
  void removeRowAt(int r);
  // Adds a row at the end; its sequence number follows the highest in the list.
  void appendItem(dwg::DrawingItem item, const QIcon& drawingIcon, const QImage& placeholder);
  // Shows a row ghosted, as cut and waiting to be pasted, or plainly again.
  void setCut(int r, bool cut);

  // The run whose pictures are taken from now on, and the sequence numbers of its rows.
  void beginRun(std::uint64_t run, std::vector<std::uint16_t> sequences);
  // False (nothing changed) for a stale run or a row the run does not have.
  bool applyThumbnail(std::uint64_t run, int jobRow, const QImage& picture);
  std::uint64_t currentRun() const { return run_; }
  // Forgets the run: later results of it are stale.
  void endRun() { run_ = 0; }

  // Sorts the rows by the column's texts; dates by the times they show, so the order does
  // not depend on the language the dates are written in.
  void sortRows(int column, library::SortType type, bool ascending);

 private:
  std::vector<Row> rows_;
  std::array<std::string, kColumns> headers_;
  bool thumbnails_ = false;
  bool editable_ = false;
  std::uint64_t run_ = 0;
  std::vector<std::uint16_t> runSequences_;
  res::Language::Subscription language_;
  std::function<std::string(int row)> pathOf_;
};
