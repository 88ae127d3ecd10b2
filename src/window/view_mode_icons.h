#pragma once
// The pictures of the four view-mode buttons of the toolbar, drawn so that each shows its
// mode: thumbnails as four large framed pictures, small icons as small squares with their
// names in rows, the list as one column of them, the details as rows under a header with a
// column line. The platform style offers no picture for small icons (its nearest one is the
// information sign), so the four are drawn alike here.
//
// Main thread only (makes pixmaps).

#include <QIcon>
#include <QPalette>

// The picture of a view-mode command (59408 to 59411); a null icon for any other id.
QIcon viewModeIcon(int commandId, const QPalette& palette);
