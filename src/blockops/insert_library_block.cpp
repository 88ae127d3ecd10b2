// The insert command's host-side work: define the library block, let the user place it
// (again and again with repeated insertion), explode what was placed when asked, all in
// one undo group. A drop on the drawing takes the same way, placed where it fell.

#include <memory>
#include <vector>

#include "blockops/block_reference_ops.h"
#include "blockops/insert_block_file.h"
#include "blockops/library_block_commands.h"
#include "blockops/place_block.h"
#include "blockops/undo_group.h"
#include "cad/acdb.h"
#include "cad/actrans.h"
#include "cad/ads.h"
#include "library/settings_store.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "resources/text_format.h"

namespace blockops {
namespace {

void printCallFailed(std::string_view call) {
  const std::string message = res::formatText(res::loadString(strid::kCallFailed), {call});
  ads_printf("%s", message.c_str());
}

// Runs the placement on a selection set holding only `reference`.
int placeReference(AcDbObjectId reference, AcGePoint3d& point, int options) {
  ads_name ent, ss;
  if (acdbGetAdsName(ent, reference) != Acad::eOk || ads_ssadd(ent, nullptr, ss) != RTNORM) return RTERROR;
  const int rc = PlaceBlock(ss, point, options);
  ads_ssfree(ss);
  return rc;
}

void erase(AcDbObjectId id) {
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) return;
  e->erase();
  e->close();
}

// The next copy to place, where the last one was placed; the null id (message printed) when
// it cannot be made.
AcDbObjectId copyForNextPlacement(AcDbObjectId placed) {
  AcDbBlockReference* source = nullptr;
  if (acdbOpenObject(source, placed, AcDb::kForRead) != Acad::eOk) {
    printCallFailed("acdbOpenAcDbEntity()");
    return {};
  }
  auto copy = std::make_unique<AcDbBlockReference>();
  CopyBlockReference(copy.get(), source);
  source->close();
  const AcDbObjectId id = AppendToModelSpace(std::move(copy));
  if (id.isNull()) {
    printCallFailed("appendAcDbEntity()");
    return {};
  }
  if (AcTransactionManager* tm = acdbTransactionManager()) tm->flushGraphics();
  return id;
}

void explode(const std::vector<AcDbObjectId>& references) {
  for (AcDbObjectId id : references) {
    ads_name ent;
    if (acdbGetAdsName(ent, id) != Acad::eOk) continue;
    // The empty answer ends the object selection, so EXPLODE takes exactly this reference.
    ads_command(RTSTR, ".explode", RTENAME, ent, RTSTR, "", RTNONE);
  }
}

}  // namespace

void insertLibraryBlock(const std::string& path) {
  beginUndoGroup();
  const library::SettingsStore& store = library::settingsStore();
  const library::InsertSettings settings = store.insertSettings();
  // Only the on/off of the count matters: more than 1 repeats until the user presses Enter.
  const bool repeated = store.preset() != 0 && settings.times > 1;

  AcDbObjectId current = InsertBlockFile(path, true);
  ads_name ent;
  if (!current.isNull() && acdbGetAdsName(ent, current) == Acad::eOk) {
    if (repeated) ads_prompt(store.loadString(strid::kRepeatedInsertion).c_str());
    std::vector<AcDbObjectId> placed;
    AcGePoint3d point = AcGePoint3d::kOrigin;
    // The first placement must be made; Enter ends the later ones.
    int options = kPlaceInsertion | kPlaceNoEmpty;
    for (;;) {
      if (placeReference(current, point, options) != RTNORM) {
        erase(current);
        break;
      }
      placed.push_back(current);
      if (!repeated) break;
      current = copyForNextPlacement(current);
      if (current.isNull()) break;
      options = kPlaceInsertion;
    }
    if (settings.explode) explode(placed);
  }
  endUndoGroup();
}

int insertLibraryBlocksAt(const std::vector<std::string>& paths, const AcGePoint3d& point) {
  beginUndoGroup();
  const library::InsertSettings settings = library::settingsStore().insertSettings();
  // The reference comes in at the origin; moving it by the drop point puts it there.
  const AcGeMatrix3d toPoint = AcGeMatrix3d::translation(point - AcGePoint3d::kOrigin);
  std::vector<AcDbObjectId> placed;
  for (const std::string& path : paths) {
    const AcDbObjectId reference = InsertBlockFile(path, true);
    if (reference.isNull()) continue;
    if (!TransformEntities({reference}, toPoint)) {
      erase(reference);
      continue;
    }
    placed.push_back(reference);
  }
  if (settings.explode) explode(placed);
  endUndoGroup();
  return static_cast<int>(placed.size());
}

}  // namespace blockops
