#pragma once
// Which drawings the library hands to the host for insertion and replacement: those its
// reader accepts. The host tells the newest release it reads (R14 for a plain host, R2018
// with its reading helper); a drawing stamped newer, or not a drawing at all, is refused
// with 61218 naming that release. DXF parts are read by the host's own DXF reader whatever
// release wrote them, so they always pass.
//
// Asks the host; any thread.

#include <cstdint>
#include <string>

namespace blockops {

struct InsertableRelease {
  int version = 1014;       // the newest stamp number the host reads
  std::string name = "R14.0";  // as 61218 names it
};

// The host's answer now. R14 is named "R14.0", as the design's message does; later releases
// by their names ("R2018").
InsertableRelease insertableRelease();
InsertableRelease insertableRelease(int hostLimit);

// Whether a file the drawing reader found to be of `version` (0: not a drawing) can go to
// the host.
bool hostCanRead(std::int16_t version, bool isDxf, const InsertableRelease& limit);

}  // namespace blockops
