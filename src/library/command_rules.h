#pragma once
// When a command of the library window is enabled. The frame gathers the state it depends
// on into a CommandContext; the rules themselves need no window.
//
// Pure function; thread-safe.

#include <cstdint>

namespace library {

struct CommandContext {
  int kind = 0;                 // kind of the tree's target item, 0 for none
  std::uint32_t treeCaps = 0;   // its capabilities as a tree item
  bool folderExists = false;    // its folder exists on disk
  bool hasParent = false;       // it is not a root
  bool listHasFocus = false;
  int listRows = 0;             // rows of the item list
  int listSelected = 0;         // rows selected in it
  bool dragging = false;
  std::uint32_t draggedCaps = 0;  // capabilities of a folder being dropped
  bool hostAttached = false;    // the window runs inside a host that takes drawing commands
  std::uint32_t listCaps = 0;   // the shown folder's capabilities, asked about its drawings
  bool pasteReady = false;      // something waits to be pasted where paste would put it
};

// Commands whose work arrives with later parts of the window (the item list, transfer,
// packages, search, reports, options) answer false until they exist.
bool commandEnabled(int id, const CommandContext& context);

}  // namespace library
