// The drawing database: open/close, extents, explode, deep clone, block definitions.

#include <gtest/gtest.h>

#include "cad/aced.h"
#include "cad/actrans.h"
#include "cad/acdb.h"
#include "cad/db/foreign_entity.h"
#include "drawing_fixture.h"

namespace {

using namespace cadtest;

// This tolerance is for exact values. Extents after a quarter turn use 1e-6, because the rotation
// by pi/2 is not exact in floating point.
constexpr double kEps = 1e-9;

TEST(Database, ObjectsOpenForManyReadersOrOneWriter) {
  AcDbDatabase db;
  AcDbObjectId line = appendToModelSpace(&db, std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObject *a = nullptr, *b = nullptr, *w = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(a, line, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenAcDbObject(b, line, AcDb::kForRead), Acad::eOk);
  // An object open for reading cannot also be opened for writing.
  EXPECT_EQ(acdbOpenAcDbObject(w, line, AcDb::kForWrite), Acad::eWasOpenForRead);
  // Writing through a pointer opened for reading is refused.
  EXPECT_EQ(AcDbLine::cast(a)->setStartPoint({5, 5, 5}), Acad::eNotOpenForWrite) << "read-only access";
  a->close();
  b->close();
  ASSERT_EQ(acdbOpenAcDbObject(w, line, AcDb::kForWrite), Acad::eOk);
  // While one writer holds the object, no reader may open it.
  EXPECT_EQ(acdbOpenAcDbObject(a, line, AcDb::kForRead), Acad::eWasOpenForWrite);
  ASSERT_EQ(w->erase(), Acad::eOk);
  w->close();
  // An erased object opens only when the extra argument asks for erased objects.
  EXPECT_EQ(acdbOpenAcDbObject(a, line, AcDb::kForRead), Acad::eWasErased);
  ASSERT_EQ(acdbOpenAcDbObject(a, line, AcDb::kForRead, true), Acad::eOk);
  EXPECT_EQ(a->close(), Acad::eOk);
  EXPECT_EQ(a->close(), Acad::eNotOpenForRead) << "closing more often than opened";
  AcDbCircle* c = nullptr;
  // Opening model space as a circle fails on its type.
  EXPECT_EQ(acdbOpenObject(c, db.modelSpaceId(), AcDb::kForRead), Acad::eNotThatKindOfClass);
}

TEST(Database, EntityNamesRoundTripAndForgedOnesAreRefused) {
  AcDbDatabase db;
  AcDbObjectId line = appendToModelSpace(&db, std::make_unique<AcDbLine>());
  ads_name name;
  ASSERT_EQ(acdbGetAdsName(name, line), Acad::eOk);
  AcDbObjectId back;
  ASSERT_EQ(acdbGetObjectId(back, name), Acad::eOk);
  EXPECT_EQ(back, line);
  // Each forged name is a real name with one half shifted, or all zeros, or a negative first half,
  // and each one is refused.
  const std::int64_t forged[][2] = {{name[0] + 100000, name[1]}, {name[0], name[1] + 99999}, {0, 0}, {-5, name[1]}};
  for (const auto& f : forged) EXPECT_EQ(acdbGetObjectId(back, f), Acad::eInvalidInput) << f[0] << "," << f[1];
}

TEST(Database, ExtentsOfABlockAndOfAPlacedReference) {
  AcDbDatabase db;
  AcDbObjectId door = defineDoor(&db);
  AcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(acdbOpenObject(block, door, AcDb::kForRead), Acad::eOk);
  AcDbExtents ext;
  ASSERT_EQ(ext.addBlockExt(block), Acad::eOk);
  block->close();
  // The line spans x 0..10, the circle reaches y 7.
  EXPECT_NEAR(ext.minPoint().x, 0, kEps);
  EXPECT_NEAR(ext.minPoint().y, 0, kEps);
  EXPECT_NEAR(ext.maxPoint().x, 10, kEps);
  EXPECT_NEAR(ext.maxPoint().y, 7, kEps);

  // Scaled by 2 and turned a quarter: x runs 100-14 .. 100, y 0 .. 20.
  AcDbObjectId ref = insertReference(&db, door, {100, 0, 0}, 2, kAcGePi / 2);
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, ref, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(e->getGeomExtents(ext), Acad::eOk);
  e->close();
  EXPECT_NEAR(ext.minPoint().x, 86, 1e-6);
  EXPECT_NEAR(ext.maxPoint().x, 100, 1e-6);
  EXPECT_NEAR(ext.minPoint().y, 0, 1e-6);
  EXPECT_NEAR(ext.maxPoint().y, 20, 1e-6);
}

TEST(Database, ExplodedReferenceGivesTheDefinitionsPlaced) {
  AcDbDatabase db;
  // The reference is placed at (100,50) with scale 2 and its attribute value is "42".
  AcDbObjectId ref = insertReference(&db, defineDoor(&db), {100, 50, 0}, 2, 0, "42");
  AcDbBlockReference* r = nullptr;
  ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForRead), Acad::eOk);
  std::vector<std::unique_ptr<AcDbEntity>> parts;
  ASSERT_EQ(r->explode(parts), Acad::eOk);
  r->close();
  ASSERT_EQ(parts.size(), 3u) << "line, circle and the attribute definition; the value stays behind";
  auto* line = AcDbLine::cast(parts[0].get());
  auto* circle = AcDbCircle::cast(parts[1].get());
  auto* def = AcDbAttributeDefinition::cast(parts[2].get());
  ASSERT_TRUE(line && circle && def);
  // Each part is the definition scaled by 2 from (100,50): the line's end (10,0) goes to (120,50),
  // and the circle (5,5) with radius 2 goes to (110,60) with radius 4.
  EXPECT_TRUE(line->endPoint().isEqualTo({120, 50, 0}));
  EXPECT_TRUE(circle->center().isEqualTo({110, 60, 0}));
  EXPECT_NEAR(circle->radius(), 4, kEps);
  EXPECT_EQ(def->tag(), "NO");
  // The definition at (2,2) with height 2.5 is placed at (104,54) with height 5.
  EXPECT_TRUE(def->position().isEqualTo({104, 54, 0}));
  EXPECT_NEAR(def->height(), 5, kEps);
  // The parts are not in any database; the caller owns them through the unique pointers.
  EXPECT_FALSE(parts[0]->isDatabaseResident());

  // Unequal scaling turns the circle into an ellipse instead of failing.
  ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForWrite), Acad::eOk);
  // Scaling only x by 2 stretches the circle of radius 2 into an ellipse with a major axis of 4
  // and a ratio of 2/4 = 0.5.
  r->setScaleFactors(AcGeScale3d(2, 1, 1));
  parts.clear();
  ASSERT_EQ(r->explode(parts), Acad::eOk);
  r->close();
  auto* ellipse = AcDbEllipse::cast(parts[1].get());
  ASSERT_TRUE(ellipse);
  EXPECT_NEAR(ellipse->majorAxis().length(), 4, kEps);
  EXPECT_NEAR(ellipse->radiusRatio(), 0.5, kEps);
}

// Records the mapping of the last deep clone.
struct CloneWatcher : AcEditorReactor {
  // Each clone clears the old pairs, so only the last clone's mapping is kept.
  void endDeepClone(AcDbIdMapping& m) override {
    pairs.clear();
    context = m.deepCloneContext();
    for (AcDbIdMappingIter it(m); !it.done(); it.next()) {
      AcDbIdPair p;
      it.getMap(p);
      pairs.push_back(p);
    }
  }
  int context = -1;
  std::vector<AcDbIdPair> pairs;
};

TEST(Database, InsertingADrawingClonesWhatItUsesAndMapsEveryObject) {
  AcDbDatabase source;
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(source.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto parts = std::make_unique<AcDbLayerTableRecord>();
  parts->setName("PARTS");
  parts->setColor(AcCmColor(5));
  AcDbObjectId partsId;
  ASSERT_EQ(layers->add(partsId, parts.get()), Acad::eOk);
  // After add the database owns the record, so it is released from the smart pointer and closed,
  // not deleted.
  parts.release()->close();
  layers->close();
  AcDbObjectId srcLine =
      appendToModelSpace(&source, std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0)));
  AcDbObjectId srcBolt = defineDoor(&source, "BOLT");
  AcDbObjectId srcRef = insertReference(&source, srcBolt, {1, 1, 0});
  AcDbLine* l = nullptr;
  ASSERT_EQ(acdbOpenObject(l, srcLine, AcDb::kForWrite), Acad::eOk);
  l->setLayer(partsId);
  l->close();

  AcDbDatabase dest;
  // The destination already defines BOLT, so the test can check whether the existing block is
  // reused.
  AcDbObjectId destBolt = defineDoor(&dest, "BOLT");
  CloneWatcher watcher;
  // The watcher is attached only for this insert, so the pairs come from this clone alone.
  acedEditor()->addReactor(&watcher);
  AcDbObjectId block;
  ASSERT_EQ(dest.insert(block, "ASSY", &source, false), Acad::eOk);
  acedEditor()->removeReactor(&watcher);

  EXPECT_EQ(watcher.context, AcDb::kDcInsert);
  // Looks up the destination id mapped from a source id; a null id means it was not mapped.
  auto valueOf = [&](AcDbObjectId key) {
    for (auto& p : watcher.pairs)
      if (p.key == key) return p.value;
    return AcDbObjectId();
  };
  AcDbObjectId newLine = valueOf(srcLine), newRef = valueOf(srcRef);
  ASSERT_FALSE(newLine.isNull());
  ASSERT_FALSE(newRef.isNull());
  EXPECT_EQ(newLine.database(), &dest);
  EXPECT_EQ(valueOf(srcBolt), destBolt) << "a block of the same name in the destination is kept";
  EXPECT_EQ(valueOf(partsId).database(), &dest);

  AcDbLine* cloned = nullptr;
  ASSERT_EQ(acdbOpenObject(cloned, newLine, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(cloned->layer(), "PARTS");
  // The cloned line is owned by the new ASSY block, not by model space.
  EXPECT_EQ(cloned->ownerId(), block);
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, cloned->layerId(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(layer->color().colorIndex(), 5);
  layer->close();
  cloned->close();
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, newRef, AcDb::kForRead), Acad::eOk);
  // The cloned reference points at the BOLT the destination already had.
  EXPECT_EQ(ref->blockTableRecord(), destBolt);
  int attributes = 0;
  for (auto it = ref->attributeIterator(); !it->done(); it->step()) {
    ++attributes;
    EXPECT_EQ(it->objectId().database(), &dest);
  }
  EXPECT_EQ(attributes, 1) << "attributes are cloned with their reference";
  ref->close();

  // Defining it again redefines in place: references keep showing the block.
  AcDbObjectId again;
  // The lowercase "assy" finds the block defined as "ASSY", so block names compare without case,
  // and the same id comes back.
  ASSERT_EQ(dest.insert(again, "assy", &source, false), Acad::eOk);
  EXPECT_EQ(again, block);
}

// Kinds the host has no class for (here a table drawn by its block) go with the drawing they
// are inserted from: kind, shape, and a picture block of the destination; moved, both move.
TEST(Database, ForeignKindsAreInsertedWithTheirShapeAndPictureBlock) {
  AcDbDatabase source;
  AcDbObjectId picture = defineDoor(&source, "PICTURE");
  auto table = std::make_unique<AcDbForeignEntity>("ACAD_TABLE");
  ASSERT_EQ(table->addStroke({{AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)}, false}), Acad::eOk);
  ASSERT_EQ(table->setPictureBlock(picture), Acad::eOk);
  // An empty stroke is refused.
  EXPECT_EQ(table->addStroke({}), Acad::eInvalidInput);
  appendToModelSpace(&source, std::move(table));

  AcDbDatabase dest;
  AcDbObjectId block;
  ASSERT_EQ(dest.insert(block, "SHEET", &source, false), Acad::eOk);
  AcDbBlockTableRecord* sheet = nullptr;
  ASSERT_EQ(acdbOpenObject(sheet, block, AcDb::kForRead), Acad::eOk);
  std::vector<AcDbObjectId> ids = sheet->entityIds();
  sheet->close();
  ASSERT_EQ(ids.size(), 1u);
  AcDbForeignEntity* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, ids[0], AcDb::kForWrite), Acad::eOk);
  EXPECT_STREQ(copy->dxfName(), "ACAD_TABLE");
  ASSERT_EQ(copy->strokes().size(), 1u);
  EXPECT_EQ(copy->pictureBlock().database(), &dest);
  AcDbBlockTableRecord* pic = nullptr;
  ASSERT_EQ(acdbOpenObject(pic, copy->pictureBlock(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(pic->name(), "PICTURE");
  pic->close();

  // Exploded: its stroke as a line with its properties, then the picture's line, circle and
  // attribute definition.
  std::vector<std::unique_ptr<AcDbEntity>> pieces;
  ASSERT_EQ(copy->explode(pieces), Acad::eOk);
  // Four pieces: the stroke as a line, then the picture block's line, circle and attribute
  // definition.
  ASSERT_EQ(pieces.size(), 4u);
  ASSERT_NE(AcDbLine::cast(pieces[0].get()), nullptr);
  EXPECT_EQ(pieces[0]->layerId(), copy->layerId());
  EXPECT_NE(AcDbCircle::cast(pieces[2].get()), nullptr);
  std::vector<std::unique_ptr<AcDbEntity>> none;
  // A foreign entity with no stroke and no picture block has nothing to explode into.
  EXPECT_EQ(AcDbForeignEntity("3DSOLID").explode(none), Acad::eNotApplicable);

  ASSERT_EQ(copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0))), Acad::eOk);
  // The stroke's end point at x 2 moves to 102.
  EXPECT_NEAR(copy->strokes()[0].points[1].x, 102, kEps);
  AcDbExtents ext;
  ASSERT_EQ(copy->getGeomExtents(ext), Acad::eOk);
  // The door's line spans x 0..10; moved with the table.
  EXPECT_NEAR(ext.minPoint().x, 100, kEps);
  EXPECT_NEAR(ext.maxPoint().x, 110, kEps);
  copy->close();
}

// Cloning into the same drawing's model space gives a new primary id, and the attribute is copied
// along with it.
TEST(Database, CloneWithinADrawingCopiesOwnedAttributes) {
  AcDbDatabase db;
  AcDbObjectId ref = insertReference(&db, defineDoor(&db), {0, 0, 0});
  AcDbIdMapping map;
  ASSERT_EQ(db.deepCloneObjects({ref}, db.modelSpaceId(), map), Acad::eOk);
  AcDbIdPair pair{ref, {}};
  ASSERT_TRUE(map.compute(pair));
  EXPECT_TRUE(pair.isPrimary);
  EXPECT_NE(pair.value, ref);
  // The map holds two pairs: one for the reference and one for its attribute.
  EXPECT_EQ(map.size(), 2u) << "the reference and its attribute";
  AcDbBlockReference* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, pair.value, AcDb::kForRead), Acad::eOk);
  auto it = copy->attributeIterator();
  ASSERT_FALSE(it->done());
  AcDbAttribute* attr = nullptr;
  ASSERT_EQ(acdbOpenObject(attr, it->objectId(), AcDb::kForRead), Acad::eOk);
  // The copied attribute belongs to the copy, not to the original reference.
  EXPECT_EQ(attr->ownerId(), pair.value);
  EXPECT_EQ(attr->textString(), "7");
  attr->close();
  copy->close();
}

TEST(Database, BlocksNeverContainThemselvesNorLoseTheirReferences) {
  AcDbDatabase db;
  AcDbObjectId door = defineDoor(&db);
  AcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(acdbOpenObject(block, door, AcDb::kForWrite), Acad::eOk);
  auto self = std::make_unique<AcDbBlockReference>(AcGePoint3d(), door);
  // A block cannot take in a reference to itself.
  EXPECT_EQ(block->appendAcDbEntity(self.get()), Acad::eSelfReference);
  block->close();

  AcDbObjectId ref = insertReference(&db, door, {0, 0, 0});
  ASSERT_EQ(acdbOpenObject(block, door, AcDb::kForWrite), Acad::eOk);
  // A block that a reference still shows cannot be erased.
  EXPECT_EQ(block->erase(), Acad::eObjectIsReferenced);
  block->close();
  AcDbObject* r = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(r, ref, AcDb::kForWrite), Acad::eOk);
  // Once the only reference is erased, the block can be erased.
  r->erase();
  r->close();
  ASSERT_EQ(acdbOpenObject(block, door, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(block->erase(), Acad::eOk) << "no reference shows it any more";
  block->close();

  // A drawing holding a block of the name it is inserted under.
  AcDbDatabase source;
  insertReference(&source, defineDoor(&source, "WINDOW"), {0, 0, 0});
  AcDbObjectId id;
  // Inserting as "WINDOW" a drawing that itself references a WINDOW block is refused, and no
  // WINDOW block is added.
  EXPECT_EQ(db.insert(id, "WINDOW", &source), Acad::eSelfReference);
  AcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(bt->has("WINDOW"));
  bt->close();
}

TEST(Database, AbortedTransactionPutsBackWhatItChanged) {
  AcDbDatabase db;
  AcDbObjectId line = appendToModelSpace(&db, std::make_unique<AcDbLine>());
  AcTransactionManager* tm = actrTransactionManager;
  tm->startTransaction();
  AcDbObject* o = nullptr;
  // The colour is changed through the transaction, which can put it back.
  ASSERT_EQ(tm->getObject(o, line, AcDb::kForWrite), Acad::eOk);
  AcDbEntity::cast(o)->setColorIndex(1);
  AcDbObject* again = nullptr;
  ASSERT_EQ(tm->getObject(again, line, AcDb::kForRead), Acad::eOk);
  // Asking again for the same object in one transaction returns the same pointer.
  EXPECT_EQ(again, o) << "one object per transaction";
  ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, line, AcDb::kForRead), Acad::eOk);
  // After the abort the colour is back to 256, its value before the change.
  EXPECT_EQ(e->colorIndex(), 256);
  e->close();
  // The abort already ended the transaction, so there is none left to end.
  EXPECT_EQ(tm->endTransaction(), Acad::eNoActiveTransactions);
}

}  // namespace
