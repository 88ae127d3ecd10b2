#pragma once
// Multilines: parallel lines along a path of vertices. Each vertex keeps the direction of
// its segment and its miter direction; each line (element) of the style lies at its own
// offset along the miter, as the file gives it per vertex. The standard style has two
// elements, half the scale to either side.

#include <vector>

#include "cad/db/entity.h"

class AcDbMline : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbMline)
 public:
  struct Vertex {
    AcGePoint3d position;
    AcGeVector3d direction{1, 0, 0}, miter{0, 1, 0};
    std::vector<double> offsets;  // per element: its distance along the miter
  };
  // More elements than this per vertex are not kept (a style has at most 16).
  static constexpr std::size_t kMaxElements = 16;

  const char* dxfName() const override { return "MLINE"; }
  int numVertices() const { return static_cast<int>(vertices_.size()); }
  Acad::ErrorStatus appendVertex(Vertex v);
  const Vertex& vertexAt(int index) const { return vertices_.at(static_cast<std::size_t>(index)); }
  // Appends a vertex of the standard style (two elements at ±scale / 2); the directions
  // of all vertices are recomputed from the path.
  Acad::ErrorStatus appendStandardVertex(const AcGePoint3d& p);
  double scale() const { return scale_; }
  Acad::ErrorStatus setScale(double s);
  bool isClosed() const { return closed_; }
  Acad::ErrorStatus setClosed(bool closed);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // One line per element and segment.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::size_t elements() const;
  AcGePoint3d elementPoint(std::size_t vertex, std::size_t element) const;
  void standardDirections();

  std::vector<Vertex> vertices_;
  double scale_ = 1;
  bool closed_ = false;
  AcGeVector3d normal_{0, 0, 1};
};
