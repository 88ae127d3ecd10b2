/*
 * Implements line, circle, arc, ellipse and lightweight polyline geometry: validated setters,
 * transforms, bounding extents and DXF group output, plus vertex access and explosion into lines
 * and arcs for polylines. Each setter checks write access with checkWrite() and refuses non-finite
 * or degenerate input without changing state. Circles and arcs stay circular only under matrices
 * that uniformScale() or isUniformScaledOrthonormal() accept. For other matrices,
 * getTransformedCopy turns to ellipseFromArc, while transformBy returns the refusal. Arc angles
 * are kept in [0, 2π) and run counter-clockwise from start to end around the normal. Polyline arcs
 * are stored as bulges, which explode() and the extents code turn back into centres and radii.
 */
#include "cad/db/curves.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 2 * kAcGePi;

// Maps any finite angle into [0, 2π): −π/2 becomes 3π/2, and 2π becomes 0.
double normAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether the angle lies on the arc running counter-clockwise from start to end.
bool onArc(double a, double start, double end) {
  // Measured from the start: with start 3π/2 and end π/2 the sweep is π, and angle 0 maps to π/2 ≤
  // π, so it lies on the arc.
  a = normAngle(a - start);
  double sweep = normAngle(end - start);
  // Equal start and end angles mean a full circle, not an empty arc.
  if (sweep == 0) sweep = kTwoPi;
  return a <= sweep;
}

// The angle of a world direction in the plane whose normal is `n`.
double planeAngle(const AcGeVector3d& dir, const AcGeVector3d& n) {
  // x and y are the plane's in-plane axes in world coordinates, so the angle matches the one
  // pointAt() uses for the same normal.
  AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(n);
  AcGeVector3d x = toWorld.apply(AcGeVector3d::kXAxis), y = toWorld.apply(AcGeVector3d::kYAxis);
  return normAngle(std::atan2(dir.dotProduct(y), dir.dotProduct(x)));
}

}  // namespace

// ---- line ----

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  start_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  end_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Both ends are mapped with no uniform-scale check, since a line's image needs only its ends.
  start_ = m.apply(start_);
  end_ = m.apply(end_);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents(start_, end_);
  return Acad::eOk;
}

void AcDbLine::dxfOut(DxfList& out) const {
  out.emplace_back(10, start_);
  out.emplace_back(11, end_);
}

// ---- circle ----

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  center_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setRadius(double r) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The negated comparison also catches NaN; zero and negative radii are refused.
  if (!(r > 0) || !std::isfinite(r)) return Acad::eInvalidInput;
  radius_ = r;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (n.length() <= 0) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  double s = 1;
  // A matrix that uniformScale() refuses ends the call with its status before any field changes; s
  // is the factor applied to the radius.
  if (Acad::ErrorStatus es = uniformScale(m, s); es != Acad::eOk) return es;
  center_ = m.apply(center_);
  radius_ *= s;
  // The normal is mapped as a vector and renormalised, so it stays unit length under a scaling m.
  normal_ = m.apply(normal_).normal();
  return Acad::eOk;
}

// A circle of radius r in the plane of unit normal n reaches r·sqrt(1 − n_i²) along axis i.
static void addCircleExtents(const AcGePoint3d& c, const AcGeVector3d& n, double r, AcDbExtents& ext) {
  // Example: with normal (0,0,1) the half-sizes are (r, r, 0); with normal (1,0,0) they are (0, r,
  // r). The max with 0 keeps rounding from taking the square root of a slightly negative number.
  AcGeVector3d h(r * std::sqrt(std::max(0.0, 1 - n.x * n.x)), r * std::sqrt(std::max(0.0, 1 - n.y * n.y)),
                 r * std::sqrt(std::max(0.0, 1 - n.z * n.z)));
  ext.addPoint(c - h);
  ext.addPoint(c + h);
}

Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  addCircleExtents(center_, normal_, radius_, ext);
  return Acad::eOk;
}

void AcDbCircle::dxfOut(DxfList& out) const {
  out.emplace_back(10, center_);
  out.emplace_back(40, radius_);
}

Acad::ErrorStatus AcDbCircle::getTransformedCopy(const AcGeMatrix3d& m, std::unique_ptr<AcDbEntity>& out) const {
  // A uniformly scaled orthonormal matrix goes to the base class; any other matrix gives the
  // ellipse image with a full 0 to 2π sweep.
  if (m.isUniformScaledOrthonormal()) return AcDbEntity::getTransformedCopy(m, out);
  auto e = ellipseFromArc(m, center_, radius_, normal_, 0, 2 * kAcGePi);
  // A null ellipse means the matrix flattened the circle.
  if (!e) return Acad::eCannotScaleNonUniformly;
  e->setPropertiesFrom(this);
  out = std::move(e);
  return Acad::eOk;
}

std::unique_ptr<AcDbEllipse> ellipseFromArc(const AcGeMatrix3d& m, const AcGePoint3d& center, double radius,
                                            const AcGeVector3d& normal, double start, double end) {
  // a and b are the images of the plane's X and Y axes at radius length, so the image curve is
  // parametrised by the circle's own angle.
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(normal);
  AcGeVector3d a = m.apply(plane.apply(AcGeVector3d::kXAxis) * radius);
  AcGeVector3d b = m.apply(plane.apply(AcGeVector3d::kYAxis) * radius);
  // The image of the circle is c + a·cos θ + b·sin θ; its axes lie where that is longest
  // and shortest, at tan 2t = 2a·b / (|a|² − |b|²).
  double t0 = 0.5 * std::atan2(2 * a.dotProduct(b), a.dotProduct(a) - b.dotProduct(b));
  AcGeVector3d major = a * std::cos(t0) + b * std::sin(t0);
  AcGeVector3d minor = a * -std::sin(t0) + b * std::cos(t0);
  // If the first solution picked the short axis, a quarter turn swaps the two, so major is the
  // longer one and the ratio stays at most 1.
  if (minor.length() > major.length()) {
    t0 += kAcGePi / 2;
    major = a * std::cos(t0) + b * std::sin(t0);
    minor = a * -std::sin(t0) + b * std::cos(t0);
  }
  AcGeVector3d n = major.crossProduct(minor);
  // A matrix that flattens the circle into a segment or a point gives a zero length here, and null
  // is returned.
  if (!(major.length() > 0) || !(n.length() > 0)) return nullptr;
  auto e = std::make_unique<AcDbEllipse>();
  double sweep = end - start;
  // A non-positive sweep wraps once, so an arc from 3π/2 to π/2 sweeps π.
  if (sweep <= 0) sweep += 2 * kAcGePi;
  // Parameters shift by −t0 because the ellipse measures them from its major axis, which lies at
  // circle angle t0. The end is start plus sweep, so it always lies above the start.
  if (e->set(m.apply(center), n, major, minor.length() / major.length(), start - t0, start - t0 + sweep) !=
      Acad::eOk)
    return nullptr;
  return e;
}

// ---- arc ----

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  center_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setRadius(double r) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(r > 0) || !std::isfinite(r)) return Acad::eInvalidInput;
  radius_ = r;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(a)) return Acad::eInvalidInput;
  // Stored normalised, so 7π/2 becomes 3π/2.
  start_ = normAngle(a);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(a)) return Acad::eInvalidInput;
  end_ = normAngle(a);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (n.length() <= 0) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

AcGePoint3d AcDbArc::pointAt(double angle) const {
  // The angle is measured in the arc's own plane, from the X axis that planeToWorld gives for
  // normal_.
  AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal_);
  return center_ + toWorld.apply(AcGeVector3d(std::cos(angle), std::sin(angle), 0)) * radius_;
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  double s = 1;
  if (Acad::ErrorStatus es = uniformScale(m, s); es != Acad::eOk) return es;
  // The ends are mapped as points before any field changes, so the new angles come from where the
  // old ends land.
  AcGePoint3d a = m.apply(pointAt(start_)), b = m.apply(pointAt(end_));
  AcGePoint3d c = m.apply(center_);
  AcGeVector3d n = m.apply(normal_).normal();
  // A mirror turns the arc round: its ends swap so that it still runs counter-clockwise.
  if (m.det() < 0) std::swap(a, b);
  center_ = c;
  normal_ = n;
  radius_ *= s;
  // Angles are remeasured around the new centre in the new plane, so a rotation about the normal
  // shifts both angles by the same amount.
  start_ = planeAngle(a - c, n);
  end_ = planeAngle(b - c, n);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getTransformedCopy(const AcGeMatrix3d& m, std::unique_ptr<AcDbEntity>& out) const {
  if (m.isUniformScaledOrthonormal()) return AcDbEntity::getTransformedCopy(m, out);
  auto e = ellipseFromArc(m, center_, radius_, normal_, start_, end_);
  if (!e) return Acad::eCannotScaleNonUniformly;
  e->setPropertiesFrom(this);
  out = std::move(e);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  // Only arcs whose normal lies within 1e-12 of ±Z are measured exactly; any tilt falls back to
  // the whole circle's box.
  if (std::fabs(normal_.z) < 1 - 1e-12) {
    // Tilted arcs are bounded by their circle.
    addCircleExtents(center_, normal_, radius_, ext);
    return Acad::eOk;
  }
  ext.addPoint(pointAt(start_));
  ext.addPoint(pointAt(end_));
  // Besides the ends, each quadrant angle lying on the arc adds its extreme point: an arc from 0
  // to π adds the points at 0, π/2 and π but not 3π/2.
  for (int q = 0; q < 4; ++q) {
    double a = q * kAcGePi / 2;
    if (onArc(a, start_, end_)) ext.addPoint(pointAt(a));
  }
  return Acad::eOk;
}

void AcDbArc::dxfOut(DxfList& out) const {
  out.emplace_back(10, center_);
  out.emplace_back(40, radius_);
  out.emplace_back(50, start_ * 180 / kAcGePi);
  out.emplace_back(51, end_ * 180 / kAcGePi);
}

// ---- ellipse ----

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& c, const AcGeVector3d& normal, const AcGeVector3d& major,
                                   double ratio, double startParam, double endParam) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // ratio must lie in (0, 1], so major_ is the longer axis; the major vector is kept unnormalised
  // because it carries the length.
  if (!finite(c) || major.length() <= 0 || normal.length() <= 0 || !(ratio > 0) || ratio > 1 ||
      !std::isfinite(startParam) || !std::isfinite(endParam))
    return Acad::eInvalidInput;
  center_ = c;
  normal_ = normal.normal();
  major_ = major;
  ratio_ = ratio;
  start_ = startParam;
  end_ = endParam;
  return Acad::eOk;
}

AcGePoint3d AcDbEllipse::pointAtParam(double t) const {
  // t is the parameter measured from the major axis; it equals the geometric angle only when ratio
  // is 1.
  return center_ + major_ * std::cos(t) + minorAxis() * std::sin(t);
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  AcGeVector3d major = m.apply(major_), minor = m.apply(minorAxis());
  // Unequal scaling of a rotated ellipse would shear it; only shape-keeping maps and
  // scalings along the ellipse's own axes stay exact.
  if (std::fabs(major.normal().dotProduct(minor.normal())) > 1e-9) return Acad::eCannotScaleNonUniformly;
  // The images of the axes must stay perpendicular within 1e-9, and this test runs before any
  // field changes.
  center_ = m.apply(center_);
  AcGeVector3d n = major.crossProduct(minor).normal();
  if (minor.length() > major.length()) {
    // The axes change roles; parameters move by a quarter turn.
    major_ = minor;
    // Example: an ellipse with major (2,0,0) and minor (0,1,0), scaled by 3 along y, gets minor
    // (0,3,0), longer than (2,0,0). Major becomes (0,3,0), the ratio becomes 2/3, and both
    // parameters move back a quarter turn.
    ratio_ = major.length() / minor.length();
    normal_ = n;
    start_ -= kAcGePi / 2;
    end_ -= kAcGePi / 2;
    return Acad::eOk;
  }
  major_ = major;
  ratio_ = major.length() > 0 ? minor.length() / major.length() : 1;
  normal_ = n;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  double sweep = end_ - start_;
  if (sweep <= 0) sweep += kTwoPi;
  // A full ellipse is bounded exactly: along each axis, c + a cos t + b sin t reaches at most
  // sqrt(a_i² + b_i²) from the centre.
  if (sweep >= kTwoPi - 1e-12) {
    AcGeVector3d a = major_, b = minorAxis();
    AcGeVector3d h(std::hypot(a.x, b.x), std::hypot(a.y, b.y), std::hypot(a.z, b.z));
    ext.addPoint(center_ - h);
    ext.addPoint(center_ + h);
    return Acad::eOk;
  }
  constexpr int kSteps = 128;
  // A partial ellipse is bounded by 129 sampled points including both ends, so an extreme between
  // samples is approximated.
  for (int i = 0; i <= kSteps; ++i) ext.addPoint(pointAtParam(start_ + sweep * i / kSteps));
  return Acad::eOk;
}

void AcDbEllipse::dxfOut(DxfList& out) const {
  out.emplace_back(10, center_);
  out.emplace_back(11, AcGePoint3d(major_.x, major_.y, major_.z));
  out.emplace_back(40, ratio_);
  out.emplace_back(41, start_);
  out.emplace_back(42, end_);
}

// ---- lightweight polyline ----

AcGePoint3d AcDbPolyline::toWorld(const AcGePoint2d& p) const {
  // Vertices are 2D in the polyline's plane; the elevation is their offset along the normal before
  // the plane is turned into world coordinates.
  return AcGeMatrix3d::planeToWorld(normal_).apply(AcGePoint3d(p.x, p.y, elevation_));
}

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned index, const AcGePoint2d& pt, double bulge,
                                            double startWidth, double endWidth) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // index may equal the vertex count, which appends. Widths must be non-negative, and the negated
  // tests also refuse NaN.
  if (index > verts_.size()) return Acad::eOutOfRange;
  if (!std::isfinite(pt.x) || !std::isfinite(pt.y) || !std::isfinite(bulge) || !(startWidth >= 0) ||
      !(endWidth >= 0))
    return Acad::eInvalidInput;
  verts_.insert(verts_.begin() + index, Vertex{pt, bulge, startWidth, endWidth});
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned index, AcGePoint2d& pt) const {
  if (index >= verts_.size()) return Acad::eOutOfRange;
  pt = verts_[index].pt;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned index, AcGePoint3d& pt) const {
  if (index >= verts_.size()) return Acad::eOutOfRange;
  pt = toWorld(verts_[index].pt);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned index, double& bulge) const {
  if (index >= verts_.size()) return Acad::eOutOfRange;
  bulge = verts_[index].bulge;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned index, double& startWidth, double& endWidth) const {
  if (index >= verts_.size()) return Acad::eOutOfRange;
  startWidth = verts_[index].startWidth;
  endWidth = verts_[index].endWidth;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned index, double bulge) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (index >= verts_.size()) return Acad::eOutOfRange;
  if (!std::isfinite(bulge)) return Acad::eInvalidInput;
  verts_[index].bulge = bulge;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned index, double startWidth, double endWidth) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (index >= verts_.size()) return Acad::eOutOfRange;
  if (!(startWidth >= 0) || !(endWidth >= 0)) return Acad::eInvalidInput;
  verts_[index].startWidth = startWidth;
  verts_[index].endWidth = endWidth;
  return Acad::eOk;
}

AcDbPolyline::SegType AcDbPolyline::segType(unsigned index) const {
  if (index >= verts_.size()) return kEmpty;
  // A single vertex is a point, and the last vertex of an open polyline starts no segment.
  if (verts_.size() == 1) return kPoint;
  unsigned next = index + 1;
  if (next == verts_.size()) {
    if (!closed_) return kPoint;
    next = 0;
  }
  const AcGePoint2d a = verts_[index].pt, b = verts_[next].pt;
  // Vertices closer than 1e-10 make a coincident segment whatever the bulge; otherwise a non-zero
  // bulge makes an arc. With three vertices, index 2 is kPoint when open and runs back to vertex 0
  // when closed.
  if (std::hypot(a.x - b.x, a.y - b.y) < 1e-10) return kCoincident;
  return verts_[index].bulge != 0 ? kArc : kLine;
}

Acad::ErrorStatus AcDbPolyline::setClosed(bool closed) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  closed_ = closed;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setElevation(double z) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(z)) return Acad::eInvalidInput;
  elevation_ = z;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (n.length() <= 0) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  bool arcs = false;
  // Any bulge means the polyline needs uniform scaling. A polyline of straight segments accepts
  // other matrices and then keeps its widths unscaled.
  for (const auto& v : verts_) arcs = arcs || v.bulge != 0;
  double s = 1;
  Acad::ErrorStatus uniform = uniformScale(m, s);
  if (arcs && uniform != Acad::eOk) return uniform;
  // The normal is mapped as a vector, and a matrix that collapses it is refused before any vertex
  // moves.
  AcGeVector3d n = m.apply(normal_);
  if (n.length() <= 0) return Acad::eInvalidInput;
  n = n.normal();
  AcGeMatrix3d fromWorld = AcGeMatrix3d::planeToWorld(n);
  // planeToWorld is orthonormal: its transpose maps back.
  AcGeMatrix3d back;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) back(r, c) = fromWorld(c, r);
  double elevation = elevation_;
  for (auto& v : verts_) {
    // Each vertex goes to world, through m, then back into the new plane; its x and y become the
    // vertex and its z the elevation. The elevation kept is the last vertex's, and an empty
    // polyline keeps the old one.
    AcGePoint3d p = back.apply(m.apply(toWorld(v.pt)));
    v.pt = {p.x, p.y};
    elevation = p.z;
    // A mirror reverses the direction of travel round each arc, so its bulge changes sign.
    if (m.det() < 0) v.bulge = -v.bulge;
    if (uniform == Acad::eOk) {
      v.startWidth *= s;
      v.endWidth *= s;
    }
  }
  normal_ = n;
  elevation_ = elevation;
  return Acad::eOk;
}

void addBulgeSegmentExtents(const AcGePoint2d& a, const AcGePoint2d& b, double bulge,
                            const AcGeMatrix3d& toWorld, AcDbExtents& ext) {
  ext.addPoint(toWorld.apply(AcGePoint3d(a.x, a.y, 0)));
  ext.addPoint(toWorld.apply(AcGePoint3d(b.x, b.y, 0)));
  if (bulge == 0) return;
  // The arc through a and b whose bulge is tan(sweep / 4), sampled finely enough to bound it.
  double theta = 4 * std::atan(bulge);
  double chord = std::hypot(b.x - a.x, b.y - a.y);
  if (chord <= 0) return;
  // Example: a = (0,0), b = (2,0) and bulge 1 give θ = π, chord 2, r = 1 and d = 0, so the centre
  // is (1,0). a0 = π and the samples pass 3π/2 at (1,−1): a positive bulge turns counter-clockwise
  // from a to b.
  double r = chord / (2 * std::sin(std::fabs(theta) / 2));
  double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
  double d = r * std::cos(theta / 2);
  double ux = -(b.y - a.y) / chord, uy = (b.x - a.x) / chord;
  double sign = bulge > 0 ? 1 : -1;
  double cx = mx + ux * d * sign, cy = my + uy * d * sign;
  double a0 = std::atan2(a.y - cy, a.x - cx);
  constexpr int kSteps = 64;
  // The ends were added above, so only the 63 interior samples are added here.
  for (int i = 1; i < kSteps; ++i) {
    double t = a0 + theta * i / kSteps;
    ext.addPoint(toWorld.apply(AcGePoint3d(cx + r * std::cos(t), cy + r * std::sin(t), 0)));
  }
}

Acad::ErrorStatus AcDbPolyline::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  if (verts_.empty()) return Acad::eInvalidExtents;
  // Unlike toWorld(), the elevation is applied here as a translation before planeToWorld, and
  // segment points are then passed with z 0.
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(normal_) * AcGeMatrix3d::translation({0, 0, elevation_});
  for (size_t i = 0; i < verts_.size(); ++i) {
    size_t next = i + 1;
    if (next == verts_.size()) {
      // An open polyline adds its last vertex alone; a closed one adds the closing segment back to
      // vertex 0 instead.
      if (!closed_) {
        ext.addPoint(toW.apply(AcGePoint3d(verts_[i].pt.x, verts_[i].pt.y, 0)));
        break;
      }
      next = 0;
    }
    addBulgeSegmentExtents(verts_[i].pt, verts_[next].pt, verts_[i].bulge, toW, ext);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  for (unsigned i = 0; i < verts_.size(); ++i) {
    SegType t = segType(i);
    // Points and coincident segments produce nothing, so out can gain fewer entities than there
    // are vertices.
    if (t != kLine && t != kArc) continue;
    unsigned next = i + 1 == verts_.size() ? 0 : i + 1;
    AcGePoint3d a = toWorld(verts_[i].pt), b = toWorld(verts_[next].pt);
    std::unique_ptr<AcDbEntity> e;
    if (t == kLine) {
      e = std::make_unique<AcDbLine>(a, b);
    } else {
      double bulge = verts_[i].bulge;
      double theta = 4 * std::atan(bulge);
      AcGePoint2d p = verts_[i].pt, q = verts_[next].pt;
      double chord = std::hypot(q.x - p.x, q.y - p.y);
      double r = chord / (2 * std::sin(std::fabs(theta) / 2));
      double d = r * std::cos(theta / 2) * (bulge > 0 ? 1 : -1);
      double ux = -(q.y - p.y) / chord, uy = (q.x - p.x) / chord;
      double cx = (p.x + q.x) / 2 + ux * d, cy = (p.y + q.y) / 2 + uy * d;
      double sa = std::atan2(p.y - cy, p.x - cx), ea = std::atan2(q.y - cy, q.x - cx);
      // A negative bulge runs clockwise, so the angles swap to keep the AcDbArc counter-clockwise
      // from its start.
      if (bulge < 0) std::swap(sa, ea);
      // The centre goes through toWorld, so the arc sits at the polyline's elevation in its plane.
      auto arc = std::make_unique<AcDbArc>(toWorld({cx, cy}), r, normAngle(sa), normAngle(ea));
      arc->setNormal(normal_);
      e = std::move(arc);
    }
    e->setPropertiesFrom(this);
    out.push_back(std::move(e));
  }
  return Acad::eOk;
}

void AcDbPolyline::dxfOut(DxfList& out) const {
  // The vertex count and closed flag come first; each vertex is written in plane coordinates with
  // z 0, followed by its widths and bulge only when they are non-zero, and the elevation is
  // written once in group 38.
  out.emplace_back(90, int(verts_.size()));
  out.emplace_back(70, closed_ ? 1 : 0);
  out.emplace_back(38, elevation_);
  for (const auto& v : verts_) {
    out.emplace_back(10, AcGePoint3d(v.pt.x, v.pt.y, 0));
    if (v.startWidth != 0) out.emplace_back(40, v.startWidth);
    if (v.endWidth != 0) out.emplace_back(41, v.endWidth);
    if (v.bulge != 0) out.emplace_back(42, v.bulge);
  }
}
