#pragma once
// The list inside the block bar: one item per block, its preview as the icon. Dragging
// items out offers the written block files; double click inserts a block. The bar decides
// what a drag carries through the callback it installs. Main thread only.

#include <QListWidget>
#include <functional>

class QMimeData;

class CBlockBarList : public QListWidget {
  Q_OBJECT

 public:
  explicit CBlockBarList(QWidget* parent = nullptr);

  // Makes the data of a drag of the selected items; nullptr: nothing is dragged.
  void setDragData(std::function<QMimeData*()> make) { makeDrag_ = std::move(make); }
  // The selected rows in the order they were selected.
  std::vector<int> selectedRows() const;

 protected:
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  std::function<QMimeData*()> makeDrag_;
};
