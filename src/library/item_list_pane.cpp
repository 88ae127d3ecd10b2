/*
 * A list widget for the item pane that remembers the folder it is given and switches between icon
 * and list display by style.
 */
#include "library/item_list_pane.h"

CItemsListPlaceholder::CItemsListPlaceholder(QWidget* parent) : QListWidget(parent) {
  setObjectName("ItemsListView");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CItemsListPlaceholder::showFolder(const std::string& fileSystemPath) { folder_ = fileSystemPath; }

void CItemsListPlaceholder::setViewStyle(std::uint32_t style) {
  style_ = style;
  // Style 0 shows icons, and any other value shows a list.
  setViewMode(style == 0 ? QListView::IconMode : QListView::ListMode);
}
