#pragma once
// The right pane of the library window as the frame and the tree see it: the item list,
// CItemsListView. Kept as the pane's include so the frame's users need not know the class's
// own header.

#include "library/items_list_view.h"
