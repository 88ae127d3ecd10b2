/*
 * Implements the leader entity. Each setter first passes checkWrite, then rejects non-finite input
 * before storing it. explode uses the arrow size read from the dimension style, turning the vertex
 * path into lines plus an optional filled triangle. transformBy, the extents and the DXF output
 * work directly on the stored world-space vertices.
 */
#include "cad/db/leader.h"

#include <cmath>

#include "cad/db/curves.h"
#include "cad/db/object_slot.h"
#include "cad/db/solids.h"
#include "cad/db/symbol_tables.h"

namespace {

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

Acad::ErrorStatus AcDbLeader::appendVertex(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  vertices_.push_back(p);
  return Acad::eOk;
}

AcGePoint3d AcDbLeader::vertexAt(int index) const {
  // An index outside 0..numVertices()-1 gives a default-constructed point instead of failing.
  return index >= 0 && index < numVertices() ? vertices_[static_cast<std::size_t>(index)] : AcGePoint3d();
}

Acad::ErrorStatus AcDbLeader::enableArrowHead(bool on) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  arrow_ = on;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::setDimensionStyle(AcDbObjectId style) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  style_ = style;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Zero, NaN and infinite lengths are rejected, and the stored normal is kept at unit length.
  if (!(n.length() > 0) || !std::isfinite(n.length())) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

double AcDbLeader::arrowSize() const {
  // Reads a style variable as a number: an int is widened, and a missing style or a value of
  // another kind gives the fallback.
  auto real = [&](const char* var, double fallback) {
    AcDbDimStyleTableRecord::Value v = fallback;
    if (auto* style = cadhost::peek<AcDbDimStyleTableRecord>(style_)) v = style->value(var);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<int>(&v)) return double(*i);
    return fallback;
  };
  // A DIMSCALE of 0 or below counts as 1. For example, DIMASZ 0.18 with DIMSCALE 10 gives 1.8, and
  // with no style the result is 2.5 × 1 = 2.5.
  const double scale = real("DIMSCALE", 1) > 0 ? real("DIMSCALE", 1) : 1;
  const double size = real("DIMASZ", 2.5) * scale;
  // A non-finite or non-positive product yields 0, which makes explode skip the arrowhead.
  return std::isfinite(size) && size > 0 ? size : 0;
}

Acad::ErrorStatus AcDbLeader::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  for (auto& p : vertices_) p = m.apply(p);
  const AcGeVector3d n = m.apply(normal_);
  // A matrix that collapses the normal to zero leaves the old normal in place.
  if (n.length() > 0) normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  for (const auto& p : vertices_) ext.addPoint(p);
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbLeader::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  // n vertices give n−1 lines, and a single vertex gives none.
  for (std::size_t i = 0; i + 1 < vertices_.size(); ++i) {
    auto line = std::make_unique<AcDbLine>(vertices_[i], vertices_[i + 1]);
    line->setPropertiesFrom(this);
    out.push_back(std::move(line));
  }
  const double size = arrowSize();
  if (arrow_ && vertices_.size() >= 2 && size > 0) {
    // A filled triangle from the tip back along the first segment, a third as wide as long.
    const AcGeVector3d along = vertices_[1] - vertices_[0];
    if (along.length() > 0) {
      const AcGeVector3d u = along * (1 / along.length());
      // The half-width is size/6 to each side, perpendicular to the segment in the plane of the
      // normal. With size 2.5 the base lies 2.5 from the tip and about 0.42 to either side.
      const AcGeVector3d side = normal_.crossProduct(u) * (size / 6);
      const AcGePoint3d tip = vertices_[0], base = tip + u * size;
      auto arrow = std::make_unique<AcDbSolid>();
      arrow->setPointAt(0, tip);
      arrow->setPointAt(1, base + side);
      arrow->setPointAt(2, base - side);
      // The fourth corner repeats the third, so the four-corner solid closes as a triangle.
      arrow->setPointAt(3, base - side);
      arrow->setPropertiesFrom(this);
      out.push_back(std::move(arrow));
    }
  }
  return Acad::eOk;
}

void AcDbLeader::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(style_, IdRole::Reference);
}

void AcDbLeader::dxfOut(DxfList& out) const {
  auto* style = cadhost::peek<AcDbDimStyleTableRecord>(style_);
  // Group 3 carries the style's name, or an empty string when the id does not resolve to a
  // dimension style.
  out.emplace_back(3, style ? style->name() : std::string());
  out.emplace_back(71, arrow_ ? 1 : 0);
  out.emplace_back(76, numVertices());
  for (const auto& p : vertices_) out.emplace_back(10, p);
}
