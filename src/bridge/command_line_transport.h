#pragma once
// Hands a text to the host's command line as if the user had typed it: the host's frame
// comes forward, whatever command runs is cancelled (Escape twice to the docked command
// line) and the text goes to the host's main window as data tagged 1, terminating zero
// included. The host runs it once it is idle.
//
// Host main thread only.

#include <string_view>

namespace bridge {

// False when the host's main window refused the text (nothing will run).
bool typeIntoCommandLine(std::string_view text);

}  // namespace bridge
