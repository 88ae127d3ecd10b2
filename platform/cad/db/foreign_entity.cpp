/*
 * Implements the foreign entity's edits and queries. Strokes are stored in world coordinates and
 * moved point by point; the picture block is never edited and is reached through blockTransform_,
 * which gathers every transform applied. Extents, explode and DXF output each combine both
 * sources, looking the block up with cadhost::peek on every call, so a block id that peek cannot
 * resolve adds nothing. Each mutator calls checkWrite first and returns its error unchanged.
 */
#include "cad/db/foreign_entity.h"

#include <cmath>

#include "cad/db/curves.h"
#include "cad/db/object_slot.h"
#include "cad/db/solids.h"
#include "cad/db/symbol_tables.h"

namespace {
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

// Rejects an empty stroke or any non-finite point before storing, so every kept stroke has at
// least one finite point, which explode relies on when it reads points[0].
Acad::ErrorStatus AcDbForeignEntity::addStroke(AcDbShapeStroke stroke) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (stroke.points.empty()) return Acad::eInvalidInput;
  for (const auto& p : stroke.points)
    if (!finite(p)) return Acad::eInvalidInput;
  strokes_.push_back(std::move(stroke));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbForeignEntity::setPictureBlock(AcDbObjectId block) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  block_ = block;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbForeignEntity::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  for (auto& s : strokes_)
    for (auto& p : s.points) p = m.apply(p);
  // Composes on the left: apply maps column vectors, so block members are first placed by the old
  // transform and then moved by m.
  blockTransform_ = m * blockTransform_;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbForeignEntity::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  for (const auto& s : strokes_)
    for (const auto& p : s.points) ext.addPoint(p);
  if (auto* rec = cadhost::peek<AcDbBlockTableRecord>(block_)) {
    for (AcDbObjectId id : rec->entityIds()) {
      auto* e = cadhost::peek<AcDbEntity>(id);
      AcDbExtents part;
      // Skips null or erased members and the entity itself, which would otherwise recurse into
      // this call; a member whose extents fail is left out rather than failing the whole box.
      if (!e || id.isErased() || e == this || e->getGeomExtents(part) != Acad::eOk) continue;
      part.transformBy(blockTransform_);
      ext.addExt(part);
    }
  }
  // With no strokes and no measurable block member the box stays empty, reported as
  // eInvalidExtents.
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbForeignEntity::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  auto* rec = cadhost::peek<AcDbBlockTableRecord>(block_);
  if (strokes_.empty() && !rec) return Acad::eNotApplicable;
  // Pieces are gathered locally and moved into out only at the end, so a failing transformed copy
  // returns its error with out unchanged.
  std::vector<std::unique_ptr<AcDbEntity>> parts;
  for (const auto& s : strokes_) {
    std::unique_ptr<AcDbEntity> part;
    // One point becomes a point, two open points a line, anything else a polyline flattened to x
    // and y at the first point's z.
    if (s.points.size() == 1) {
      part = std::make_unique<AcDbPoint>(s.points[0]);
    } else if (s.points.size() == 2 && !s.closed) {
      part = std::make_unique<AcDbLine>(s.points[0], s.points[1]);
    } else {
      auto p = std::make_unique<AcDbPolyline>();
      for (const auto& pt : s.points) p->addVertexAt(p->numVerts(), AcGePoint2d{pt.x, pt.y});
      p->setClosed(s.closed);
      p->setElevation(s.points[0].z);
      part = std::move(p);
    }
    part->setPropertiesFrom(this);
    parts.push_back(std::move(part));
  }
  if (rec) {
    for (AcDbObjectId id : rec->entityIds()) {
      auto* e = cadhost::peek<AcDbEntity>(id);
      if (!e || id.isErased()) continue;
      std::unique_ptr<AcDbEntity> placed;
      if (Acad::ErrorStatus es = e->getTransformedCopy(blockTransform_, placed); es != Acad::eOk) return es;
      parts.push_back(std::move(placed));
    }
  }
  for (auto& p : parts) out.push_back(std::move(p));
  return Acad::eOk;
}

void AcDbForeignEntity::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(block_, IdRole::Reference);
}

void AcDbForeignEntity::dxfOut(DxfList& out) const {
  // Group 2 names the picture block when it resolves; each stroke then writes its point count
  // (90), closed flag (70) and points (10).
  if (auto* rec = cadhost::peek<AcDbBlockTableRecord>(block_)) out.emplace_back(2, rec->name());
  for (const auto& s : strokes_) {
    out.emplace_back(90, static_cast<int>(s.points.size()));
    out.emplace_back(70, s.closed ? 1 : 0);
    for (const auto& p : s.points) out.emplace_back(10, p);
  }
}
