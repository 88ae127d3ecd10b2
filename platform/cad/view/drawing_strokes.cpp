/*
 * Turns the entities of a block into Stroke records. drawingStrokes and entityStrokes set up a
 * Context and pass each entity to Builder::entity, which dispatches on its class. References,
 * dimensions and pictures recurse through block() with a composed transform and one more level of
 * depth. A kind without its own case goes through pieces(), which explodes it and draws the parts.
 * Points stay in block coordinates until polyline() applies the context's transform, and
 * shownStrokes and strokeExtents work on the finished list.
 */
#include "cad/view/drawing_strokes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "cad/db/block_reference.h"
#include "cad/db/curves.h"
#include "cad/db/database.h"
#include "cad/db/dimension.h"
#include "cad/db/foreign_entity.h"
#include "cad/db/hatch.h"
#include "cad/db/object_slot.h"
#include "cad/db/solids.h"
#include "cad/db/symbol_tables.h"
#include "cad/db/text.h"

namespace cadhost {
namespace {

constexpr int kMaxDepth = 16;  // nested references deeper than this are not drawn (and no cycle loops)

struct Context {
  AcGeMatrix3d xform;  // block coordinates to world
  // The colour an entity of colour 0 takes: the resolved colour of the reference or dimension
  // being drawn.
  int byBlockColor = 7;
  // The top-level entity the strokes are credited to.
  AcDbObjectId tag;
  // Levels of references, dimensions and explosions, checked against kMaxDepth.
  int depth = 0;
};

// The sweep from a0 to a1 counter-clockwise, in (0, 2π]; huge or broken angles give a full turn.
double sweepOf(double a0, double a1) {
  double sweep = std::fmod(a1 - a0, 2 * kAcGePi);
  if (!std::isfinite(sweep)) return 2 * kAcGePi;
  // Equal angles give zero and so a full turn; with a0 = 350° and a1 = 10°, fmod gives -340°, and
  // adding a turn gives 20°.
  if (sweep <= 0) sweep += 2 * kAcGePi;
  return sweep;
}

int segmentsFor(double sweep) {
  if (!std::isfinite(sweep)) return 72;
  // 72 segments per full turn, taken by magnitude so a signed sweep works too: a half turn gives
  // 36, a tiny arc still gets 4.
  int n = static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kAcGePi) * 72));
  return std::clamp(n, 4, 72);
}

class Builder {
 public:
  explicit Builder(std::vector<Stroke>& out) : out_(out) {}

  void entity(const AcDbEntity& e, const Context& ctx);

 private:
  // Colour 0 takes the enclosing block's colour and 1 to 255 stand as they are; any other value
  // takes the layer's colour with its sign dropped, or 7 without a layer.
  int color(const AcDbEntity& e, const Context& ctx) const {
    int c = e.colorIndex();
    if (c == 0) return ctx.byBlockColor;
    if (c >= 1 && c <= 255) return c;
    if (auto* layer = peek<AcDbLayerTableRecord>(e.layerId())) return std::abs(layer->color().colorIndex());
    return 7;
  }
  static bool hidden(const AcDbEntity& e) {
    if (e.visibility() == AcDb::kInvisible) return true;
    auto* layer = peek<AcDbLayerTableRecord>(e.layerId());
    return layer && (layer->isOff() || layer->isFrozen());
  }
  // The reference points into out_ and is valid only until the next stroke is added.
  Stroke& add(int color, const Context& ctx) {
    out_.emplace_back();
    out_.back().color = color;
    out_.back().entity = ctx.tag;
    return out_.back();
  }
  void polyline(int c, const Context& ctx, std::vector<AcGePoint3d> pts, bool closed, bool filled = false) {
    Stroke& s = add(c, ctx);
    // Points arrive in block coordinates; this is the one place the context's transform is
    // applied.
    for (auto& p : pts) p = ctx.xform.apply(p);
    s.points = std::move(pts);
    s.closed = closed;
    s.filled = filled;
  }
  // An arc in the plane `toWorld` maps from.
  static void arcPoints(const AcGeMatrix3d& plane, const AcGePoint3d& c, double r, double a0, double a1,
                        std::vector<AcGePoint3d>& pts) {
    const double sweep = sweepOf(a0, a1);
    int n = segmentsFor(sweep);
    // n + 1 points with both ends included; a full circle's last point repeats its first.
    for (int i = 0; i <= n; ++i) {
      double a = a0 + sweep * i / n;
      pts.push_back(plane.apply(AcGePoint3d(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z)));
    }
  }
  // Vertices with bulges (plane coordinates) to points.
  static void bulgedPoints(const AcGeMatrix3d& plane, const std::vector<AcGePoint2d>& v,
                           const std::vector<double>& bulges, bool closed, double z, std::vector<AcGePoint3d>& pts) {
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
      const AcGePoint2d a = v[i];
      pts.push_back(plane.apply(AcGePoint3d(a.x, a.y, z)));
      // An open polyline stops at its last vertex; a closed one also bends the segment back to the
      // first vertex, which is not pushed again because the stroke is closed.
      if (i + 1 == n && !closed) break;
      const AcGePoint2d b = v[(i + 1) % n];
      const double bulge = i < bulges.size() ? bulges[i] : 0;
      if (bulge == 0 || !std::isfinite(bulge)) continue;
      const double theta = 4 * std::atan(bulge);  // signed: counter-clockwise when positive
      const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
      if (chord == 0) continue;
      // From chord = 2 r sin(θ/2). For a = (0,0), b = (2,0) and bulge 1: θ = π, r = 1, k = 0, the
      // centre is (1,0), start is π, and the 35 inner points pass through (1,-1).
      const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
      // The centre lies left of the chord for a positive bulge, at (1 - b²) / 2b half-chords.
      const double k = (1 - bulge * bulge) / (2 * bulge) / 2;
      const double cx = (a.x + b.x) / 2 - dy * k, cy = (a.y + b.y) / 2 + dx * k;
      const double start = std::atan2(a.y - cy, a.x - cx);
      const int steps = segmentsFor(theta);
      // Only inner points are added; the arc's end is the next vertex, pushed on the following
      // pass.
      for (int k = 1; k < steps; ++k) {
        const double ang = start + theta * k / steps;
        pts.push_back(plane.apply(AcGePoint3d(cx + r * std::cos(ang), cy + r * std::sin(ang), z)));
      }
    }
  }
  void text(const AcDbEntity& e, const Context& ctx, const std::string& s, const AcGePoint3d& pos, double height,
            double rotation, double widthFactor, const AcGeVector3d& normal);
  void block(AcDbObjectId blockId, const Context& ctx);
  void pieces(const AcDbEntity& e, const Context& ctx);

  std::vector<Stroke>& out_;
};

void Builder::text(const AcDbEntity& e, const Context& ctx, const std::string& s, const AcGePoint3d& pos,
                   double height, double rotation, double widthFactor, const AcGeVector3d& normal) {
  // !(height > 0) also refuses a NaN height.
  if (s.empty() || !(height > 0)) return;
  const int c = color(e, ctx);
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(normal);
  // A glyph point is scaled in x by the width factor, laid into the text's plane, rotated about
  // the normal and moved to the insertion point.
  AcGeMatrix3d place = AcGeMatrix3d::translation(pos.asVector()) * AcGeMatrix3d::rotation(rotation, normal);
  auto toWorld = [&](double x, double y) {
    AcGeVector3d d = plane.apply(AcGeVector3d(x * widthFactor, y, 0));
    return place.apply(AcGePoint3d(d.x, d.y, d.z));
  };
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // No fonts without a GUI application: the text's box stands for it.
    const double w = textAdvance(s) * height;
    polyline(c, ctx, {toWorld(0, 0), toWorld(w, 0), toWorld(w, height), toWorld(0, height)}, true);
    return;
  }
  // One font made once for every text; the outlines are scaled afterwards, so its pixel size only
  // sets their precision.
  static const QFont font = [] {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(100);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
  }();
  static const double capHeight = [] {
    double h = QFontMetricsF(font).capHeight();
    return h > 0 ? h : 72.0;
  }();
  QPainterPath path;
  path.addText(0, 0, font, QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  // Cap height is scaled to the text height, and y is negated because Qt's paths grow downwards
  // from the baseline at y = 0.
  const double k = height / capHeight;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    std::vector<AcGePoint3d> pts;
    pts.reserve(poly.size());
    for (const QPointF& p : poly) pts.push_back(toWorld(p.x() * k, -p.y() * k));
    polyline(c, ctx, std::move(pts), true);
  }
}

void Builder::block(AcDbObjectId blockId, const Context& ctx) {
  auto* b = peek<AcDbBlockTableRecord>(blockId);
  // A missing block or a depth past kMaxDepth draws nothing, which also ends a block that contains
  // itself.
  if (!b || ctx.depth > kMaxDepth) return;
  for (AcDbObjectId id : b->entityIds()) {
    auto* e = peek<AcDbEntity>(id);
    if (!e || e->isErased()) continue;
    // A definition's attribute tags show only where the block is drawn on its own.
    if (ctx.depth > 0 && AcDbAttributeDefinition::cast(e)) continue;
    Context inner = ctx;
    if (ctx.depth == 0) inner.tag = id;
    entity(*e, inner);
  }
}

void Builder::entity(const AcDbEntity& e, const Context& ctx) {
  if (hidden(e)) return;
  const int c = color(e, ctx);
  if (auto* l = AcDbLine::cast(&e)) {
    polyline(c, ctx, {l->startPoint(), l->endPoint()}, false);
  } else if (auto* ci = AcDbCircle::cast(&e)) {
    std::vector<AcGePoint3d> pts;
    AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(ci->normal());
    // Centre in plane coordinates: project the world centre onto the plane's axes.
    AcGeVector3d x = plane.apply(AcGeVector3d::kXAxis), y = plane.apply(AcGeVector3d::kYAxis),
                 z = plane.apply(AcGeVector3d::kZAxis);
    AcGeVector3d w = ci->center().asVector();
    arcPoints(plane, AcGePoint3d(w.dotProduct(x), w.dotProduct(y), w.dotProduct(z)), ci->radius(), 0, 2 * kAcGePi, pts);
    polyline(c, ctx, std::move(pts), true);
  } else if (auto* a = AcDbArc::cast(&e)) {
    std::vector<AcGePoint3d> pts;
    AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(a->normal());
    AcGeVector3d x = plane.apply(AcGeVector3d::kXAxis), y = plane.apply(AcGeVector3d::kYAxis),
                 z = plane.apply(AcGeVector3d::kZAxis);
    AcGeVector3d w = a->center().asVector();
    arcPoints(plane, AcGePoint3d(w.dotProduct(x), w.dotProduct(y), w.dotProduct(z)), a->radius(), a->startAngle(),
              a->endAngle(), pts);
    polyline(c, ctx, std::move(pts), false);
  } else if (auto* el = AcDbEllipse::cast(&e)) {
    std::vector<AcGePoint3d> pts;
    // Same sweep rule as arcs, so an equal start and end parameter give the whole ellipse.
    double t0 = el->startParam(), t1 = el->endParam();
    const double sweep = sweepOf(t0, t1);
    int n = segmentsFor(sweep);
    for (int i = 0; i <= n; ++i) pts.push_back(el->pointAtParam(t0 + sweep * i / n));
    polyline(c, ctx, std::move(pts), false);
  } else if (auto* p = AcDbPolyline::cast(&e)) {
    std::vector<AcGePoint2d> v;
    std::vector<double> bulges;
    for (unsigned i = 0; i < p->numVerts(); ++i) {
      AcGePoint2d pt;
      double b = 0;
      p->getPointAt(i, pt);
      p->getBulgeAt(i, b);
      v.push_back(pt);
      bulges.push_back(b);
    }
    std::vector<AcGePoint3d> pts;
    bulgedPoints(AcGeMatrix3d::planeToWorld(p->normal()), v, bulges, p->isClosed(), p->elevation(), pts);
    polyline(c, ctx, std::move(pts), p->isClosed());
  } else if (auto* t = AcDbText::cast(&e)) {
    if (AcDbAttributeDefinition::cast(&e) && ctx.depth > 0) return;
    // An attribute definition drawn on its own shows its tag, not its text.
    const std::string s = AcDbAttributeDefinition::cast(&e) ? AcDbAttributeDefinition::cast(&e)->tag() : t->textString();
    text(e, ctx, s, t->position(), t->height(), t->rotation(), t->widthFactor(), t->normal());
  } else if (AcDbMText::cast(&e)) {
    // Line by line, as its explode gives them, without the formatting codes.
    pieces(e, ctx);
  } else if (auto* r = AcDbBlockReference::cast(&e)) {
    Context inner = ctx;
    // The block's own transform applies first, then the outer one.
    inner.xform = ctx.xform * r->blockTransform();
    inner.byBlockColor = c;
    inner.depth = ctx.depth + 1;
    block(r->blockTableRecord(), inner);
    auto it = r->attributeIterator();
    // Attributes use the outer context, without the block's transform, and keep the reference's
    // tag.
    for (it->start(); !it->done(); it->step())
      if (auto* att = peek<AcDbAttribute>(it->objectId()); att && !att->isErased() && !att->isInvisible())
        entity(*att, ctx);
  } else if (auto* d = AcDbDimension::cast(&e)) {
    Context inner = ctx;
    inner.byBlockColor = c;
    inner.depth = ctx.depth + 1;
    // A dimension's block gets no transform of its own.
    block(d->dimBlockId(), inner);
  } else if (auto* h = AcDbHatch::cast(&e)) {
    AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(h->normal());
    for (int i = 0; i < h->numLoops(); ++i) {
      int type = 0;
      std::vector<AcGePoint2d> v;
      std::vector<double> bulges;
      h->getLoopAt(i, type, v, bulges);
      std::vector<AcGePoint3d> pts;
      bulgedPoints(plane, v, bulges, true, h->elevation(), pts);
      // Each loop is closed; a solid hatch also fills it.
      polyline(c, ctx, std::move(pts), true, h->isSolidFill());
    }
    // A patterned hatch shows its pattern's lines inside the boundary too.
    if (!h->isSolidFill()) pieces(e, ctx);
  } else if (auto* f = AcDbForeignEntity::cast(&e)) {
    // Construction lines reach as far as the drawing; they do not make it larger.
    const bool endless = f->kind() == "XLINE" || f->kind() == "RAY";
    for (const auto& s : f->strokes()) {
      polyline(c, ctx, s.points, s.closed);
      // out_.back() is the stroke that polyline() just added.
      out_.back().endless = endless;
    }
    if (!f->pictureBlock().isNull()) {
      Context inner = ctx;
      inner.xform = ctx.xform * f->blockTransform();
      inner.byBlockColor = c;
      inner.depth = ctx.depth + 1;
      block(f->pictureBlock(), inner);
    }
  } else if (auto* pt = AcDbPoint::cast(&e)) {
    polyline(c, ctx, {pt->position()}, false);
  } else if (auto* s = dynamic_cast<const AcDbCornerEntity*>(&e)) {
    AcGePoint3d q[4];
    for (int i = 0; i < 4; ++i) s->getPointAt(i, q[i]);
    // For a solid the corners are taken in the order 0, 1, 3, 2; other corner entities take them
    // in order.
    if (AcDbSolid::cast(&e)) polyline(c, ctx, {q[0], q[1], q[3], q[2]}, true, true);
    else polyline(c, ctx, {q[0], q[1], q[2], q[3]}, true);
  } else {
    // Splines, the older polylines and any other kind: drawn as what they explode into.
    pieces(e, ctx);
  }
}

void Builder::pieces(const AcDbEntity& e, const Context& ctx) {
  // Parts may explode again, and each round counts as one level of depth.
  if (ctx.depth > kMaxDepth) return;
  std::vector<std::unique_ptr<AcDbEntity>> parts;
  // An entity that fails to explode draws nothing.
  if (e.explode(parts) != Acad::eOk) return;
  Context inner = ctx;
  inner.depth = ctx.depth + 1;
  for (const auto& part : parts)
    if (part) entity(*part, inner);
}

}  // namespace

std::vector<Stroke> drawingStrokes(AcDbDatabase& db, AcDbObjectId blockId) {
  std::vector<Stroke> out;
  Builder b(out);
  Context ctx;
  // A null id means model space.
  auto* block = peek<AcDbBlockTableRecord>(blockId.isNull() ? db.modelSpaceId() : blockId);
  if (!block) return out;
  for (AcDbObjectId id : block->entityIds()) {
    auto* e = peek<AcDbEntity>(id);
    if (!e || e->isErased()) continue;
    // Each top-level entity tags its own strokes, and whatever it nests inherits that tag.
    ctx.tag = id;
    b.entity(*e, ctx);
  }
  return out;
}

// Appends to `out` without clearing it, at depth 0 with an identity transform.
void entityStrokes(const AcDbEntity& entity, AcDbObjectId tag, std::vector<Stroke>& out) {
  Builder b(out);
  Context ctx;
  ctx.tag = tag;
  b.entity(entity, ctx);
}

std::vector<Stroke> shownStrokes(AcDbDatabase& db, const std::set<AcDbObjectId>& hidden,
                                 const std::vector<AcDbObjectId>& dragged, const AcGeMatrix3d& dragMatrix) {
  std::vector<Stroke> all = drawingStrokes(db);
  if (hidden.empty() && dragged.empty()) return all;
  const std::set<AcDbObjectId> moving(dragged.begin(), dragged.end());
  std::vector<Stroke> shown, copies;
  shown.reserve(all.size());
  for (Stroke& s : all) {
    // The copy is taken before the stroke is moved into `shown`; a stroke that is both dragged and
    // hidden appears only as its copy.
    if (moving.count(s.entity)) {
      Stroke copy = s;
      for (auto& p : copy.points) p = dragMatrix.apply(p);
      copies.push_back(std::move(copy));
    }
    if (!hidden.count(s.entity)) shown.push_back(std::move(s));
  }
  // The dragged objects are drawn last, over whatever they pass.
  shown.insert(shown.end(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
  return shown;
}

AcDbExtents strokeExtents(const std::vector<Stroke>& strokes) {
  AcDbExtents ext;
  for (const auto& s : strokes)
    if (!s.endless)
      for (const auto& p : s.points) ext.addPoint(p);
  // When every stroke is endless the box is taken from them after all; with no points it stays
  // invalid.
  if (!ext.isValid())
    for (const auto& s : strokes)
      for (const auto& p : s.points) ext.addPoint(p);
  return ext;
}

}  // namespace cadhost
