#include "cad/db/hatch.h"

#include <cmath>

#include "cad/db/names.h"

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const char* name) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!name || !*name) return Acad::eInvalidInput;
  patternType_ = type;
  pattern_ = name;
  return Acad::eOk;
}

bool AcDbHatch::isSolidFill() const { return cadhost::sameName(pattern_, "SOLID"); }

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const std::vector<AcGePoint2d>& vertices,
                                        const std::vector<double>& bulges) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (vertices.size() < 2 || (!bulges.empty() && bulges.size() != vertices.size())) return Acad::eInvalidInput;
  for (const auto& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Acad::eInvalidInput;
  Loop loop{loopType | kPolyline, vertices, bulges};
  if (loop.bulges.empty()) loop.bulges.assign(vertices.size(), 0.0);
  loops_.push_back(std::move(loop));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, std::vector<AcGePoint2d>& vertices,
                                       std::vector<double>& bulges) const {
  if (index < 0 || index >= numLoops()) return Acad::eOutOfRange;
  const Loop& l = loops_[static_cast<size_t>(index)];
  loopType = l.type;
  vertices = l.vertices;
  bulges = l.bulges;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(n.length() > 0)) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setElevation(double z) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(z)) return Acad::eInvalidInput;
  elevation_ = z;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  bool arcs = false;
  for (const auto& l : loops_)
    for (double b : l.bulges) arcs = arcs || b != 0;
  if (arcs && !m.isUniformScaledOrthonormal()) return Acad::eCannotScaleNonUniformly;
  AcGeMatrix3d to = AcGeMatrix3d::planeToWorld(normal_);
  AcGeVector3d n = m.apply(normal_);
  if (!(n.length() > 0)) return Acad::eInvalidInput;
  n = n.normal();
  AcGeMatrix3d to2 = AcGeMatrix3d::planeToWorld(n), back;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) back(r, c) = to2(c, r);
  double elevation = elevation_;
  for (auto& l : loops_) {
    for (auto& v : l.vertices) {
      AcGePoint3d p = back.apply(m.apply(to.apply(AcGePoint3d(v.x, v.y, elevation_))));
      v = {p.x, p.y};
      elevation = p.z;
    }
    if (m.det() < 0)
      for (double& b : l.bulges) b = -b;
  }
  normal_ = n;
  elevation_ = elevation;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  AcGeMatrix3d to = AcGeMatrix3d::planeToWorld(normal_) * AcGeMatrix3d::translation({0, 0, elevation_});
  for (const auto& l : loops_)
    for (size_t i = 0; i < l.vertices.size(); ++i)
      addBulgeSegmentExtents(l.vertices[i], l.vertices[(i + 1) % l.vertices.size()], l.bulges[i], to, ext);
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

void AcDbHatch::dxfOut(DxfList& out) const {
  out.emplace_back(2, pattern_);
  out.emplace_back(70, isSolidFill() ? 1 : 0);
  out.emplace_back(76, int(patternType_));
  out.emplace_back(91, numLoops());
}
