#pragma once
// The host-side work of the library window's new-block commands: objects the user selects
// in the current drawing are written with the host's WBLOCK into a new drawing file, and the
// drawing is then left exactly as it was (every change made on the way is undone).
//
// Host main thread only; it prompts the user through the host. It sets FILEDIA and CMDECHO
// to 0 and RASTERPREVIEW to 1 for its work and puts them back before it returns.

#include <functional>
#include <string>

namespace blockops {

// Lets the user select objects and pick a base point, and writes the objects into `path`
// around that point. An existing file at `path` (read-only too) is replaced only once the new
// drawing has been written completely; without a selection, without a base point, or when
// the write fails it stays as it was. Sets the bridge's last written block path to `path`,
// or to the empty text when nothing was written, and calls `returnToWindow` before the
// drawing's changes are undone. Answers the path written, or the empty text.
std::string makeNewBlock(const std::string& path, const std::function<void()>& returnToWindow);

}  // namespace blockops
