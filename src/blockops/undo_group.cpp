/*
 * Brackets a handler's changes by sending the host the UNDO commands MARK, BEGIN and END through
 * ads_command.
 */
#include "blockops/undo_group.h"

#include "cad/ads.h"

namespace blockops {

void beginUndoGroup() {
  ads_command(RTSTR, ".UNDO", RTSTR, "MARK", RTNONE);
  ads_command(RTSTR, ".UNDO", RTSTR, "BEGIN", RTNONE);
}

void endUndoGroup() { ads_command(RTSTR, ".UNDO", RTSTR, "END", RTNONE); }

}  // namespace blockops
