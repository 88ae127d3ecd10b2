#pragma once
// Leaders: a polyline of vertices (world coordinates) from an arrowhead at the first vertex
// to the annotation, drawn in its dimension style's arrow size.

#include <vector>

#include "cad/db/entity.h"

class AcDbLeader : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbLeader)
 public:
  const char* dxfName() const override { return "LEADER"; }
  int numVertices() const { return static_cast<int>(vertices_.size()); }
  Acad::ErrorStatus appendVertex(const AcGePoint3d& p);
  AcGePoint3d vertexAt(int index) const;
  bool hasArrowHead() const { return arrow_; }
  Acad::ErrorStatus enableArrowHead(bool on);
  AcDbObjectId dimensionStyle() const { return style_; }
  Acad::ErrorStatus setDimensionStyle(AcDbObjectId style);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }
  // The arrow's length: DIMASZ × DIMSCALE of its style (2.5 without one).
  double arrowSize() const;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // Its lines, and a filled arrowhead at the first vertex when it has one.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  void visitIds(const IdVisitor& v) override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::vector<AcGePoint3d> vertices_;
  bool arrow_ = true;
  AcDbObjectId style_;
  AcGeVector3d normal_{0, 0, 1};
};
