/*
 * Draws a DisplayList onto a QPainter, mapping drawing coordinates to pixels through a PreviewFit.
 * paintDisplayList makes one pass per primitive kind in a fixed order, so later kinds paint over
 * earlier ones. A single PenState carries across the passes, so the pen is rebuilt only when the
 * colour changes. A primitive with non-finite values or a degenerate size is skipped on its own
 * rather than ending the paint.
 */
#include "preview/display_list_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "preview/preview_text_font.h"
#include "preview/text_layout.h"

namespace preview {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Bulges smaller than this draw a straight edge.
constexpr double kMinBulge = 1e-8;
// Ellipses are drawn in steps of this many radians.
constexpr double kEllipseStep = 0.1;

// Changes the pen only when the colour changes; the first pen is black.
class PenState {
 public:
  // Applies black at construction so current_ matches the painter's pen from the start.
  explicit PenState(QPainter& p) : painter_(p) { apply(0xFF000000u); }
  void use(QRgb colour) {
    if (colour != current_) apply(colour);
  }

 private:
  void apply(QRgb colour) {
    QPen pen{QColor::fromRgb(colour)};
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setStyle(Qt::SolidLine);
    painter_.setPen(pen);
    current_ = colour;
  }
  QPainter& painter_;
  QRgb current_ = 0;
};

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// An angle in [0, 2π).
double normalAngle(double a) {
  // fmod keeps the sign of its input, so a negative remainder is lifted: −π/2 becomes 3π/2.
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// The counter-clockwise sweep from `start` to `end` in (0, 2π]; equal angles sweep a whole turn.
double sweepBetween(double start, double end) {
  // From 350° to 10° this gives 20°; from 10° to 350°, 340°.
  double s = normalAngle(end - start);
  return s <= 0 ? kTwoPi : s;
}

bool isMinusZ(const AcGeVector3d& n) { return n.isEqualTo(AcGeVector3d(0, 0, -1), 1e-9); }

// Qt arc angles are in sixteenths of a degree: π/2 becomes 1440.
int sixteenthsOfDegree(double radians) { return static_cast<int>(std::lround(radians * 180 / kPi * 16)); }

// The bounding rectangle, in pixels, of the circle about `centre`.
QRectF circleBox(const PreviewFit& fit, const AcGePoint3d& centre, double radius) {
  const QPoint topLeft = fit.map(centre.x - radius, centre.y + radius);
  const QPoint bottomRight = fit.map(centre.x + radius, centre.y - radius);
  return QRectF(QPointF(topLeft), QPointF(bottomRight));
}

void drawLines(QPainter& painter, PenState& pen, const std::vector<LinePrimitive>& lines, const PreviewFit& fit) {
  for (const LinePrimitive& l : lines) {
    // Ends that coincide in x and y are skipped whatever their z.
    if (!finite(l.start) || !finite(l.end) || (l.start.x == l.end.x && l.start.y == l.end.y)) continue;
    pen.use(l.colour);
    painter.drawLine(fit.map(l.start), fit.map(l.end));
  }
}

void drawCircles(QPainter& painter, PenState& pen, const std::vector<CirclePrimitive>& circles,
                 const PreviewFit& fit) {
  for (const CirclePrimitive& c : circles) {
    if (!finite(c.centre) || !(c.radius > 0) || !std::isfinite(c.radius)) continue;
    pen.use(c.colour);
    painter.drawEllipse(circleBox(fit, c.centre, c.radius));
  }
}

void drawArcs(QPainter& painter, PenState& pen, const std::vector<ArcPrimitive>& arcs, const PreviewFit& fit) {
  for (const ArcPrimitive& a : arcs) {
    if (!finite(a.centre) || !(a.radius > 0) || !std::isfinite(a.radius) || !std::isfinite(a.startAngle) ||
        !std::isfinite(a.endAngle))
      continue;
    double start = a.startAngle, end = a.endAngle;
    if (isMinusZ(a.normal)) {
      // The plane's X axis points along −X: an angle a is π − a in the drawing, and the arc,
      // counter-clockwise about −Z, runs clockwise here, so its ends swap.
      const double mirroredStart = normalAngle(kPi - end), mirroredEnd = normalAngle(kPi - start);
      start = mirroredStart;
      end = mirroredEnd;
    }
    pen.use(a.colour);
    // Qt's angles, like the drawing's, run counter-clockwise as seen, from 3 o'clock.
    painter.drawArc(circleBox(fit, a.centre, a.radius), sixteenthsOfDegree(normalAngle(start)),
                    sixteenthsOfDegree(sweepBetween(start, end)));
  }
}

// Appends the ring's outline in pixels: its vertices, and along every bulged edge points
// of the arc that replaces the chord.
void appendRing(QPolygon& out, const PolygonRing& ring, bool mirrored, const PreviewFit& fit) {
  // Uses the shorter of the two arrays so neither is read past its end. Mirroring negates x and
  // each bulge, as the arcs above are mirrored.
  const std::size_t n = std::min(ring.vertices.size(), ring.bulges.size());
  auto vertex = [&](std::size_t i) {
    const AcGePoint3d& v = ring.vertices[i];
    return mirrored ? AcGePoint3d(-v.x, v.y, 0) : AcGePoint3d(v.x, v.y, 0);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const AcGePoint3d p = vertex(i), q = vertex(i + 1 == n ? 0 : i + 1);
    if (!finite(p) || !finite(q)) continue;
    // Each edge adds only its start vertex and its inner arc points. The end vertex comes from the
    // next edge, and closing the subpath joins the last edge back to vertex 0.
    out << fit.map(p);
    const double bulge = mirrored ? -ring.bulges[i] : ring.bulges[i];
    const double chord = std::hypot(q.x - p.x, q.y - p.y);
    // Written as !(|b| >= kMinBulge) so a NaN bulge also falls through to a straight edge.
    if (!(std::fabs(bulge) >= kMinBulge) || !std::isfinite(bulge) || chord <= 0) continue;
    // The included angle is 4·atan(bulge); the centre lies off the chord's midpoint along
    // its left normal by (chord / 2) / tan(angle / 2).
    const double sweep = 4 * std::atan(bulge);
    const double ux = (q.x - p.x) / chord, uy = (q.y - p.y) / chord;
    // Worked case: bulge 1 gives a sweep of π, tan(π/2) makes the offset about 0, so the centre is
    // the chord's midpoint and the radius is half the chord.
    const double offset = chord / 2 / std::tan(sweep / 2);
    const double cx = (p.x + q.x) / 2 - uy * offset, cy = (p.y + q.y) / 2 + ux * offset;
    const double radius = std::hypot(p.x - cx, p.y - cy);
    const double a0 = std::atan2(p.y - cy, p.x - cx);
    const double pixels = std::fabs(sweep) * radius * fit.scale();
    // About one point per 3 pixels of arc, held to 2 to 64 steps. A chord of 10 with bulge 1 and
    // fit.scale() of 2 gives π·5·2 ≈ 31.4 pixels: 10 steps and 9 inner points.
    const int steps = std::clamp(static_cast<int>(pixels / 3), 2, 64);
    for (int s = 1; s < steps; ++s) {
      const double a = a0 + sweep * s / steps;
      out << fit.map(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
  }
}

void drawPolygons(QPainter& painter, const std::vector<PolygonPrimitive>& polygons, const PreviewFit& fit) {
  for (const PolygonPrimitive& poly : polygons) {
    QPainterPath path;
    // With several rings, odd-even filling leaves nested rings as holes; a single ring uses
    // winding so a self-overlapping outline fills solid.
    path.setFillRule(poly.rings.size() > 1 ? Qt::OddEvenFill : Qt::WindingFill);
    const bool mirrored = isMinusZ(poly.normal);
    for (const PolygonRing& ring : poly.rings) {
      QPolygon outline;
      appendRing(outline, ring, mirrored, fit);
      if (outline.size() < 2) continue;
      path.addPolygon(QPolygonF(outline));
      path.closeSubpath();
    }
    if (path.isEmpty()) continue;
    // Filled in the polygon's colour with no outline, so the pen state is untouched.
    painter.fillPath(path, QColor::fromRgb(poly.colour));
  }
}

void drawEllipses(QPainter& painter, PenState& pen, const std::vector<EllipsePrimitive>& ellipses,
                  const PreviewFit& fit) {
  for (const EllipsePrimitive& e : ellipses) {
    if (!finite(e.centre) || !std::isfinite(e.startParam) || !std::isfinite(e.endParam) ||
        !std::isfinite(e.majorAxis.length()) || !std::isfinite(e.minorAxis.length()))
      continue;
    const double sweep = sweepBetween(e.startParam, e.endParam);
    QPolygon outline;
    auto add = [&](double t) {
      const double c = std::cos(t), s = std::sin(t);
      outline << fit.map(e.centre.x + e.majorAxis.x * c + e.minorAxis.x * s,
                         e.centre.y + e.majorAxis.y * c + e.minorAxis.y * s);
    };
    // Samples every 0.1 radian and then the exact end, so the curve reaches its end point. Equal
    // parameters give a whole turn of about 64 points.
    for (double d = 0; d < sweep; d += kEllipseStep) add(e.startParam + d);
    add(e.startParam + sweep);
    pen.use(e.colour);
    painter.drawPolyline(outline);
  }
}

void drawTexts(QPainter& painter, PenState& pen, const std::vector<TextPrimitive>& texts, const PreviewFit& fit) {
  if (texts.empty() || !previewTextFontAvailable()) return;
  for (const TextPrimitive& t : texts) {
    const TextPlacement place = placeText(t, fit);
    if (!place.drawn) continue;
    double ascent = 0;
    const QFont font = previewTextFont(place.cellHeight, place.averageWidth, ascent);
    pen.use(t.colour);
    // The pen is set before save, so restore keeps it and PenState stays in step; only the font
    // and transform are undone for each text.
    painter.save();
    painter.setFont(font);
    painter.translate(place.topLeft);
    painter.rotate(-place.angle);
    // drawText's point is the baseline, so drawing at the ascent puts the top of the text at the
    // placed corner.
    painter.drawText(QPointF(0, ascent), place.text);
    painter.restore();
  }
}

}  // namespace

void paintDisplayList(QPainter& painter, const DisplayList& list, const PreviewFit& fit) {
  if (!fit.valid()) return;
  painter.save();
  // With antialiasing off and no brush, circles and ellipses draw as unfilled one-pixel outlines;
  // restore hands the caller's painter settings back.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setBackgroundMode(Qt::TransparentMode);
  PenState pen(painter);
  drawLines(painter, pen, list.lines, fit);
  drawCircles(painter, pen, list.circles, fit);
  drawArcs(painter, pen, list.arcs, fit);
  drawPolygons(painter, list.polygons, fit);
  drawEllipses(painter, pen, list.ellipses, fit);
  drawTexts(painter, pen, list.texts, fit);
  painter.restore();
}

}  // namespace preview
