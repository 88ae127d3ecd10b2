/*
 * Builds small drawings for tests: a named block holding a line, a circle and an attribute
 * definition, a model-space reference to a block with filled-in attributes, or any single entity
 * added to model space. Each helper closes every table, block and entity it opens before
 * returning, and returns an empty id if an open or an addition fails.
 */
#pragma once
// Small drawings for the database and command tests.

#include "cad/acdb.h"

namespace cadtest {

// Block `name`: a line (0,0)-(10,0), a circle at (5,5) radius 2 and the attribute
// definition NO (default "1", height 2.5) at (2,2).
inline AcDbObjectId defineDoor(AcDbDatabase* db, const char* name = "DOOR") {
  AcDbBlockTable* bt = nullptr;
  if (db->getBlockTable(bt, AcDb::kForWrite) != Acad::eOk) return {};
  auto block = std::make_unique<AcDbBlockTableRecord>();
  block->setName(name);
  AcDbObjectId id;
  Acad::ErrorStatus es = bt->add(id, block.get());
  // The table is closed on both paths, so a failed add leaves nothing open.
  bt->close();
  if (es != Acad::eOk) return {};
  // Once added, the block belongs to the database; it stays open for the appends below and is
  // closed at the end.
  AcDbBlockTableRecord* b = block.release();
  auto add = [&](std::unique_ptr<AcDbEntity> e) {
    e->setDatabaseDefaults(db);
    // The entity is released and closed only if the block accepted it; otherwise the unique_ptr
    // deletes it.
    if (b->appendAcDbEntity(e.get()) == Acad::eOk) e.release()->close();
  };
  add(std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  add(std::make_unique<AcDbCircle>(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2));
  add(std::make_unique<AcDbAttributeDefinition>(AcGePoint3d(2, 2, 0), "1", "NO", "Number", db->textstyle()));
  b->close();
  return id;
}

// A reference to `block` in model space with one attribute per definition, valued `value`.
inline AcDbObjectId insertReference(AcDbDatabase* db, AcDbObjectId block, const AcGePoint3d& at,
                                    double scale = 1, double rotation = 0, const char* value = "7") {
  auto ref = std::make_unique<AcDbBlockReference>(at, block);
  ref->setDatabaseDefaults(db);
  // Scale and rotation are set before the attributes are made, because blockTransform() below
  // places each attribute by them.
  ref->setScaleFactors(AcGeScale3d(scale));
  ref->setRotation(rotation);
  AcDbBlockTableRecord* def = nullptr;
  if (acdbOpenObject(def, block, AcDb::kForRead) == Acad::eOk) {
    for (auto it = def->newIterator(); !it->done(); it->step()) {
      AcDbEntity* e = nullptr;
      if (it->getEntity(e, AcDb::kForRead) != Acad::eOk) continue;
      if (auto* d = AcDbAttributeDefinition::cast(e)) {
        auto attr = std::make_unique<AcDbAttribute>();
        attr->setAttributeFromBlock(d, ref->blockTransform());
        attr->setTextString(value);
        // The attribute is released only once the reference holds it; otherwise it is deleted
        // here.
        if (ref->appendAttribute(attr.get()) == Acad::eOk) attr.release();
      }
      e->close();
    }
    def->close();
  }
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
  AcDbObjectId id;
  if (ms->appendAcDbEntity(id, ref.get()) == Acad::eOk) ref.release()->close();
  ms->close();
  return id;
}

inline AcDbObjectId appendToModelSpace(AcDbDatabase* db, std::unique_ptr<AcDbEntity> e) {
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
  e->setDatabaseDefaults(db);
  AcDbObjectId id;
  if (ms->appendAcDbEntity(id, e.get()) == Acad::eOk) e.release()->close();
  ms->close();
  return id;
}

}  // namespace cadtest
