/*
 * Implements a spline held either as NURBS data (degree, control points, knots and optional
 * weights) or only as fit points. setNurbsData validates the NURBS form and stores it, filling in
 * clamped uniform knots when none are given, and evaluate computes one point by de Boor's
 * algorithm. samplePoints turns either form into a list of points: it samples each NURBS span
 * through evaluate, or, when no control points exist, builds a Catmull-Rom curve through the fit
 * points. Extents and explode both work from those samples.
 */
#include "cad/db/spline.h"

#include <algorithm>
#include <cmath>

#include "cad/db/old_polylines.h"

namespace {

bool finitePoint(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Clamped uniform knots: degree + 1 zeros, equal steps, degree + 1 ones.
std::vector<double> clampedKnots(std::size_t points, int degree) {
  std::vector<double> k;
  // Needs points >= degree + 1, which setNurbsData checks first; for example, 5 points of degree 3
  // give inner = 1 and the knots 0,0,0,0,0.5,1,1,1,1, which is nine, or points + degree + 1.
  const std::size_t inner = points - static_cast<std::size_t>(degree) - 1;
  for (int i = 0; i <= degree; ++i) k.push_back(0);
  for (std::size_t i = 1; i <= inner; ++i) k.push_back(static_cast<double>(i) / static_cast<double>(inner + 1));
  for (int i = 0; i <= degree; ++i) k.push_back(1);
  return k;
}

// A Catmull-Rom curve through the points, `steps` points per gap.
std::vector<AcGePoint3d> throughPoints(const std::vector<AcGePoint3d>& fit, bool closed, int steps) {
  std::vector<AcGePoint3d> out;
  const std::size_t n = fit.size();
  // Fewer than two points are returned unchanged.
  if (n < 2) return fit;
  // A closed curve has one more gap, from the last point back to the first.
  const std::size_t gaps = closed ? n : n - 1;
  auto at = [&](long i) {
    // When closed, indices wrap modulo n, and the double modulo turns -1 into n-1; when open,
    // indices are clamped, so each end point stands in as its own missing neighbour.
    if (closed) return fit[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
    return fit[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
  };
  // No new gap starts once kMaxSamples points exist, but the gap in progress still adds all of its
  // steps.
  for (std::size_t g = 0; g < gaps && out.size() < AcDbSpline::kMaxSamples; ++g) {
    const long i = static_cast<long>(g);
    const AcGePoint3d p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    for (int s = 0; s < steps; ++s) {
      // t runs from 0 up to but not including 1, so each gap starts at its own fit point and the
      // next gap supplies its end.
      const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double c, double d) {
        // The Catmull-Rom cubic in one coordinate; at t = 0 it reduces to b, the fit point p1.
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      out.emplace_back(f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z));
    }
  }
  // The last point either brings the curve back to the first fit point or ends it at the final
  // one.
  out.push_back(closed ? fit.front() : fit.back());
  return out;
}

}  // namespace

Acad::ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& p) const {
  if (index < 0 || index >= numControlPoints()) return Acad::eOutOfRange;
  p = controlPoints_[static_cast<std::size_t>(index)];
  return Acad::eOk;
}

double AcDbSpline::weightAt(int index) const {
  // With no weights list, every weight counts as 1, which is the non-rational case.
  if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 1;
  return weights_[static_cast<std::size_t>(index)];
}

Acad::ErrorStatus AcDbSpline::getFitPointAt(int index, AcGePoint3d& p) const {
  if (index < 0 || index >= numFitPoints()) return Acad::eOutOfRange;
  p = fitPoints_[static_cast<std::size_t>(index)];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(n.length() > 0) || !std::isfinite(n.length())) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, std::vector<AcGePoint3d> controlPoints,
                                           std::vector<double> knots, std::vector<double> weights, bool closed,
                                           bool periodic) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (degree < 1 || degree > kMaxDegree || controlPoints.size() < static_cast<std::size_t>(degree) + 1)
    return Acad::eInvalidInput;
  if (!std::all_of(controlPoints.begin(), controlPoints.end(), finitePoint)) return Acad::eInvalidInput;
  if (knots.empty()) knots = clampedKnots(controlPoints.size(), degree);
  // A given knot vector must have control points + degree + 1 entries, for example 9 for 5 points
  // of degree 3.
  if (knots.size() != controlPoints.size() + static_cast<std::size_t>(degree) + 1) return Acad::eInvalidInput;
  // The knots must be finite and must never decrease.
  for (std::size_t i = 0; i < knots.size(); ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return Acad::eInvalidInput;
  // The curve's range must not be empty.
  if (!(knots[controlPoints.size()] > knots[static_cast<std::size_t>(degree)])) return Acad::eInvalidInput;
  if (!weights.empty()) {
    if (weights.size() != controlPoints.size()) return Acad::eInvalidInput;
    for (double w : weights)
      if (!(w > 0) || !std::isfinite(w)) return Acad::eInvalidInput;
    // A list of weights that are all 1 is dropped, so the spline is stored as non-rational.
    if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1; })) weights.clear();
  }
  degree_ = degree;
  controlPoints_ = std::move(controlPoints);
  knots_ = std::move(knots);
  weights_ = std::move(weights);
  closed_ = closed;
  periodic_ = periodic;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitData(std::vector<AcGePoint3d> fitPoints, int degree) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (fitPoints.size() < 2 || !std::all_of(fitPoints.begin(), fitPoints.end(), finitePoint)) return Acad::eInvalidInput;
  fitPoints_ = std::move(fitPoints);
  // The degree comes from the fit data only while there are no control points; a degree out of
  // range is ignored without an error.
  if (controlPoints_.empty() && degree >= 1 && degree <= kMaxDegree) degree_ = degree;
  return Acad::eOk;
}

AcGePoint3d AcDbSpline::evaluate(double t) const {
  const int p = degree_;
  const std::size_t n = controlPoints_.size();
  // Without usable NURBS data this falls back to the first control point, or to the origin when
  // there are none.
  if (n < static_cast<std::size_t>(p) + 1 || knots_.size() != n + static_cast<std::size_t>(p) + 1)
    return n ? controlPoints_.front() : AcGePoint3d();
  const double t0 = knots_[static_cast<std::size_t>(p)], t1 = knots_[n];
  // A parameter outside the curve's range evaluates at the nearer end.
  t = std::clamp(t, t0, t1);
  // The span k with knots[k] <= t < knots[k + 1], the last non-empty one at the end.
  std::size_t k = static_cast<std::size_t>(p);
  while (k + 1 < n && t >= knots_[k + 1]) ++k;
  // de Boor in homogeneous coordinates (x·w, y·w, z·w, w).
  double d[kMaxDegree + 1][4];
  // Loads the degree + 1 control points that affect span k, each multiplied by its weight.
  for (int j = 0; j <= p; ++j) {
    const std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
    const AcGePoint3d& c = controlPoints_[i];
    const double w = weightAt(static_cast<int>(i));
    d[j][0] = c.x * w;
    d[j][1] = c.y * w;
    d[j][2] = c.z * w;
    d[j][3] = w;
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
      // den is zero only across repeated knots; taking a = 0 there avoids a division by zero.
      const double den = knots_[i + static_cast<std::size_t>(p - r) + 1] - knots_[i];
      const double a = den == 0 ? 0 : (t - knots_[i]) / den;
      // Updating j from high to low means d[j - 1] still holds the previous round's value when it
      // is read.
      for (int q = 0; q < 4; ++q) d[j][q] = (1 - a) * d[j - 1][q] + a * d[j][q];
    }
  // Guards the division for a zero weight sum, in which case the result uses w = 1.
  const double w = d[p][3] != 0 ? d[p][3] : 1;
  return AcGePoint3d(d[p][0] / w, d[p][1] / w, d[p][2] / w);
}

std::vector<AcGePoint3d> AcDbSpline::samplePoints() const {
  std::vector<AcGePoint3d> out;
  // A spline with fit points only is drawn through those points instead of being evaluated.
  if (controlPoints_.empty()) return throughPoints(fitPoints_, closed_, kSamplesPerSpan);
  const std::size_t n = controlPoints_.size(), p = static_cast<std::size_t>(degree_);
  // When the knots don't match the control points, the control polygon itself serves as the
  // samples.
  if (knots_.size() != n + p + 1) return controlPoints_;
  std::size_t spans = 0;
  for (std::size_t k = p; k < n; ++k) spans += knots_[k + 1] > knots_[k] ? 1 : 0;
  // Points per span shrink as spans grow, keeping the total near kMaxSamples, with at least 1 per
  // span and at most kSamplesPerSpan.
  const std::size_t perSpan =
      std::clamp<std::size_t>(kMaxSamples / std::max<std::size_t>(spans, 1), 1, kSamplesPerSpan);
  for (std::size_t k = p; k < n && out.size() < kMaxSamples; ++k) {
    const double a = knots_[k], b = knots_[k + 1];
    // Zero-length spans from repeated knots add no points.
    if (!(b > a)) continue;
    for (std::size_t s = 0; s < perSpan; ++s) out.push_back(evaluate(a + (b - a) * static_cast<double>(s) / perSpan));
  }
  // The end of the curve at knots_[n] is added once, because each span stops short of its upper
  // knot.
  out.push_back(evaluate(knots_[n]));
  return out;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // B-splines are affine invariant: mapping the points maps the curve.
  for (auto& p : controlPoints_) p = m.apply(p);
  for (auto& p : fitPoints_) p = m.apply(p);
  const AcGeVector3d n = m.apply(normal_);
  // A transform that collapses the normal to zero length leaves the old normal in place.
  if (n.length() > 0) normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  for (const AcGePoint3d& p : samplePoints()) ext.addPoint(p);
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbSpline::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  std::vector<AcGePoint3d> pts = samplePoints();
  // Fewer than two samples cannot make a polyline.
  if (pts.size() < 2) return Acad::eNotApplicable;
  const double z = pts.front().z;
  // Equality is exact, so any difference in Z among the samples produces a 3D polyline.
  const bool flat = std::all_of(pts.begin(), pts.end(), [z](const AcGePoint3d& p) { return p.z == z; });
  std::unique_ptr<AcDbEntity> e;
  if (flat) {
    auto p = std::make_unique<AcDbPolyline>();
    for (const AcGePoint3d& q : pts) p->addVertexAt(p->numVerts(), AcGePoint2d{q.x, q.y});
    p->setElevation(z);
    e = std::move(p);
  } else {
    e = std::make_unique<AcDb3dPolyline>(std::move(pts), false);
  }
  e->setPropertiesFrom(this);
  out.push_back(std::move(e));
  return Acad::eOk;
}

void AcDbSpline::dxfOut(DxfList& out) const {
  // Bit 8 is always set; 1, 2 and 4 mark a closed, periodic and rational spline.
  out.emplace_back(70, (closed_ ? 1 : 0) | (periodic_ ? 2 : 0) | (isRational() ? 4 : 0) | 8);
  out.emplace_back(71, degree_);
  // The counts come before their lists: knots in group 40, weights in 41, control points in 10 and
  // fit points in 11.
  out.emplace_back(72, static_cast<int>(knots_.size()));
  out.emplace_back(73, numControlPoints());
  out.emplace_back(74, numFitPoints());
  for (double k : knots_) out.emplace_back(40, k);
  for (double w : weights_) out.emplace_back(41, w);
  for (const auto& p : controlPoints_) out.emplace_back(10, p);
  for (const auto& p : fitPoints_) out.emplace_back(11, p);
}
