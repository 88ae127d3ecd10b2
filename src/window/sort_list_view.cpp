#include "window/sort_list_view.h"

#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>
#include <algorithm>

CSortListView::CSortListView(QWidget* parent) : QWidget(parent) {
  details_ = new QTreeView(this);
  icons_ = new QListView(this);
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
  icons_->setUniformItemSizes(true);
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
  if (mode == 1) {
    stack_->setCurrentWidget(details_);
    setFocusProxy(details_);
    fitColumns();
    return;
  }
  if (mode == 3) {
    icons_->setViewMode(QListView::ListMode);
    icons_->setFlow(QListView::TopToBottom);
    icons_->setWrapping(true);
    icons_->setIconSize(QSize(16, 16));
    icons_->setGridSize(QSize());
  } else {
    icons_->setViewMode(QListView::IconMode);
    const QSize icon = mode == 0 ? thumbnailSize : QSize(16, 16);
    icons_->setIconSize(icon);
    if (mode == 0) icons_->setGridSize(QSize(icon.width() + 16, icon.height() + fontMetrics().height() * 2 + 8));
    else icons_->setGridSize(QSize());
    if (mode == 2) {
      icons_->setFlow(QListView::LeftToRight);
      icons_->setWrapping(true);
    }
  }
  stack_->setCurrentWidget(icons_);
  setFocusProxy(icons_);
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
