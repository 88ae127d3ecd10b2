#pragma once
// Library drawings dropped on the host's drawing view (dragged from the library window or a
// file manager) are inserted where they fall, as the library window's insert command
// inserts them: the name policy's question on a clash, the preset insertion settings, one
// undo group.
//
// Registered with the host at load and removed at unload; host main thread only.

void registerDrawingDrop();
void unregisterDrawingDrop();
