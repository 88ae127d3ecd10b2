/*
 * Implements the older 2D and 3D polylines and their conversion to the lightweight AcDbPolyline.
 * Setters refuse changes unless checkWrite allows them, and they reject non-finite input. The 2D
 * polyline passes transforming, extents and exploding to a temporary lightweight polyline built by
 * convertFrom; after a transform it reads the vertices back. The 3D polyline works on its world
 * points directly. dxfOut writes each kind's group codes, and the 2D flags encode closure and the
 * fit kind.
 */
#include "cad/db/old_polylines.h"

#include <cmath>

namespace {

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// ---- 2D polyline ----

Acad::ErrorStatus AcDb2dPolyline::setPolyType(Type t) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Rejects values cast into the enum outside its four kinds.
  if (t < k2dSimplePoly || t > k2dCubicSplinePoly) return Acad::eInvalidInput;
  type_ = t;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::appendVertex(const AcDb2dVertex& v) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Written as !(w >= 0) so that a NaN width, which fails every comparison, is refused along with
  // negative widths.
  if (!finite(v.position) || !std::isfinite(v.bulge) || !(v.startWidth >= 0) || !(v.endWidth >= 0) ||
      !std::isfinite(v.startWidth) || !std::isfinite(v.endWidth))
    return Acad::eInvalidInput;
  verts_.push_back(v);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::getVertexAt(unsigned index, AcDb2dVertex& v) const {
  // An index past the last vertex reports eOutOfRange and leaves v untouched.
  if (index >= verts_.size()) return Acad::eOutOfRange;
  v = verts_[index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::setClosed(bool closed) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  closed_ = closed;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::setElevation(double z) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(z)) return Acad::eInvalidInput;
  elevation_ = z;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // A zero, NaN or infinite length is refused before normalising, so normal() never divides by
  // zero.
  if (!(n.length() > 0) || !std::isfinite(n.length())) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

AcGePoint3d AcDb2dPolyline::vertexPosition(unsigned index) const {
  if (index >= verts_.size()) return {};
  const AcGePoint3d& p = verts_[index].position;
  // The stored x and y with the polyline's elevation, not the stored z, are mapped from the plane
  // of normal_ into world coordinates.
  return AcGeMatrix3d::planeToWorld(normal_).apply(AcGePoint3d(p.x, p.y, elevation_));
}

Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Through the lightweight form, which knows how a plane's vertices follow a transform.
  AcDbPolyline lw;
  // lw is in no database, so its own checkWrite passes; an empty polyline fails here with
  // eInvalidInput and this one stays unchanged.
  if (Acad::ErrorStatus es = lw.convertFrom(*this); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = lw.transformBy(m); es != Acad::eOk) return es;
  // Lightweight vertex i matches vertex i here, because convertFrom appended the vertices one for
  // one and in order.
  for (unsigned i = 0; i < verts_.size(); ++i) {
    AcGePoint2d p;
    lw.getPointAt(i, p);
    verts_[i].position = AcGePoint3d(p.x, p.y, lw.elevation());
    lw.getBulgeAt(i, verts_[i].bulge);
    lw.getWidthsAt(i, verts_[i].startWidth, verts_[i].endWidth);
  }
  // Elevation and normal are read back from lw because a transform can lift or tilt the plane.
  elevation_ = lw.elevation();
  normal_ = lw.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::getGeomExtents(AcDbExtents& ext) const {
  // An empty polyline fails in convertFrom, and that status is returned unchanged.
  AcDbPolyline lw;
  if (Acad::ErrorStatus es = lw.convertFrom(*this); es != Acad::eOk) return es;
  return lw.getGeomExtents(ext);
}

Acad::ErrorStatus AcDb2dPolyline::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  AcDbPolyline lw;
  if (Acad::ErrorStatus es = lw.convertFrom(*this); es != Acad::eOk) return es;
  return lw.explode(out);
}

void AcDb2dPolyline::dxfOut(DxfList& out) const {
  // Bit 1 is closure, a curve-fit polyline adds 2 and the spline kinds add 4; for example, a
  // closed cubic spline gives 1|4 = 5.
  out.emplace_back(70, (closed_ ? 1 : 0) | (type_ == k2dFitCurvePoly ? 2 : type_ != k2dSimplePoly ? 4 : 0));
  // Group 75 tells the spline kinds apart: 5 for quadratic, 6 for cubic, 0 for the rest.
  out.emplace_back(75, type_ == k2dQuadSplinePoly ? 5 : type_ == k2dCubicSplinePoly ? 6 : 0);
  out.emplace_back(38, elevation_);
  for (const auto& v : verts_) {
    out.emplace_back(10, v.position);
    // Zero widths and zero bulges are left out of the output.
    if (v.startWidth != 0) out.emplace_back(40, v.startWidth);
    if (v.endWidth != 0) out.emplace_back(41, v.endWidth);
    if (v.bulge != 0) out.emplace_back(42, v.bulge);
  }
}

// ---- 3D polyline ----

Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  points_.push_back(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getPointAt(unsigned index, AcGePoint3d& p) const {
  if (index >= points_.size()) return Acad::eOutOfRange;
  p = points_[index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::setClosed(bool closed) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  closed_ = closed;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The points are already in world coordinates, so each is mapped directly.
  for (auto& p : points_) p = m.apply(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  for (const auto& p : points_) ext.addPoint(p);
  // With no points the extents stay invalid, which yields eInvalidExtents.
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDb3dPolyline::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  const std::size_t n = points_.size();
  // For example, 4 points give 3 segments when open and 4 when closed, the last wrapping to point
  // 0 through the modulo; fewer than 2 points give no segments and still return eOk.
  const std::size_t segments = n < 2 ? 0 : closed_ ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    auto line = std::make_unique<AcDbLine>(points_[i], points_[(i + 1) % n]);
    line->setPropertiesFrom(this);
    out.push_back(std::move(line));
  }
  return Acad::eOk;
}

void AcDb3dPolyline::dxfOut(DxfList& out) const {
  // 8 marks a 3D polyline in the flags, together with 1 for closure.
  out.emplace_back(70, (closed_ ? 1 : 0) | 8);
  for (const auto& p : points_) out.emplace_back(10, p);
}

// ---- conversion to the lightweight form ----

Acad::ErrorStatus AcDbPolyline::convertFrom(const AcDbEntity& source) {
  // Builds into a local polyline and copies into this one only at the end, so a failure partway
  // through leaves this object unchanged.
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  AcDbPolyline lw;
  if (auto* p2 = AcDb2dPolyline::cast(&source)) {
    for (unsigned i = 0; i < p2->numVerts(); ++i) {
      AcDb2dVertex v;
      p2->getVertexAt(i, v);
      // Each vertex is appended at the current end; any refusal by addVertexAt is reported as
      // eInvalidInput.
      if (lw.addVertexAt(lw.numVerts(), AcGePoint2d{v.position.x, v.position.y}, v.bulge, v.startWidth, v.endWidth) !=
          Acad::eOk)
        return Acad::eInvalidInput;
    }
    lw.closed_ = p2->isClosed();
    lw.elevation_ = p2->elevation();
    lw.normal_ = p2->normal();
  } else if (auto* p3 = AcDb3dPolyline::cast(&source)) {
    // The lightweight form lies in a plane: the points are laid flat at the first one's Z.
    for (unsigned i = 0; i < p3->numVerts(); ++i) {
      AcGePoint3d p;
      p3->getPointAt(i, p);
      if (i == 0) lw.elevation_ = p.z;
      if (lw.addVertexAt(lw.numVerts(), AcGePoint2d{p.x, p.y}) != Acad::eOk) return Acad::eInvalidInput;
    }
    lw.closed_ = p3->isClosed();
  } else {
    return Acad::eNotApplicable;
  }
  // A source with no vertices is refused.
  if (lw.numVerts() == 0) return Acad::eInvalidInput;
  verts_ = std::move(lw.verts_);
  closed_ = lw.closed_;
  elevation_ = lw.elevation_;
  normal_ = lw.normal_;
  // The entity properties come from the source.
  setPropertiesFrom(&source);
  return Acad::eOk;
}
