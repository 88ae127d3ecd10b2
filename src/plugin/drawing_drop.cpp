#include "plugin/drawing_drop.h"

#include <string>
#include <vector>

#include "blockops/library_block_commands.h"
#include "bridge/sysvar_guards.h"
#include "cad/acdb.h"
#include "cad/aced.h"

namespace {

bool insertDroppedDrawings(const std::vector<std::string>& files, const AcGePoint3d& point) {
  if (!acdbCurDwg()) return false;
  // The undo group's commands run quietly, as under the library window's requests.
  FileDialogGuard fileDialogs;
  blockops::insertLibraryBlocksAt(files, point);
  return true;
}

}  // namespace

void registerDrawingDrop() { acedRegisterDropHandler(insertDroppedDrawings); }

void unregisterDrawingDrop() { acedUnregisterDropHandler(); }
