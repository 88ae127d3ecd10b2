#pragma once
// The host's view of a drawing as strokes: every visible entity of a block (model space by
// default) turned into polylines and filled polygons in world coordinates, with its colour
// resolved (by layer, by block) to an index of 1 to 255. Block references and dimensions
// are drawn with their blocks; texts as the outlines of their glyphs when a QGuiApplication
// provides fonts, else as their boxes. The view painter, the preview bitmap and MSLIDE all
// draw from these.
//
// Reads the database without opening objects; host main thread only.

#include <set>
#include <vector>

#include "cad/acge.h"
#include "cad/db/entity.h"

class AcDbDatabase;

namespace cadhost {

struct Stroke {
  int color = 7;                  // 1..255
  std::vector<AcGePoint3d> points;  // one point draws a dot
  bool closed = false;
  bool filled = false;
  bool endless = false;           // a construction line's: drawn, but not measured by strokeExtents
  AcDbObjectId entity;            // the entity of the block that produced it (for highlighting)
};

std::vector<Stroke> drawingStrokes(AcDbDatabase& db, AcDbObjectId block = {});
// The strokes of one entity (also one in no database, such as a dragged copy); `tag`
// marks them.
void entityStrokes(const AcDbEntity& entity, AcDbObjectId tag, std::vector<Stroke>& out);

// What a window shows of model space: the strokes of every entity but the `hidden` ones,
// then those of the `dragged` entities (hidden or not) placed by `dragMatrix` (world).
std::vector<Stroke> shownStrokes(AcDbDatabase& db, const std::set<AcDbObjectId>& hidden,
                                 const std::vector<AcDbObjectId>& dragged, const AcGeMatrix3d& dragMatrix);

// The box around every stroke but the endless ones (unless there are only those); invalid
// when there are none.
AcDbExtents strokeExtents(const std::vector<Stroke>& strokes);

}  // namespace cadhost
