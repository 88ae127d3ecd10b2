#pragma once
// The host-side work of the library window's insert and replace commands, between the
// hand-over's checks (a pending request, an existing file) and its return to the library
// window. Each runs inside one undo group. The caller holds the file-dialog guard.
//
// Host main thread only; they prompt the user through the host.

#include <string>
#include <vector>

#include "cad/acge.h"

namespace blockops {

// Inserts the library drawing at `path` and lets the user place it (repeatedly, with the
// settings' repeated insertion), exploding the placed references when the settings ask.
void insertLibraryBlock(const std::string& path);

// Inserts the library drawings at `paths` with their insertion point at `point` (world
// coordinates), as a drop on the drawing places them: each defined under the name policy
// and set up by the insertion settings as insertLibraryBlock does, but placed at once, once
// each (repeated insertion is for placing by hand); exploded when the settings ask. One undo
// group for all. Answers how many were inserted.
int insertLibraryBlocksAt(const std::vector<std::string>& paths, const AcGePoint3d& point);

// Replaces block references the user selects by references of the library block; prints and
// returns the number replaced.
int replaceSelectedBlocks(const std::string& path);

// Redefines blocks the user names by the library block, so that all their references show it.
void replaceBlocksByName(const std::string& path);

}  // namespace blockops
