#pragma once
// The undo group around the work of a handler: ".UNDO" "MARK" and "BEGIN" before the first
// change, ".UNDO" "END" after the last, so that one host UNDO takes back the whole command.
//
// Host main thread only.

namespace blockops {

void beginUndoGroup();
void endUndoGroup();

}  // namespace blockops
