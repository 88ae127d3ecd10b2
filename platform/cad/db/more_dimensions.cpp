/*
 * Draws and writes out the additional dimension kinds. recomputeDimensionBlock asks the kind's
 * geometry() for lines, arcs and a default text spot, then adds a text entity holding the override
 * text or the formatted measurement, and replaces the block contents. The angular kinds share
 * angleArc, which chooses between the two arcs their directions bound by looking at the arc point.
 */
#include "cad/db/more_dimensions.h"

#include <cmath>
#include <cstdio>

#include "cad/db/curves.h"
#include "cad/db/text.h"

namespace {

constexpr double kTwoPi = 2 * kAcGePi;

// Maps any angle into [0, 2π), so −π/2 becomes 3π/2.
double normAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

double angleOf(const AcGeVector3d& v) { return std::atan2(v.y, v.x); }

// The arc about c of radius r from a0 counter-clockwise to a1.
std::unique_ptr<AcDbEntity> arc(const AcGePoint3d& c, double r, double a0, double a1) {
  // A zero, negative or non-finite radius gives no arc, and push drops the null.
  if (!(r > 0) || !std::isfinite(r)) return nullptr;
  return std::make_unique<AcDbArc>(c, r, normAngle(a0), normAngle(a1));
}

void push(std::vector<std::unique_ptr<AcDbEntity>>& out, std::unique_ptr<AcDbEntity> e) {
  if (e) out.push_back(std::move(e));
}

// The arc through the arc point between the two directions from the centre: of the two arcs
// the directions bound, the one the arc point lies on.
void angleArc(std::vector<std::unique_ptr<AcDbEntity>>& out, const AcGePoint3d& c, const AcGeVector3d& d1,
              const AcGeVector3d& d2, const AcGePoint3d& arcPoint, AcGePoint3d& mid) {
  const double r = (arcPoint - c).length();
  double a0 = normAngle(angleOf(d1)), a1 = normAngle(angleOf(d2));
  // at is the arc point's angle measured counter-clockwise from a0. Past the a0→a1 sweep the point
  // lies on the other arc, so the ends swap: with a0 = 0, a1 = π/2 and the point at π, the arc
  // runs from π/2 round to 0.
  const double at = normAngle(angleOf(arcPoint - c) - a0);
  if (at > normAngle(a1 - a0)) std::swap(a0, a1);
  push(out, arc(c, r, a0, a1));
  const double m = a0 + normAngle(a1 - a0) / 2;
  mid = c + AcGeVector3d(std::cos(m), std::sin(m), 0) * r;
}

// Where two lines (points and directions) cross in X and Y; the first point when parallel.
AcGePoint3d crossing(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q, const AcGeVector3d& v) {
  const double den = u.x * v.y - u.y * v.x;
  if (std::fabs(den) < 1e-12) return p;
  // Solves p + u·t = q + v·s using X and Y only; z follows the first line.
  const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / den;
  return p + u * t;
}

}  // namespace

// ---- shared ----

std::vector<const AcGePoint3d*> AcDbPointsDimension::points() const {
  std::vector<const AcGePoint3d*> out;
  // Reuses the kind's non-const points() through const_cast and only reads through the pointers.
  for (AcGePoint3d* p : const_cast<AcDbPointsDimension*>(this)->points()) out.push_back(p);
  return out;
}

Acad::ErrorStatus AcDbPointsDimension::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  for (AcGePoint3d* p : points()) *p = m.apply(*p);
  textPosition_ = m.apply(textPosition_);
  return transformBlock(m);
}

std::string AcDbPointsDimension::measurementText() const {
  auto v = dimVar("DIMDEC");
  // DIMDEC counts only when stored as an int (otherwise 2) and is clamped to 0..8, and DIMLFAC
  // only as a double (otherwise 1). For example, 12.3456 with DIMDEC 2 gives "12.35".
  const int decimals = std::holds_alternative<int>(v) ? std::get<int>(v) : 2;
  auto f = dimVar("DIMLFAC");
  const double factor = std::holds_alternative<double>(f) ? std::get<double>(f) : 1.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 8), measurement() * factor);
  return buf;
}

Acad::ErrorStatus AcDbPointsDimension::recomputeDimensionBlock() {
  auto real = [&](const char* var) {
    auto v = dimVar(var);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<int>(&v)) return double(*i);
    return 0.0;
  };
  // DIMSCALE ≤ 0 counts as 1, and a DIMTXT × DIMSCALE height ≤ 0 becomes 2.5. Variables of any
  // other kind read as 0.
  const double scale = real("DIMSCALE") > 0 ? real("DIMSCALE") : 1.0;
  const double height = real("DIMTXT") * scale > 0 ? real("DIMTXT") * scale : 2.5;
  std::vector<std::unique_ptr<AcDbEntity>> ents;
  AcGePoint3d textAt;
  geometry(ents, textAt);
  const std::string label = dimensionText().empty() ? measurementText() : dimensionText();
  // Every recompute resets the text position to the geometry's default spot.
  textPosition_ = textAt;
  ents.push_back(std::make_unique<AcDbText>(textAt, label.c_str(), AcDbObjectId(), height));
  return setBlockContents(std::move(ents));
}

void AcDbPointsDimension::dxfOut(DxfList& out) const {
  AcDbDimension::dxfOut(out);
  out.emplace_back(70, dimensionType());
}

void AcDbPointsDimension::addDefinitionPoints(AcDbExtents& ext) const {
  for (const AcGePoint3d* p : points()) ext.addPoint(*p);
}

// ---- aligned ----

void AcDbAlignedDimension::geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const {
  const AcGeVector3d along = x2_ - x1_;
  const double len = along.length();
  // Coincident measured points fall back to the X axis.
  const AcGeVector3d dir = len > 0 ? along * (1 / len) : AcGeVector3d::kXAxis;
  const AcGeVector3d perp(-dir.y, dir.x, 0);
  // Signed distance of the dimension-line point across the x1→x2 direction. For example, x1 (0,0),
  // x2 (10,0) and dimLine (3,5) give offset 5, a line from (0,5) to (10,5), and text at (5,5).
  const double offset = (dimLine_ - x1_).dotProduct(perp);
  const AcGePoint3d f1 = x1_ + perp * offset, f2 = x2_ + perp * offset;
  out.push_back(std::make_unique<AcDbLine>(x1_, f1));
  out.push_back(std::make_unique<AcDbLine>(x2_, f2));
  out.push_back(std::make_unique<AcDbLine>(f1, f2));
  textAt = f1 + (f2 - f1) * 0.5;
}

void AcDbAlignedDimension::dxfOut(DxfList& out) const {
  AcDbPointsDimension::dxfOut(out);
  out.emplace_back(10, dimLine_);
  out.emplace_back(13, x1_);
  out.emplace_back(14, x2_);
}

// ---- two-line angular ----

double AcDb2LineAngularDimension::measurement() const {
  const double a = std::fabs(normAngle(angleOf(e2_ - s2_) - angleOf(e1_ - s1_)));
  // Folds the difference of the directions into 0..π, so directions of 0° and 300° give 60°.
  return a > kAcGePi ? kTwoPi - a : a;
}

std::string AcDb2LineAngularDimension::measurementText() const {
  char buf[32];
  // Whole degrees followed by the degree code %%d, with each percent sign doubled for snprintf.
  // For example, π/3 gives "60%%d".
  std::snprintf(buf, sizeof buf, "%.0f%%%%d", measurement() * 180 / kAcGePi);
  return buf;
}

void AcDb2LineAngularDimension::geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const {
  // Parallel lines put the centre at s1_.
  const AcGePoint3d c = crossing(s1_, e1_ - s1_, s2_, e2_ - s2_);
  // Each line's direction away from the centre, towards its far end.
  auto away = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
    // Picks whichever endpoint lies farther from the centre, so the arc faces the lines' far ends
    // whichever way the lines were drawn.
    return (b - c).length() >= (a - c).length() ? b - c : a - c;
  };
  angleArc(out, c, away(s1_, e1_), away(s2_, e2_), arc_, textAt);
}

void AcDb2LineAngularDimension::dxfOut(DxfList& out) const {
  AcDbPointsDimension::dxfOut(out);
  out.emplace_back(13, s1_);
  out.emplace_back(14, e1_);
  out.emplace_back(15, s2_);
  // Group 10 holds the second line's end, and group 16 holds the arc point.
  out.emplace_back(10, e2_);
  out.emplace_back(16, arc_);
}

// ---- diametric and radial ----

void AcDbDiametricDimension::geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const {
  out.push_back(std::make_unique<AcDbLine>(chord_, far_));
  textAt = chord_ + (far_ - chord_) * 0.5;
}

void AcDbDiametricDimension::dxfOut(DxfList& out) const {
  AcDbPointsDimension::dxfOut(out);
  out.emplace_back(10, far_);
  out.emplace_back(15, chord_);
}

void AcDbRadialDimension::geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const {
  out.push_back(std::make_unique<AcDbLine>(center_, chord_));
  textAt = center_ + (chord_ - center_) * 0.5;
}

void AcDbRadialDimension::dxfOut(DxfList& out) const {
  AcDbPointsDimension::dxfOut(out);
  out.emplace_back(10, center_);
  out.emplace_back(15, chord_);
}

// ---- three-point angular ----

double AcDb3PointAngularDimension::measurement() const {
  const double a = std::fabs(normAngle(angleOf(x2_ - center_) - angleOf(x1_ - center_)));
  return a > kAcGePi ? kTwoPi - a : a;
}

std::string AcDb3PointAngularDimension::measurementText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f%%%%d", measurement() * 180 / kAcGePi);
  return buf;
}

void AcDb3PointAngularDimension::geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const {
  const double r = (arc_ - center_).length();
  // Extension lines from the measured points out to the arc.
  for (const AcGePoint3d& x : {x1_, x2_}) {
    const AcGeVector3d d = x - center_;
    // No extension line is drawn for a point at the centre or one already at the arc's radius.
    if (d.length() > 0 && std::fabs(d.length() - r) > 1e-12)
      out.push_back(std::make_unique<AcDbLine>(x, center_ + d * (r / d.length())));
  }
  angleArc(out, center_, x1_ - center_, x2_ - center_, arc_, textAt);
}

void AcDb3PointAngularDimension::dxfOut(DxfList& out) const {
  AcDbPointsDimension::dxfOut(out);
  out.emplace_back(10, arc_);
  out.emplace_back(13, x1_);
  out.emplace_back(14, x2_);
  out.emplace_back(15, center_);
}

// ---- ordinate ----

double AcDbOrdinateDimension::measurement() const {
  // Gives the distance from origin_ in X when x_ is set, otherwise in Y. For example, defining
  // (7,3) and origin (2,1) give 5 for X and 2 for Y.
  return std::fabs(x_ ? defining_.x - origin_.x : defining_.y - origin_.y);
}

void AcDbOrdinateDimension::geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const {
  out.push_back(std::make_unique<AcDbLine>(defining_, leader_));
  // The text sits at the leader's end.
  textAt = leader_;
}

void AcDbOrdinateDimension::dxfOut(DxfList& out) const {
  AcDbPointsDimension::dxfOut(out);
  out.emplace_back(10, origin_);
  out.emplace_back(13, defining_);
  out.emplace_back(14, leader_);
}
