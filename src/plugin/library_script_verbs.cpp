/*
 * Registers script verbs that let a script steer the library window as a user would and read its
 * state back as printed lines. Each verb finds the open window through hostLink() and acts on its
 * tree, item list, block bar or command actions. It reports through print() and returns RTNORM or
 * RTERROR. addLibraryScriptVerbs registers the handlers one by one, while removeLibraryScriptVerbs
 * removes them by the names in kVerbs, so both lists must name the same verbs.
 */
#include "plugin/library_script_verbs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QListWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/acscript.h"
#include "cad/ads.h"
#include "library/common_folders.h"
#include "plugin/host_link.h"
#include "window/block_bar.h"
#include "window/block_bar_list.h"
#include "window/dir_tree_view.h"
#include "window/items_list_view.h"
#include "window/main_frame.h"

namespace fs = std::filesystem;

namespace {

// The names removeLibraryScriptVerbs unregisters; a verb added below but missing here stays
// registered after removal.
constexpr const char* kVerbs[] = {"library-folder",  "library-select",  "library-rows",     "library-command",
                                  "library-enabled", "library-pending", "library-row-point",
                                  "library-bar-point"};

// Starts each message on a new line, and passes the text as the argument of "%s" so a '%' in a
// folder or block name is printed rather than read as a format.
void print(const std::string& line) { ads_printf("%s", ("\n" + line).c_str()); }

// A window that is already closing counts as none, so no verb acts on it.
CMainFrame* openWindow() {
  CMainFrame* frame = hostLink().libraryWindow.data();
  if (frame && !frame->isClosing()) return frame;
  print("no library window is open");
  return nullptr;
}

int selectFolder(const std::string& argument) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  // A leading '/' marks a file-system path, which the tree model turns into a display path;
  // anything else is used as a display path as it stands. An empty result counts as not found.
  const std::string display = !argument.empty() && argument.front() == '/'
                                  ? library::displayPathOfFolder(frame->tree().model(), fs::path(argument))
                                  : argument;
  if (display.empty() || !frame->selectFolder(display)) {
    print("library folder not found: " + argument);
    return RTERROR;
  }
  print("library folder: " + frame->list().folder());
  return RTNORM;
}

int selectRows(const std::string& argument) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  std::vector<std::string> names;
  std::size_t start = 0;
  // Splits on '|' and drops empty pieces: "a||b|" gives a and b.
  for (;;) {
    const std::size_t bar = argument.find('|', start);
    const std::string name = argument.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!name.empty()) names.push_back(name);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  CItemsListView& list = frame->list();
  int status = RTNORM;
  for (const auto& name : names) {
    bool found = false;
    // Matches against column 0 of each row. An unknown name is reported and makes the verb fail,
    // but the known names are still selected below.
    for (int r = 0; r < list.model().rowCount() && !found; ++r) found = list.model().row(r).cells[0] == name;
    if (!found) {
      print("library row not found: " + name);
      status = RTERROR;
    }
  }
  list.selectNames(names);
  // Refreshes the command states after the selection changes, before a later library-enabled or
  // library-command reads them.
  frame->updateCommandStates();
  print("library selected: " + std::to_string(list.selectedRows().size()));
  return status;
}

int printRows(const std::string&) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  CItemsListView& list = frame->list();
  const std::vector<int> selected = list.selectedRows();
  for (int r = 0; r < list.model().rowCount(); ++r) {
    const auto& row = list.model().row(r);
    const bool isSelected = std::find(selected.begin(), selected.end(), r) != selected.end();
    print("library row: " + row.cells[0] + " (" + row.item.fileName + ")" + (isSelected ? " selected" : ""));
  }
  return RTNORM;
}

// The command's action, brought up to date; nullptr for an id the window does not have.
QAction* commandAction(CMainFrame& frame, const std::string& argument) {
  // atoi gives 0 for text that is not a number, so "abc" is reported as unknown like any id the
  // window lacks.
  const int id = std::atoi(argument.c_str());
  QAction* action = id > 0 ? frame.action(id) : nullptr;
  if (!action) print("library command unknown: " + argument);
  // Refreshed even for an unknown id, so isEnabled in the callers reads the current state rather
  // than one left over from an earlier change.
  frame.updateCommandStates();
  return action;
}

int runCommand(const std::string& argument) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  QAction* action = commandAction(*frame, argument);
  if (!action) return RTERROR;
  if (!action->isEnabled()) {
    print("library command " + argument + " is disabled");
    return RTERROR;
  }
  // As a menu choice: a checkable command flips its check mark first.
  action->trigger();
  return RTNORM;
}

int printEnabled(const std::string& argument) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  QAction* action = commandAction(*frame, argument);
  if (!action) return RTERROR;
  print("library command " + argument + ": " + (action->isEnabled() ? "enabled" : "disabled"));
  return RTNORM;
}

// Where a row shows on the screen, for a real pointer (a test's xdotool) to grab it:
// "library row point X,Y", the middle of its name in screen pixels.
int printRowPoint(const std::string& name) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  CItemsListView& list = frame->list();
  for (int r = 0; r < list.model().rowCount(); ++r) {
    if (list.model().row(r).cells[0] != name) continue;
    QAbstractItemView* view = list.currentView();
    const QModelIndex index = list.model().index(r, 0);
    // Scrolls first so the row lies in the viewport. visualRect then gives its on-screen
    // rectangle; an empty one ends the search as not shown. Only the first row with the name is
    // used.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    if (rect.isEmpty()) break;
    const QPoint at = view->viewport()->mapToGlobal(rect.center());
    print("library row point " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    return RTNORM;
  }
  print("library row not shown: " + name);
  return RTERROR;
}

// The same for a block of the block bar: "library bar point X,Y".
int printBarPoint(const std::string& name) {
  CMainFrame* frame = openWindow();
  if (!frame) return RTERROR;
  QListWidget& list = frame->blockBar().list();
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem* item = list.item(i);
    // Compared as the UTF-8 string that toStdString returns.
    if (item->text().toStdString() != name) continue;
    list.scrollToItem(item);
    const QRect rect = list.visualItemRect(item);
    if (rect.isEmpty()) break;
    const QPoint at = list.viewport()->mapToGlobal(rect.center());
    print("library bar point " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    return RTNORM;
  }
  print("library bar block not shown: " + name);
  return RTERROR;
}

int printPending(const std::string&) {
  print("library pending request: " + std::to_string(hostLink().pendingRequest));
  return RTNORM;
}

}  // namespace

void addLibraryScriptVerbs() {
  acedAddScriptVerb("library-folder", &selectFolder);
  acedAddScriptVerb("library-select", &selectRows);
  acedAddScriptVerb("library-rows", &printRows);
  acedAddScriptVerb("library-command", &runCommand);
  acedAddScriptVerb("library-enabled", &printEnabled);
  acedAddScriptVerb("library-pending", &printPending);
  acedAddScriptVerb("library-row-point", &printRowPoint);
  acedAddScriptVerb("library-bar-point", &printBarPoint);
}

void removeLibraryScriptVerbs() {
  for (const char* verb : kVerbs) acedRemoveScriptVerb(verb);
}
