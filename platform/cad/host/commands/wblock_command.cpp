// WBLOCK: objects, a block or the whole drawing written out as a drawing file of its own,
// typed on the command line (the host's file dialogs are off, as with FILEDIA 0).
//
// The new drawing holds copies of the objects moved so that the base point is its origin:
// inserted at that point, the drawing shows them where they stood. Written objects leave the
// drawing, as the host's WBLOCK does; an UNDO brings them back.

#include <filesystem>
#include <system_error>

#include "cad/db/database.h"
#include "cad/db/deep_cloner.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/host/commands/command_support.h"

namespace cadhost {
namespace {

namespace fs = std::filesystem;

// A typed name without its quotes; a missing extension becomes ".dwg".
std::string drawingArgument(std::string name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (!name.empty() && fs::path(name).extension().empty()) name += ".dwg";
  return name;
}

// Copies `ids` of the current drawing into the model space of a new drawing, moved by
// -`base`, and saves it as `path`.
int writeObjects(Host& host, const std::vector<AcDbObjectId>& ids, const AcGePoint3d& base, const std::string& path) {
  AcDbDatabase* source = host.currentDatabase();
  AcDbDatabase target(true, true);
  AcDbIdMapping mapping;
  mapping.setDeepCloneContext(AcDb::kDcWblock);
  mapping.setOrigDb(source);
  mapping.setDestDb(&target);
  if (auto* l = deepCloneListener()) l->beginDeepClone(&target, mapping);
  DeepCloner cloner(&target, mapping);
  std::vector<AcDbObjectId> copies;
  for (AcDbObjectId id : ids) {
    if (id.isErased()) continue;
    const AcDbObjectId copy = cloner.cloneEntityInto(id, target.modelSpaceId(), true);
    if (!copy.isNull()) copies.push_back(copy);
  }
  Acad::ErrorStatus es = cloner.translate();
  if (auto* l = deepCloneListener()) l->endDeepClone(mapping);
  if (es != Acad::eOk) {
    host.prompt("\nUnable to write " + path + " (" + acadErrorStatusText(es) + ")");
    return RTERROR;
  }
  const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGePoint3d::kOrigin - base);
  for (AcDbObjectId id : copies) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    es = e->transformBy(move);
    e->close();
    if (es != Acad::eOk) {
      host.prompt("\nUnable to write " + path + " (" + acadErrorStatusText(es) + ")");
      return RTERROR;
    }
  }
  if ((es = target.saveAs(path.c_str())) != Acad::eOk) {
    host.prompt("\nUnable to write " + path + " (" + acadErrorStatusText(es) + ")");
    return RTERROR;
  }
  return RTNORM;
}

void eraseObjects(const std::vector<AcDbObjectId>& ids) {
  for (AcDbObjectId id : ids) {
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) == Acad::eOk) {
      o->erase();
      o->close();
    }
  }
}

// An empty block name: the user's objects around a base point.
int writeSelection(Host& host, const std::string& path) {
  AcGePoint3d base;
  int rc = host.getPoint(nullptr, "\nInsertion base point: ", base);
  if (rc != RTNORM) return rc == RTNONE ? RTCAN : rc;
  std::vector<AcDbObjectId> objects;
  rc = host.selectObjects(nullptr, objects, true);
  if (rc == RTCAN) return rc;
  if (objects.empty()) {
    host.prompt("\nNothing selected.");
    return RTERROR;
  }
  if ((rc = writeObjects(host, objects, toWorld(host, base), path)) != RTNORM) return rc;
  eraseObjects(objects);
  host.previous() = objects;
  return RTNORM;
}

// "*": the whole model space, its origin staying the origin. A name: that block's objects
// around the block's base point.
int writeBlock(Host& host, const std::string& name, const std::string& path) {
  AcDbDatabase* db = host.currentDatabase();
  AcDbObjectId blockId = db->modelSpaceId();
  if (name != "*") {
    auto* table = peek<AcDbBlockTable>(db->blockTableId());
    if (!table || table->getAt(name.c_str(), blockId) != Acad::eOk || peek<AcDbBlockTableRecord>(blockId)->isLayout()) {
      host.prompt("\nBlock " + name + " not found.");
      return RTERROR;
    }
  }
  auto* block = peek<AcDbBlockTableRecord>(blockId);
  if (!block) return RTERROR;
  std::vector<AcDbObjectId> objects;
  for (AcDbObjectId id : block->entityIds())
    if (!id.isErased()) objects.push_back(id);
  return writeObjects(host, objects, name == "*" ? AcGePoint3d::kOrigin : block->origin(), path);
}

int wblockCommand(Host& host) {
  if (!host.currentDatabase()) return RTERROR;
  std::string name;
  int rc = host.getString(true, "\nFile name: ", name);
  if (rc != RTNORM) return rc == RTNONE ? RTCAN : rc;
  const std::string path = drawingArgument(name);
  if (path.empty()) return RTCAN;
  std::error_code ec;
  if (fs::exists(fs::path(path), ec)) {
    std::string yes;
    host.initget(0, "Yes No");
    host.prompt("\nA drawing with this name already exists.");
    rc = host.getKword("\nDo you want to replace it? <N> ", yes);
    if (rc == RTCAN) return rc;
    if (yes != "Yes") return RTCAN;
  }
  std::string block;
  rc = host.getString(false, "\nBlock name: ", block);
  if (rc == RTCAN) return rc;
  if (rc != RTNORM || block.empty()) return writeSelection(host, path);
  return writeBlock(host, block, path);
}

}  // namespace

void registerWblockCommand(Host& host) {
  host.addBuiltin("WBLOCK", wblockCommand);
  host.addBuiltin("-WBLOCK", wblockCommand);
}

}  // namespace cadhost
