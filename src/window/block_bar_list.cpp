/*
 * Builds the block bar's list as a static icon view that only drags out, with several items
 * selectable at once. Each drag's data comes from the callback the bar installs, so block files
 * are written only when a drag actually starts.
 */
#include "window/block_bar_list.h"

#include <QDrag>
#include <QMimeData>

#include "window/host_modal_pause.h"

CBlockBarList::CBlockBarList(QWidget* parent) : QListWidget(parent) {
  setObjectName("BlockBarList");
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setWordWrap(true);
}

std::vector<int> CBlockBarList::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.push_back(index.row());
  return rows;
}

// The offered actions are fixed below rather than taken from `supportedActions`: copy or move,
// with copy as the default.
void CBlockBarList::startDrag(Qt::DropActions) {
  if (!makeDrag_) return;
  QMimeData* data = makeDrag_();
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  if (QListWidgetItem* item = currentItem()) drag->setPixmap(item->icon().pixmap(iconSize()));
  // The drag may end in the host's drawing, which takes drops only while it is not held modal.
  HostModalPause pause(this);
  // This blocks until the drop ends, and the pause set up above lasts for that whole time.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}
