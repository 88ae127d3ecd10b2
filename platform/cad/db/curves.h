/*
 * Declares the curve entities a drawing database holds: lines, circles, arcs, ellipses and
 * lightweight polylines, each an AcDbEntity that reports a DXF name, writes itself through dxfOut
 * and overrides transformBy and getGeomExtents. Setters return Acad::ErrorStatus rather than
 * assigning fields directly. Circle, arc, ellipse and polyline keep a plane normal that
 * entityNormal reports, while the line stores only its two world points. Two free helpers support
 * the geometry: one turns a transformed circular arc into an ellipse, the other widens extents by
 * a bulged polyline segment.
 */
#pragma once
// Lines, circles, arcs, ellipses and lightweight polylines.
//
// Points are world coordinates, except the polyline's vertices, which lie in its plane
// (normal and elevation). Angles are radians in the entity's plane.

#include <vector>

#include "cad/db/entity.h"

// Holds only two world points and no normal, so entityNormal is not overridden here.
class AcDbLine : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbLine)
 public:
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& a, const AcGePoint3d& b) : start_(a), end_(b) {}
  const char* dxfName() const override { return "LINE"; }
  AcGePoint3d startPoint() const { return start_; }
  AcGePoint3d endPoint() const { return end_; }
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  // Both ends default-construct, so a default line has coincident start and end points.
  AcGePoint3d start_, end_;
};

class AcDbCircle : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbCircle)
 public:
  AcDbCircle() = default;
  // The normal passes through normal() before it is stored, while the radius is kept exactly as
  // given.
  AcDbCircle(const AcGePoint3d& c, const AcGeVector3d& normal, double r)
      : center_(c), normal_(normal.normal()), radius_(r) {}
  const char* dxfName() const override { return "CIRCLE"; }
  AcGePoint3d center() const { return center_; }
  double radius() const { return radius_; }
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& p);
  Acad::ErrorStatus setRadius(double r);
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }
  // Unequal scaling cannot keep a circle; transformBy refuses it, the copy is an ellipse.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  // The result comes back through `out` as an owning pointer, so the caller receives a separate
  // entity and this circle is left unchanged.
  Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, std::unique_ptr<AcDbEntity>& out) const override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d center_;
  // A default circle lies in the XY plane with zero radius.
  AcGeVector3d normal_{0, 0, 1};
  double radius_ = 0;
};

class AcDbArc : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbArc)
 public:
  AcDbArc() = default;
  // The normal is not a constructor argument, so a constructed arc keeps the default +Z normal
  // until setNormal is called. The angles are stored exactly as passed.
  AcDbArc(const AcGePoint3d& c, double r, double start, double end)
      : center_(c), radius_(r), start_(start), end_(end) {}
  const char* dxfName() const override { return "ARC"; }
  AcGePoint3d center() const { return center_; }
  double radius() const { return radius_; }
  double startAngle() const { return start_; }
  double endAngle() const { return end_; }
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& p);
  Acad::ErrorStatus setRadius(double r);
  Acad::ErrorStatus setStartAngle(double a);
  Acad::ErrorStatus setEndAngle(double a);
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGePoint3d pointAt(double angle) const;
  AcGeVector3d entityNormal() const override { return normal_; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, std::unique_ptr<AcDbEntity>& out) const override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d center_;
  AcGeVector3d normal_{0, 0, 1};
  // All three default to zero, so a default arc has no radius and no sweep.
  double radius_ = 0, start_ = 0, end_ = 0;
};

class AcDbEllipse : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbEllipse)
 public:
  AcDbEllipse() = default;
  // Parameters: 0 to 2π for a whole ellipse.
  AcDbEllipse(const AcGePoint3d& c, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
              double radiusRatio, double startParam = 0, double endParam = 2 * kAcGePi)
      : center_(c), normal_(normal.normal()), major_(majorAxis), ratio_(radiusRatio),
        start_(startParam), end_(endParam) {}
  const char* dxfName() const override { return "ELLIPSE"; }
  AcGePoint3d center() const { return center_; }
  AcGeVector3d normal() const { return normal_; }
  AcGeVector3d majorAxis() const { return major_; }
  // The minor axis is derived on each call rather than stored. For normal (0,0,1), major (2,0,0)
  // and ratio 0.5, the cross product is (0,2,0), which scales to (0,1,0).
  AcGeVector3d minorAxis() const { return normal_.crossProduct(major_) * ratio_; }
  double radiusRatio() const { return ratio_; }
  double startParam() const { return start_; }
  double endParam() const { return end_; }
  // The parameter defaults match the constructor's, so leaving them out describes a whole ellipse.
  Acad::ErrorStatus set(const AcGePoint3d& c, const AcGeVector3d& normal, const AcGeVector3d& major,
                        double ratio, double startParam = 0, double endParam = 2 * kAcGePi);
  AcGePoint3d pointAtParam(double t) const;
  AcGeVector3d entityNormal() const override { return normal_; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d center_;
  AcGeVector3d normal_{0, 0, 1};
  AcGeVector3d major_{1, 0, 0};
  // The defaults give a whole ellipse with major (1,0,0) and ratio 1, which is a unit circle at
  // the origin in the XY plane.
  double ratio_ = 1, start_ = 0, end_ = 2 * kAcGePi;
};

// A 2D point in a plane.
struct AcGePoint2d {
  // Both coordinates start at zero, so a value-initialised point is the plane origin.
  double x = 0, y = 0;
};

class AcDbPolyline : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbPolyline)
 public:
  enum SegType { kLine, kArc, kCoincident, kPoint, kEmpty };
  const char* dxfName() const override { return "LWPOLYLINE"; }

  // Returns the vector size narrowed to unsigned, matching the unsigned index taken by the vertex
  // accessors.
  unsigned numVerts() const { return static_cast<unsigned>(verts_.size()); }
  // Inserts a vertex before `index` (numVerts() appends).
  Acad::ErrorStatus addVertexAt(unsigned index, const AcGePoint2d& pt, double bulge = 0,
                                double startWidth = 0, double endWidth = 0);
  Acad::ErrorStatus getPointAt(unsigned index, AcGePoint2d& pt) const;
  // Unlike the 2D overload, this one lifts the plane point into world space using the polyline's
  // elevation and normal.
  Acad::ErrorStatus getPointAt(unsigned index, AcGePoint3d& pt) const;  // world
  Acad::ErrorStatus getBulgeAt(unsigned index, double& bulge) const;
  Acad::ErrorStatus getWidthsAt(unsigned index, double& startWidth, double& endWidth) const;
  Acad::ErrorStatus setBulgeAt(unsigned index, double bulge);
  Acad::ErrorStatus setWidthsAt(unsigned index, double startWidth, double endWidth);
  SegType segType(unsigned index) const;
  bool isClosed() const { return closed_; }
  Acad::ErrorStatus setClosed(bool closed);
  double elevation() const { return elevation_; }
  Acad::ErrorStatus setElevation(double z);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // Lines and arcs, one per segment.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  // Takes the vertices, closed flag, plane and properties of a 2D polyline, or of a 3D
  // polyline laid flat at its first vertex's Z; eNotApplicable for other kinds.
  Acad::ErrorStatus convertFrom(const AcDbEntity& polyline);

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  // One entry per vertex. The bulge and both widths default to zero.
  struct Vertex {
    AcGePoint2d pt;
    double bulge = 0, startWidth = 0, endWidth = 0;
  };
  // Maps a plane point into world space using elevation_ and normal_, the same plane the 3D
  // getPointAt reports in.
  AcGePoint3d toWorld(const AcGePoint2d& p) const;
  std::vector<Vertex> verts_;
  // A polyline starts open, at elevation 0, in a plane with a +Z normal.
  bool closed_ = false;
  double elevation_ = 0;
  AcGeVector3d normal_{0, 0, 1};
};

// The ellipse that a circular arc (centre, radius, normal, angles) becomes under `m`; the
// properties are the caller's to set.
std::unique_ptr<AcDbEllipse> ellipseFromArc(const AcGeMatrix3d& m, const AcGePoint3d& center, double radius,
                                            const AcGeVector3d& normal, double start, double end);

// Adds the extents of a bulged segment from a to b (plane coordinates) mapped by `toWorld`.
void addBulgeSegmentExtents(const AcGePoint2d& a, const AcGePoint2d& b, double bulge,
                            const AcGeMatrix3d& toWorld, AcDbExtents& ext);
