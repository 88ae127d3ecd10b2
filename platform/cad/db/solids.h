#pragma once
// Points, 2D solids (filled triangles and quadrilaterals) and 3D faces: the simple
// entities that drawings of other programs carry. Corners are world coordinates.

#include <array>

#include "cad/db/entity.h"

class AcDbPoint : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbPoint)
 public:
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& p) : position_(p) {}
  const char* dxfName() const override { return "POINT"; }
  AcGePoint3d position() const { return position_; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d position_;
};

// Four corners; a triangle repeats its third. SOLID fills them in the order 1, 2, 4, 3;
// 3DFACE draws the edges 1-2-3-4.
class AcDbCornerEntity : public AcDbEntity {
 public:
  Acad::ErrorStatus getPointAt(int index, AcGePoint3d& p) const;
  Acad::ErrorStatus setPointAt(int index, const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;

 protected:
  void dxfOut(DxfList& out) const override;
  std::array<AcGePoint3d, 4> corners_{};
};

class AcDbSolid : public AcDbCornerEntity {
  ACDB_DECLARE_MEMBERS(AcDbSolid)
 public:
  const char* dxfName() const override { return "SOLID"; }
};

class AcDbFace : public AcDbCornerEntity {
  ACDB_DECLARE_MEMBERS(AcDbFace)
 public:
  const char* dxfName() const override { return "3DFACE"; }
};
