#include "window/sort_list_view.h"

#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>
#include <algorithm>

#include "window/host_modal_pause.h"

namespace {

// The list's views: a drag of rows may end in the host's drawing, which takes it only while
// the host is not held modal by this window.
template <class View>
class HostDragView : public View {
 public:
  using View::View;

 protected:
  void startDrag(Qt::DropActions actions) override {
    HostModalPause pause(this);
    View::startDrag(actions);
  }
};

}  // namespace

CSortListView::CSortListView(QWidget* parent) : QWidget(parent) {
  details_ = new HostDragView<QTreeView>(this);
  icons_ = new HostDragView<QListView>(this);
  details_->setObjectName("ItemsDetails");
  icons_->setObjectName("ItemsIcons");
  details_->setModel(&model_);
  icons_->setModel(&model_);
  // One selection for both, so switching modes keeps what the user selected.
  icons_->setSelectionModel(details_->selectionModel());
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    v->setDragEnabled(true);
  }
  details_->setRootIsDecorated(false);
  details_->setUniformRowHeights(true);
  details_->setAllColumnsShowFocus(true);
  details_->setSortingEnabled(false);  // the rows are sorted here, by the column's type
  details_->header()->setSectionsClickable(true);
  details_->header()->setSortIndicatorShown(false);
  details_->header()->setStretchLastSection(true);
  icons_->setResizeMode(QListView::Adjust);
  icons_->setMovement(QListView::Static);
  icons_->setDragEnabled(true);  // a static layout turns dragging off; rows are still dragged out
  connect(details_->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
  connect(details_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(details_);
  stack_->addWidget(icons_);
  setFocusProxy(details_);
}

void CSortListView::setColumnSortType(int column, library::SortType type) { types_[column] = type; }

void CSortListView::sortByColumn(int column) {
  if (column < 0 || column >= ItemListModel::kColumns) return;
  ascending_ = column == sortColumn_ ? !ascending_ : true;
  sortColumn_ = column;
  const auto t = types_.find(column);
  model_.sortRows(column, t == types_.end() ? library::SortType::Text : t->second, ascending_);
  details_->header()->setSortIndicatorShown(true);
  details_->header()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CSortListView::setMode(std::uint32_t mode, QSize thumbnailSize) {
  model_.setThumbnailMode(mode == 0);
  // The view mode and the movement set below also switch dragging and drops: keep ours.
  const bool drops = icons_->viewport()->acceptDrops();
  if (mode == 1) {
    stack_->setCurrentWidget(details_);
    setFocusProxy(details_);
    fitColumns();
    return;
  }
  // One view serves three modes, and a QListView keeps what was set for another mode (the
  // flow of the list mode, the grid of the thumbnails): every mode sets all of it.
  if (mode == 0) {
    // Thumbnails in rows on a grid, names wrapped to two lines below the picture.
    icons_->setViewMode(QListView::IconMode);
    icons_->setFlow(QListView::LeftToRight);
    icons_->setIconSize(thumbnailSize);
    icons_->setGridSize(QSize(thumbnailSize.width() + 16, thumbnailSize.height() + fontMetrics().height() * 2 + 8));
    icons_->setWordWrap(true);
    icons_->setSpacing(0);
  } else {
    // Small icons: rows from left to right; list: columns from top to bottom. Each item as
    // wide as its whole name.
    icons_->setViewMode(QListView::ListMode);
    icons_->setFlow(mode == 2 ? QListView::LeftToRight : QListView::TopToBottom);
    icons_->setIconSize(QSize(16, 16));
    icons_->setGridSize(QSize());
    icons_->setWordWrap(false);
    icons_->setSpacing(mode == 2 ? 4 : 1);
  }
  icons_->setWrapping(true);
  icons_->setMovement(QListView::Static);
  icons_->setDragEnabled(true);
  icons_->viewport()->setAcceptDrops(drops);
  icons_->setResizeMode(QListView::Adjust);
  // Names differ in length: a size taken from one row would cut the others.
  icons_->setUniformItemSizes(false);
  stack_->setCurrentWidget(icons_);
  setFocusProxy(icons_);
  // Every item measured and placed again now, with the pictures of the new mode.
  icons_->doItemsLayout();
}

QAbstractItemView* CSortListView::currentView() const {
  return stack_->currentWidget() == details_ ? static_cast<QAbstractItemView*>(details_) : icons_;
}

QItemSelectionModel* CSortListView::selection() const { return details_->selectionModel(); }

std::vector<int> CSortListView::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : selection()->selectedRows(0)) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CSortListView::selectRow(int row, bool select) {
  selection()->select(model_.index(row, 0), (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                QItemSelectionModel::Rows);
}

void CSortListView::fitColumns() {
  for (int c = 0; c + 1 < ItemListModel::kColumns; ++c) details_->resizeColumnToContents(c);
}
