#pragma once
// The older polylines: 2D polylines (vertices in their plane, with bulges and widths, and
// the curve-fit and spline-fit kinds whose vertices are the fitted curve) and 3D polylines
// (world points joined by straight segments). Their vertices are kept inside the polyline.
//
// AcDbPolyline::convertFrom turns either into a lightweight polyline.

#include <vector>

#include "cad/db/curves.h"

struct AcDb2dVertex {
  AcGePoint3d position;  // in the polyline's plane; z is the elevation
  double bulge = 0, startWidth = 0, endWidth = 0;
};

class AcDb2dPolyline : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDb2dPolyline)
 public:
  enum Type { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
  const char* dxfName() const override { return "POLYLINE"; }

  Type polyType() const { return type_; }
  Acad::ErrorStatus setPolyType(Type t);
  unsigned numVerts() const { return static_cast<unsigned>(verts_.size()); }
  Acad::ErrorStatus appendVertex(const AcDb2dVertex& v);
  Acad::ErrorStatus getVertexAt(unsigned index, AcDb2dVertex& v) const;
  bool isClosed() const { return closed_; }
  Acad::ErrorStatus setClosed(bool closed);
  double elevation() const { return elevation_; }
  Acad::ErrorStatus setElevation(double z);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }
  // The vertex's position in world coordinates.
  AcGePoint3d vertexPosition(unsigned index) const;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // Lines and arcs, one per segment.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::vector<AcDb2dVertex> verts_;
  Type type_ = k2dSimplePoly;
  bool closed_ = false;
  double elevation_ = 0;
  AcGeVector3d normal_{0, 0, 1};
};

class AcDb3dPolyline : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDb3dPolyline)
 public:
  AcDb3dPolyline() = default;
  AcDb3dPolyline(std::vector<AcGePoint3d> points, bool closed) : points_(std::move(points)), closed_(closed) {}
  const char* dxfName() const override { return "POLYLINE"; }

  unsigned numVerts() const { return static_cast<unsigned>(points_.size()); }
  Acad::ErrorStatus appendVertex(const AcGePoint3d& p);
  Acad::ErrorStatus getPointAt(unsigned index, AcGePoint3d& p) const;
  bool isClosed() const { return closed_; }
  Acad::ErrorStatus setClosed(bool closed);

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // Lines, one per segment.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::vector<AcGePoint3d> points_;
  bool closed_ = false;
};
