/*
 * Implements hatch editing, measurement, transformation and explosion. Loops are kept in the
 * hatch's own plane coordinates and placed in the world by planeToWorld(normal_) at height
 * elevation_; appendLoop keeps one bulge per vertex, so each loop is walked segment by segment
 * with a closing segment back to vertex 0. Explode turns arcs into chords, hands the rings to
 * cadhost::hatchPatternPieces, and lifts the returned 2D pieces back into world coordinates.
 */
#include "cad/db/hatch.h"

#include <cmath>

#include "cad/db/hatch_pattern.h"
#include "cad/db/names.h"
#include "cad/db/solids.h"

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const char* name) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // A null or empty name is refused, so pattern_ is never empty.
  if (!name || !*name) return Acad::eInvalidInput;
  patternType_ = type;
  pattern_ = name;
  return Acad::eOk;
}

bool AcDbHatch::isSolidFill() const { return cadhost::sameName(pattern_, "SOLID"); }

Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(angle)) return Acad::eInvalidInput;
  // fmod keeps the sign: 7 becomes about 0.717 and −7 about −0.717, so the stored angle lies
  // strictly between −2π and 2π.
  patternAngle_ = std::fmod(angle, 2 * kAcGePi);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternScale(double scale) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The negated comparison also rejects NaN, which fails every ordered comparison.
  if (!(scale > 0) || !std::isfinite(scale)) return Acad::eInvalidInput;
  patternScale_ = scale;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  if (isSolidFill()) return Acad::eNotApplicable;
  // Arcs of the loops become short chords for cutting.
  std::vector<cadhost::HatchRing> rings;
  for (const Loop& l : loops_) {
    cadhost::HatchRing ring;
    const std::size_t n = l.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      const AcGePoint2d a = l.vertices[i], b = l.vertices[(i + 1) % n];
      ring.push_back(a);
      const double bulge = l.bulges[i];
      const double chord = std::hypot(b.x - a.x, b.y - a.y);
      if (bulge == 0 || !std::isfinite(bulge) || chord == 0) continue;
      // theta is the arc's included angle and k the centre's offset from the chord midpoint along
      // the left normal, per unit of chord. Example: a = (0, 0), b = (2, 0), bulge 1 give theta =
      // π, k = 0, centre (1, 0), r = 1, start = π, and the inner points pass through (1, −1).
      const double theta = 4 * std::atan(bulge);
      const double k = (1 - bulge * bulge) / (4 * bulge);
      const double cx = (a.x + b.x) / 2 - (b.y - a.y) * k, cy = (a.y + b.y) / 2 + (b.x - a.x) * k;
      const double r = std::hypot(a.x - cx, a.y - cy), start = std::atan2(a.y - cy, a.x - cx);
      constexpr int kSteps = 16;
      // Steps 1 to 15 only: a is already pushed and b is pushed as the next vertex, so each arc
      // adds 15 points.
      for (int s = 1; s < kSteps; ++s) {
        const double t = start + theta * s / kSteps;
        ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
      }
    }
    // Rings of fewer than three points enclose nothing and are dropped.
    if (ring.size() >= 3) rings.push_back(std::move(ring));
  }
  // Unknown names fall back to ANSI31 inside standardHatchPattern.
  const cadhost::HatchPattern& pattern = cadhost::standardHatchPattern(pattern_);
  const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal_);
  for (const auto& [a, b] : cadhost::hatchPatternPieces(pattern, patternAngle_, patternScale_, rings, kMaxPatternPieces)) {
    // Pieces come back in plane coordinates and are lifted into the world at the hatch's
    // elevation.
    const AcGePoint3d p = toWorld.apply(AcGePoint3d(a.x, a.y, elevation_));
    const AcGePoint3d q = toWorld.apply(AcGePoint3d(b.x, b.y, elevation_));
    std::unique_ptr<AcDbEntity> e;
    // Equal endpoints are the pattern's dots, so they become points.
    if (a.x == b.x && a.y == b.y) e = std::make_unique<AcDbPoint>(p);
    else e = std::make_unique<AcDbLine>(p, q);
    e->setPropertiesFrom(this);
    out.push_back(std::move(e));
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const std::vector<AcGePoint2d>& vertices,
                                        const std::vector<double>& bulges) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Needs at least two vertices, and bulges either omitted (all straight) or one per vertex; the
  // zeros filled in below keep bulges[i] valid wherever a loop is walked.
  if (vertices.size() < 2 || (!bulges.empty() && bulges.size() != vertices.size())) return Acad::eInvalidInput;
  for (const auto& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Acad::eInvalidInput;
  // kPolyline is always added to the type, since loops are stored only as vertex and bulge lists.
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
  // Arcs stay circular only under a uniform scale without shear; loops of straight segments accept
  // any matrix.
  if (arcs && !m.isUniformScaledOrthonormal()) return Acad::eCannotScaleNonUniformly;
  AcGeMatrix3d to = AcGeMatrix3d::planeToWorld(normal_);
  AcGeVector3d n = m.apply(normal_);
  if (!(n.length() > 0)) return Acad::eInvalidInput;
  n = n.normal();
  AcGeMatrix3d to2 = AcGeMatrix3d::planeToWorld(n), back;
  // back is the transpose of to2, which inverts it because its columns are orthonormal; it carries
  // world points into the new plane.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) back(r, c) = to2(c, r);
  double elevation = elevation_;
  for (auto& l : loops_) {
    for (auto& v : l.vertices) {
      // Each vertex goes plane to world, through m, then into the new plane; the resulting z is
      // taken as the new elevation.
      AcGePoint3d p = back.apply(m.apply(to.apply(AcGePoint3d(v.x, v.y, elevation_))));
      v = {p.x, p.y};
      elevation = p.z;
    }
    // A mirroring matrix reverses the loops' turning direction, so bulge signs flip to keep each
    // arc on the same side of its chord.
    if (m.det() < 0)
      for (double& b : l.bulges) b = -b;
  }
  // The pattern follows a uniform scale and a turn about the normal.
  double scale = 1;
  if (uniformScale(m, scale) == Acad::eOk) {
    const AcGeVector3d x = m.apply(to.apply(AcGeVector3d::kXAxis));
    const AcGeVector3d px = to2.apply(AcGeVector3d::kXAxis), py = to2.apply(AcGeVector3d::kYAxis);
    // turn is the angle of the transformed plane X axis measured in the new plane's frame; a plain
    // rotation by 0.5 about a Z normal gives 0.5.
    const double turn = std::atan2(x.dotProduct(py), x.dotProduct(px));
    if (std::isfinite(turn)) patternAngle_ = std::fmod(patternAngle_ + turn, 2 * kAcGePi);
    if (scale > 0 && std::isfinite(scale * patternScale_)) patternScale_ *= scale;
  }
  normal_ = n;
  elevation_ = elevation;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  // Loop points sit at z = elevation in plane coordinates, so the translation comes before the
  // turn into world.
  AcGeMatrix3d to = AcGeMatrix3d::planeToWorld(normal_) * AcGeMatrix3d::translation({0, 0, elevation_});
  for (const auto& l : loops_)
    for (size_t i = 0; i < l.vertices.size(); ++i)
      addBulgeSegmentExtents(l.vertices[i], l.vertices[(i + 1) % l.vertices.size()], l.bulges[i], to, ext);
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

void AcDbHatch::dxfOut(DxfList& out) const {
  out.emplace_back(2, pattern_);
  out.emplace_back(70, isSolidFill() ? 1 : 0);
  if (!isSolidFill()) {
    // Group 52 holds degrees while the member holds radians; angle and scale are written only for
    // patterned hatches.
    out.emplace_back(52, patternAngle_ * 180 / kAcGePi);
    out.emplace_back(41, patternScale_);
  }
  out.emplace_back(76, int(patternType_));
  out.emplace_back(91, numLoops());
}
