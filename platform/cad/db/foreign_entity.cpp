#include "cad/db/foreign_entity.h"

#include <cmath>

#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"

namespace {
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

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
      if (!e || id.isErased() || e == this || e->getGeomExtents(part) != Acad::eOk) continue;
      part.transformBy(blockTransform_);
      ext.addExt(part);
    }
  }
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

void AcDbForeignEntity::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(block_, IdRole::Reference);
}

void AcDbForeignEntity::dxfOut(DxfList& out) const {
  if (auto* rec = cadhost::peek<AcDbBlockTableRecord>(block_)) out.emplace_back(2, rec->name());
  for (const auto& s : strokes_) {
    out.emplace_back(90, static_cast<int>(s.points.size()));
    out.emplace_back(70, s.closed ? 1 : 0);
    for (const auto& p : s.points) out.emplace_back(10, p);
  }
}
