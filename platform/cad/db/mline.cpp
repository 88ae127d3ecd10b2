/*
 * Implements the multiline entity. An element's point at a vertex is position + miter × offset.
 * appendVertex stores validated vertices as given, while appendStandardVertex adds ±scale/2
 * offsets and then recomputes the directions and miters of the whole path. Extents, explode and
 * DXF output all go through elementPoint, so they agree on the geometry.
 */
#include "cad/db/mline.h"

#include <algorithm>
#include <cmath>

#include "cad/db/curves.h"

namespace {

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Acad::ErrorStatus AcDbMline::appendVertex(Vertex v) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(v.position) || !finite(v.direction) || !finite(v.miter)) return Acad::eInvalidInput;
  // Offsets past the 16th are dropped before the finiteness check, so only the kept ones are
  // tested.
  if (v.offsets.size() > kMaxElements) v.offsets.resize(kMaxElements);
  for (double o : v.offsets)
    if (!std::isfinite(o)) return Acad::eInvalidInput;
  vertices_.push_back(std::move(v));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::appendStandardVertex(const AcGePoint3d& p) {
  Vertex v;
  v.position = p;
  // With scale 20 the two elements sit at +10 and −10 along the miter.
  v.offsets = {0.5 * scale_, -0.5 * scale_};
  if (Acad::ErrorStatus es = appendVertex(v); es != Acad::eOk) return es;
  // Every vertex is redone because a new last vertex changes the outgoing direction and miter of
  // the previous one.
  standardDirections();
  return Acad::eOk;
}

// Segment directions along the path; miters halve the turn at each inner vertex, scaled so
// that the lines keep their distance.
void AcDbMline::standardDirections() {
  const std::size_t n = vertices_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // On an open path an end's missing neighbour is the vertex itself; the resulting zero vector
    // is replaced by the other side. Closed paths wrap around instead.
    const std::size_t next = i + 1 < n ? i + 1 : (closed_ ? 0 : i);
    const std::size_t prev = i > 0 ? i - 1 : (closed_ ? n - 1 : i);
    AcGeVector3d out = vertices_[next].position - vertices_[i].position;
    AcGeVector3d in = vertices_[i].position - vertices_[prev].position;
    if (out.length() == 0) out = in;
    if (in.length() == 0) in = out;
    // When both neighbours coincide with this vertex, its old direction and miter are kept.
    if (out.length() == 0) continue;
    out = out.normal();
    in = in.normal();
    vertices_[i].direction = out;
    const AcGeVector3d left = normal_.crossProduct(out), leftIn = normal_.crossProduct(in);
    AcGeVector3d miter = left + leftIn;
    // A full reversal cancels the two left normals, so the outgoing one is used.
    if (miter.length() < 1e-9) miter = left;
    miter = miter.normal();
    const double cosHalf = miter.dotProduct(left);
    // Dividing by the cosine of the half turn keeps each element at its offset from both segments.
    // At a 90° turn cosHalf ≈ 0.707, so the miter has length ≈ 1.414 and an offset of 0.5 lands ≈
    // 0.707 from the vertex. Cosines below 1e-3 are left unscaled.
    vertices_[i].miter = std::fabs(cosHalf) > 1e-3 ? miter * (1 / cosHalf) : miter;
  }
}

Acad::ErrorStatus AcDbMline::setScale(double s) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Negative scales are accepted. Existing offsets are not rescaled; the scale only feeds later
  // standard vertices and the DXF output.
  if (!std::isfinite(s) || s == 0) return Acad::eInvalidInput;
  scale_ = s;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setClosed(bool closed) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  closed_ = closed;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(n.length() > 0) || !std::isfinite(n.length())) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

std::size_t AcDbMline::elements() const {
  std::size_t n = 0;
  for (const auto& v : vertices_) n = std::max(n, v.offsets.size());
  return n;
}

AcGePoint3d AcDbMline::elementPoint(std::size_t vertex, std::size_t element) const {
  const Vertex& v = vertices_[vertex];
  // A vertex with fewer offsets than elements() puts the missing elements on the path itself. The
  // vertex index is not range-checked.
  const double offset = element < v.offsets.size() ? v.offsets[element] : 0;
  return v.position + v.miter * offset;
}

Acad::ErrorStatus AcDbMline::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  for (auto& v : vertices_) {
    v.position = m.apply(v.position);
    v.direction = m.apply(v.direction);
    // Offsets are lengths along the miter: the miter keeps its length ratio when scaled.
    v.miter = m.apply(v.miter);
  }
  const AcGeVector3d n = m.apply(normal_);
  if (n.length() > 0) normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  // There is at least one element, so a multiline without offsets still reports its path points.
  const std::size_t k = std::max<std::size_t>(elements(), 1);
  for (std::size_t i = 0; i < vertices_.size(); ++i)
    for (std::size_t e = 0; e < k; ++e) ext.addPoint(elementPoint(i, e));
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbMline::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  const std::size_t n = vertices_.size(), k = std::max<std::size_t>(elements(), 1);
  // A closed path gets its closing segment back to vertex 0 through (i + 1) % n; 3 closed vertices
  // with 2 elements give 6 lines.
  const std::size_t segments = n < 2 ? 0 : closed_ ? n : n - 1;
  for (std::size_t e = 0; e < k; ++e)
    for (std::size_t i = 0; i < segments; ++i) {
      auto line = std::make_unique<AcDbLine>(elementPoint(i, e), elementPoint((i + 1) % n, e));
      line->setPropertiesFrom(this);
      out.push_back(std::move(line));
    }
  return Acad::eOk;
}

void AcDbMline::dxfOut(DxfList& out) const {
  out.emplace_back(40, scale_);
  out.emplace_back(71, closed_ ? 2 : 0);
  out.emplace_back(72, numVertices());
  out.emplace_back(73, static_cast<int>(elements()));
  if (!vertices_.empty()) out.emplace_back(10, vertices_.front().position);
  for (const auto& v : vertices_) {
    out.emplace_back(11, v.position);
    out.emplace_back(12, AcGePoint3d(v.direction.x, v.direction.y, v.direction.z));
    out.emplace_back(13, AcGePoint3d(v.miter.x, v.miter.y, v.miter.z));
    for (std::size_t e = 0; e < elements(); ++e) {
      // Each element writes a single parameter, its offset, and no fill parameters; a missing
      // offset is written as 0.
      out.emplace_back(74, 1);
      out.emplace_back(41, e < v.offsets.size() ? v.offsets[e] : 0.0);
      out.emplace_back(75, 0);
    }
  }
}
