// EXPLODE, ERASE, SELECT and LIST: commands that work on selected objects.

#include <cstdio>

#include "cad/db/block_reference.h"
#include "cad/db/database.h"
#include "cad/db/deep_cloner.h"
#include "cad/db/dim_overrides.h"
#include "cad/db/dimension.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/host/commands/command_support.h"
#include "cad/host/editor.h"

namespace cadhost {
namespace {

// Objects that cannot be opened for write are skipped silently.
void eraseAll(const std::vector<AcDbObjectId>& ids) {
  for (AcDbObjectId id : ids) {
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) == Acad::eOk) {
      o->erase();
      o->close();
    }
  }
}

// Replaces a block reference by copies of its block's entities placed where it showed them.
// The editor hears of it as a deep clone of context kDcExplode whose pairs have the new
// objects as keys and the block's entities they came from as values.
bool explodeOne(Host& host, AcDbObjectId refId, std::vector<AcDbObjectId>& made) {
  AcDbBlockReference* ref = nullptr;
  if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return false;
  // The block, owner and placement are read, and the reference is closed, before any cloning
  // starts.
  const AcDbObjectId blockId = ref->blockTableRecord(), owner = ref->ownerId();
  const AcGeMatrix3d placement = ref->blockTransform();
  ref->close();
  auto* block = peek<AcDbBlockTableRecord>(blockId);
  AcDbDatabase* db = refId.database();
  if (!block || !db) return false;

  // report is what the editor is told about, while the cloner fills mapping itself. beginDeepClone
  // is matched by endDeepClone on both the success path and the failure path below.
  AcDbIdMapping report;
  report.setDeepCloneContext(AcDb::kDcExplode);
  report.setOrigDb(db);
  report.setDestDb(db);
  host.editor().beginDeepClone(db, report);
  AcDbIdMapping mapping;
  mapping.setDeepCloneContext(AcDb::kDcExplode);
  DeepCloner cloner(db, mapping);
  std::vector<std::pair<AcDbObjectId, AcDbObjectId>> pairs;
  // Erased block entities are skipped. Each copy goes into the reference's owner, and each pair
  // holds the copy first and its source second.
  for (AcDbObjectId src : block->entityIds()) {
    if (src.isErased()) continue;
    AcDbObjectId copy = cloner.cloneEntityInto(src, owner, true);
    if (!copy.isNull()) pairs.emplace_back(copy, src);
  }
  // translate runs once, after every entity has been cloned.
  cloner.translate();
  bool placed = true;
  for (auto& [copy, src] : pairs) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, copy, AcDb::kForWrite) != Acad::eOk) continue;
    if (e->transformBy(placement) == Acad::eOk) {
      e->close();
      continue;
    }
    // A shape that changes kind under the scaling (a circle becoming an ellipse): the
    // clone gives way to a transformed copy of the original.
    std::unique_ptr<AcDbEntity> other;
    auto* original = peek<AcDbEntity>(src);
    AcDbBlockTableRecord* space = nullptr;
    if (!original || original->getTransformedCopy(placement, other) != Acad::eOk ||
        acdbOpenObject(space, owner, AcDb::kForWrite) != Acad::eOk) {
      e->close();
      placed = false;
      continue;
    }
    // The replacement takes the clone's properties and the clone is erased. The pair's copy then
    // becomes the replacement, so report and made name the entity that remains.
    other->setPropertiesFrom(e);
    e->erase();
    e->close();
    AcDbObjectId replacement;
    if (space->appendAcDbEntity(replacement, other.get()) == Acad::eOk) {
      other.release()->close();
      copy = replacement;
    } else {
      placed = false;
    }
    space->close();
  }
  if (!placed) {
    // A shape that cannot follow the reference's scaling: the reference stays whole.
    std::vector<AcDbObjectId> copies;
    for (auto& pr : pairs) copies.push_back(pr.first);
    eraseAll(copies);
    // The editor still gets endDeepClone, with report holding no pairs.
    host.editor().endDeepClone(report);
    return false;
  }
  // Pairs enter report only once every copy is placed, and the reference itself is erased last.
  for (auto& [copy, src] : pairs) {
    report.assign(AcDbIdPair{copy, src, true, true, true});
    made.push_back(copy);
  }
  host.editor().endDeepClone(report);
  eraseAll({refId});
  return true;
}

// Each selected object counts as refused if it is not a block reference or its explosion fails:
// three lines and one reference give "3 were not able to be exploded." Previous becomes the new
// entities, even when there are none.
int explodeCommand(Host& host) {
  std::vector<AcDbObjectId> objects;
  int rc = host.selectObjects(nullptr, objects, true);
  if (rc == RTCAN) return RTCAN;
  std::vector<AcDbObjectId> made;
  int refused = 0;
  for (AcDbObjectId id : objects) {
    if (!peek<AcDbBlockReference>(id) || !explodeOne(host, id, made)) ++refused;
  }
  if (refused) host.prompt("\n" + std::to_string(refused) + (refused == 1 ? " was" : " were") + " not able to be exploded.");
  host.previous() = made;
  return RTNORM;
}

int eraseCommand(Host& host) {
  std::vector<AcDbObjectId> objects;
  int rc = host.selectObjects(nullptr, objects, true);
  if (rc == RTCAN) return RTCAN;
  eraseAll(objects);
  // Previous keeps the erased ids.
  host.previous() = objects;
  return RTNORM;
}

// Only records the selection as Previous, where ads_ssget's P mode reads it.
int selectCommand(Host& host) {
  std::vector<AcDbObjectId> objects;
  int rc = host.selectObjects(nullptr, objects, true);
  if (rc == RTCAN) return RTCAN;
  host.previous() = objects;
  return RTNORM;
}

// Strings are quoted and points written as (x,y,z). Doubles use %g, so 0.5 prints as 0.5 and 1e20
// as 1e+20.
std::string formatValue(const DxfGroup::Value& v) {
  char buf[128];
  if (auto i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    std::snprintf(buf, sizeof buf, "%g", *d);
    return buf;
  }
  if (auto s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  const auto& p = std::get<AcGePoint3d>(v);
  std::snprintf(buf, sizeof buf, "(%g,%g,%g)", p.x, p.y, p.z);
  return buf;
}

void listEntity(Host& host, const AcDbEntity& e) {
  char handle[32];
  std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(e.objectId().handle()));
  std::string line = "\n" + std::string(e.dxfName()) + "  Layer: \"" + e.layer() + "\"  Color: " +
                     colorText(e.colorIndex()) + "  Handle: " + handle;
  for (const DxfGroup& g : e.dxf()) {
    // Type, layer and colour already appear in the heading, so groups 0, 8 and 62 are left out of
    // the group list.
    if (g.code == 0 || g.code == 8 || g.code == 62) continue;
    line += "  " + std::to_string(g.code) + "=" + formatValue(g.value);
  }
  host.prompt(line);
  // Dimensions with overrides and block references with attributes get extra indented lines after
  // the entity's own line.
  if (auto* dim = AcDbDimension::cast(&e); dim && !dim->overrides().empty())
    host.prompt("\n  Overrides: " + dimOverridesText(*dim));
  if (auto* ref = AcDbBlockReference::cast(&e)) {
    for (auto it = ref->attributeIterator(); !it->done(); it->step()) {
      if (auto* a = peek<AcDbAttribute>(it->objectId()))
        host.prompt("\n  ATTRIB  Tag: \"" + a->tag() + "\"  Value: \"" + a->textString() + "\"  Layer: \"" +
                    a->layer() + "\"");
    }
  }
}

// Entities that can no longer be read are passed over; Previous receives all selected ids.
int listCommand(Host& host) {
  std::vector<AcDbObjectId> objects;
  int rc = host.selectObjects(nullptr, objects, true);
  if (rc == RTCAN) return RTCAN;
  for (AcDbObjectId id : objects)
    if (auto* e = peek<AcDbEntity>(id)) listEntity(host, *e);
  host.previous() = objects;
  return RTNORM;
}

}  // namespace

void registerEditCommands(Host& host) {
  host.addBuiltin("EXPLODE", explodeCommand);
  host.addBuiltin("ERASE", eraseCommand);
  host.addBuiltin("SELECT", selectCommand);
  host.addBuiltin("LIST", listCommand);
}

}  // namespace cadhost
