/*
 * Implements points and the four-cornered solids and faces. Setters require an object open for
 * write and finite input, transforms map every stored world point, and extents and DXF output read
 * those same points.
 */
#include "cad/db/solids.h"

#include <cmath>

namespace {
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  position_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  position_ = m.apply(position_);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& ext) const {
  // A point's box is degenerate: both of its corners are the position.
  ext = AcDbExtents(position_, position_);
  return Acad::eOk;
}

void AcDbPoint::dxfOut(DxfList& out) const { out.emplace_back(10, position_); }

Acad::ErrorStatus AcDbCornerEntity::getPointAt(int index, AcGePoint3d& p) const {
  // Only indices 0 to 3 exist, because the corner array is fixed at four.
  if (index < 0 || index > 3) return Acad::eOutOfRange;
  p = corners_[index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCornerEntity::setPointAt(int index, const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (index < 0 || index > 3) return Acad::eOutOfRange;
  if (!finite(p)) return Acad::eInvalidInput;
  corners_[index] = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCornerEntity::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  for (auto& c : corners_) c = m.apply(c);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCornerEntity::getGeomExtents(AcDbExtents& ext) const {
  // Seeding with corner 0 makes the box valid before the loop, so this returns eOk; adding corner
  // 0 a second time changes nothing.
  ext = AcDbExtents(corners_[0], corners_[0]);
  for (const auto& c : corners_) ext.addPoint(c);
  return Acad::eOk;
}

void AcDbCornerEntity::dxfOut(DxfList& out) const {
  // The corners go out in stored order as groups 10 to 13.
  for (int i = 0; i < 4; ++i) out.emplace_back(10 + i, corners_[i]);
}
