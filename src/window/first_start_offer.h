#pragma once
// The offer a new user meets on the library window's first start: a panel at the foot of
// the tree that adds a library folder of the user's own to the common folders menu and goes
// there. It asks nothing modal, so a start that nobody watches (a script, a test) is not
// held up.
//
// Main thread only. The panel is a child of the tree and goes when the user answers it.

#include <string>

class CDirTreeView;
class QWidget;

// True on a first start: the window has never stored its placement ("FrameSize") and the
// common folders menu has no entries yet.
bool isFirstStart();

// Shows the panel over the foot of `tree` when isFirstStart(); nullptr when not shown.
QWidget* offerLibraryFolder(CDirTreeView& tree);

// What the panel's button does once a folder is chosen: adds it to the common folders menu
// (named after its last component) and selects it in the tree. False, after saying why,
// when the folder cannot be an entry.
bool addLibraryFolder(CDirTreeView& tree, const std::string& folder);
