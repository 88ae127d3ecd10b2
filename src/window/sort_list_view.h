#pragma once
// CSortListView: the sortable list under the item list. One model shown by two views that
// share its selection: a header view for details and an icon view for thumbnails, small
// icons and the plain list. A click on a column header sorts by that column's type (text
// unless registered otherwise); a second click reverses; the header shows the arrow on the
// sorted column only.
//
// Owns its model and views. Main thread only.

#include <QWidget>
#include <map>
#include <vector>

#include "window/item_list_model.h"

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;
class QItemSelectionModel;

class CSortListView : public QWidget {
 public:
  explicit CSortListView(QWidget* parent = nullptr);

  ItemListModel& model() { return model_; }
  const ItemListModel& model() const { return model_; }
  void setColumnSortType(int column, library::SortType type);
  // As a click on the header would.
  void sortByColumn(int column);
  int sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }

  // 0 thumbnails, 1 details, 2 small icons, 3 list.
  void setMode(std::uint32_t mode, QSize thumbnailSize);
  QAbstractItemView* currentView() const;
  QTreeView* detailsView() const { return details_; }
  QListView* iconView() const { return icons_; }
  QItemSelectionModel* selection() const;
  // Selected rows in ascending order.
  std::vector<int> selectedRows() const;
  void selectRow(int row, bool select);
  // Sizes every column but the last to its content (its header when empty); the last fills.
  void fitColumns();

 protected:
  virtual void selectionChanged() {}

 private:
  ItemListModel model_;
  QTreeView* details_ = nullptr;
  QListView* icons_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  std::map<int, library::SortType> types_;
  int sortColumn_ = -1;
  bool ascending_ = true;
};
