/*
 * Fills a database with extra layers and a linetype, a block definition with a reference to it, a
 * range of model-space entities and summary properties. Table records are created, added to their
 * table opened for write, then released to the database and closed, and each table is closed once
 * its records are in. The block and its reference come from the drawing_fixture.h helpers,
 * entities go into model space through appendToModelSpace, and the summary information is set
 * last. Geometry deliberately uses tilted normals, fractional and non-terminating values, widths
 * and bulges.
 */
#pragma once
// A drawing with one of every entity kind the host keeps, tables beyond the defaults, a
// block with an attribute definition, a reference with its attribute, and summary
// properties in Chinese and English.

#include "cad/acdb.h"
#include "drawing_fixture.h"

namespace cadtest {

inline void fillFullDrawing(AcDbDatabase* db) {
  AcDbLayerTable* layers = nullptr;
  db->getLayerTable(layers, AcDb::kForWrite);
  // After add the table holds the record, so the unique_ptr is released rather than deleting it,
  // and close ends the write open.
  auto walls = std::make_unique<AcDbLayerTableRecord>();
  walls->setName("墙体");
  walls->setColor(AcCmColor(1));
  AcDbObjectId wallsId;
  // This add overload returns the new layer's id, kept so that the line below can be put on this
  // layer; HIDDEN uses the overload without an id.
  layers->add(wallsId, walls.get());
  walls.release()->close();
  auto hidden = std::make_unique<AcDbLayerTableRecord>();
  hidden->setName("HIDDEN");
  hidden->setIsOff(true);
  hidden->setColor(AcCmColor(5));
  layers->add(hidden.get());
  hidden.release()->close();
  layers->close();
  AcDbLinetypeTable* lts = nullptr;
  db->getLinetypeTable(lts, AcDb::kForWrite);
  auto dashed = std::make_unique<AcDbLinetypeTableRecord>();
  dashed->setName("DASHED");
  dashed->setComments("__ __ __");
  // A positive length is a dash and a negative one a gap, giving a pattern 0.75 long.
  dashed->setDashes({0.5, -0.25});
  lts->add(dashed.get());
  dashed.release()->close();
  lts->close();

  // The block is defined first so that insertReference receives an existing definition's id.
  AcDbObjectId door = defineDoor(db, "DOOR");
  insertReference(db, door, AcGePoint3d(20, 10, 0), 2, 0.5, "门-7");

  auto line = std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(100.125, 0.1, 0));
  // Defaults are applied before setLayer and setColorIndex so that the explicit layer and colour 3
  // replace them rather than being overwritten.
  line->setDatabaseDefaults(db);
  line->setLayer(wallsId);
  line->setColorIndex(3);
  appendToModelSpace(db, std::move(line));
  // The normal (0, 0.6, 0.8) has length 1 (0.36 + 0.64 = 1) and tilts the circle out of the XY
  // plane; the radius 1/3 has no exact binary value.
  appendToModelSpace(db, std::make_unique<AcDbCircle>(AcGePoint3d(5, 5, 1), AcGeVector3d(0, 0.6, 0.8), 1.0 / 3));
  // Start and end angles are in radians, 0.25 to 2.5.
  appendToModelSpace(db, std::make_unique<AcDbArc>(AcGePoint3d(-5, 2, 0), 4, 0.25, 2.5));
  appendToModelSpace(db, std::make_unique<AcDbEllipse>(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis,
                                                       AcGeVector3d(3, 1, 0), 0.4, 0.1, 4));
  auto pl = std::make_unique<AcDbPolyline>();
  // Vertex 0 has bulge 0.5, so its segment is an arc; vertex 1 has no bulge and a width tapering
  // from 0.2 to 0.4.
  pl->addVertexAt(0, {0, 0}, 0.5);
  pl->addVertexAt(1, {10, 0}, 0, 0.2, 0.4);
  pl->addVertexAt(2, {10, 5});
  // Closing adds the segment from 10,5 back to 0,0; the elevation puts the whole polyline at z =
  // 1.5.
  pl->setClosed(true);
  pl->setElevation(1.5);
  appendToModelSpace(db, std::move(pl));
  appendToModelSpace(db, std::make_unique<AcDbText>(AcGePoint3d(3, 4, 0), "阀门 Valve DWGPROPS COOKIE", db->textstyle(), 3.5, 0.3));
  auto mt = std::make_unique<AcDbMText>();
  mt->setLocation(AcGePoint3d(0, 30, 0));
  // 300 characters on the first line, then a paragraph break and a second line in Chinese, so the
  // contents run well past short buffer lengths.
  mt->setContents(std::string(300, 'x').append("\\P第二行").c_str());
  mt->setWidth(40);
  appendToModelSpace(db, std::move(mt));
  auto hatch = std::make_unique<AcDbHatch>();
  hatch->appendLoop(AcDbHatch::kExternal, {{0, 0}, {4, 0}, {4, 4}}, {0, 0.3, 0});
  appendToModelSpace(db, std::move(hatch));
  appendToModelSpace(db, std::make_unique<AcDbPoint>(AcGePoint3d(7, 8, 9)));
  auto solid = std::make_unique<AcDbSolid>();
  // Corners at i, i*i: (0,0), (1,1), (2,4), (3,9).
  for (int i = 0; i < 4; ++i) solid->setPointAt(i, AcGePoint3d(i, i * i, 0));
  appendToModelSpace(db, std::move(solid));
  // Rotation 0 gives a horizontal dimension from 0,0 to 10,0 with its dimension line through 5,-3.
  auto dim = std::make_unique<AcDbRotatedDimension>(0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0),
                                                     AcGePoint3d(5, -3, 0), db->dimstyle());
  AcDbObjectId dimId = appendToModelSpace(db, std::move(dim));
  AcDbRotatedDimension* d = nullptr;
  // The dimension is reopened by the id model space gave it, and its block is recomputed only if
  // that open succeeds.
  if (acdbOpenObject(d, dimId, AcDb::kForWrite) == Acad::eOk) {
    d->recomputeDimensionBlock();
    d->close();
  }

  AcDbDatabaseSummaryInfo info;
  info.title = "门 Door";
  info.subject = "Subject";
  info.author = "张三";
  info.keywords = "door, 门";
  info.comments = "Comments";
  info.hyperlinkBase = "http://example.invalid/";
  info.lastSavedBy = "cadhost";
  info.revisionNumber = "3";
  // Custom properties go alongside the standard fields, one of them with a Chinese name and value.
  info.setCustom("Owner", "Smith");
  info.setCustom("材料", "钢");
  db->setSummaryInfo(info);
}

}  // namespace cadtest
