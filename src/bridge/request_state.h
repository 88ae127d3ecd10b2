#pragma once
// The state of the command-line bridge that outlives one call: the folder of the library
// drawing named in the current LISP call, and the path of the drawing the new-block work
// wrote last (empty until it has written one).
//
// One instance for the process (requestState()); host main thread only. The senders write
// the folder, the handlers read it; the new-block handler writes the last written path and
// the library window reads it when a new-block request comes back.

#include <string>

namespace bridge {

struct RequestState {
  // With its trailing separator, so a file name can be appended as it is.
  std::string folder;
  std::string lastWrittenBlockPath;
};

RequestState& requestState();

}  // namespace bridge
