#include "preview/entity_reducer.h"

#include <cmath>
#include <concepts>
#include <memory>
#include <string_view>
#include <vector>

#include "drawing/aci_palette.h"

namespace preview {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
// Bulges smaller than this make a straight segment.
constexpr double kMinBulge = 1e-8;

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Kinds drawn through their explode that are known by their DXF name: leaders, multilines,
// splines and dimensions, whether the host has a class of its own for them or keeps them as
// shapes of another program's kind.
bool isExplodedKind(std::string_view dxfName) {
  return dxfName == "MLINE" || dxfName == "LEADER" || dxfName == "DIMENSION" || dxfName == "SPLINE";
}

// A text's justification, where the host's text keeps one: the alignment point of a
// justified text is where it sits; aligned and fitted texts, like left ones, start at
// their position.
template <typename T>
concept JustifiedText = requires(const T& t) {
  static_cast<int>(t.horizontalMode());
  static_cast<int>(t.verticalMode());
  { t.alignmentPoint() } -> std::convertible_to<AcGePoint3d>;
};

template <typename T>
void placeByJustification(const T& text, TextPrimitive& p) {
  p.position = text.position();
  if constexpr (JustifiedText<T>) {
    p.horizontalMode = static_cast<int>(text.horizontalMode());
    p.verticalMode = static_cast<int>(text.verticalMode());
    const bool startsAtPosition = (p.horizontalMode == 0 && p.verticalMode == 0) || p.horizontalMode == 3 ||
                                  p.horizontalMode == 5;
    if (!startsAtPosition) p.position = text.alignmentPoint();
  }
}

}  // namespace

bool isSolidPattern(std::string_view name) {
  constexpr std::string_view kSolid = "SOLID";
  if (name.size() != kSolid.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kSolid[i]) return false;
  }
  return true;
}

int EntityReducer::layerColourIndex(AcDbObjectId layer) {
  if (auto it = layerColours_.find(layer); it != layerColours_.end()) return it->second;
  int index = -1;  // unresolved
  AcDbLayerTableRecord* rec = nullptr;
  if (!layer.isNull() && acdbOpenObject(rec, layer, AcDb::kForRead) == Acad::eOk) {
    index = rec->color().colorIndex();
    rec->close();
  }
  layerColours_.emplace(layer, index);
  return index;
}

QRgb EntityReducer::colourOf(const AcDbEntity& entity) {
  int index = entity.colorIndex();
  if (index >= 256) index = layerColourIndex(entity.layerId());
  if (index < 0 || index > 255) index = kUnresolvedColourIndex;
  const QRgb colour = dwg::aciColor(static_cast<std::uint8_t>(index));
  // Compared without alpha: the background may come with any.
  return (colour & 0xFFFFFFu) == (background_ & 0xFFFFFFu) ? kWhite : colour;
}

void EntityReducer::reduce(const AcDbEntity& entity, int depth) {
  if (depth > kMaxDepth || out_.size() >= kMaxPrimitives) return;
  if (entity.visibility() == AcDb::kInvisible) return;
  if (auto* line = AcDbLine::cast(&entity)) {
    out_.lines.push_back({line->startPoint(), line->endPoint(), colourOf(entity)});
  } else if (auto* circle = AcDbCircle::cast(&entity)) {
    out_.circles.push_back({circle->center(), circle->radius(), colourOf(entity)});
  } else if (auto* arc = AcDbArc::cast(&entity)) {
    out_.arcs.push_back({arc->center(), arc->radius(), arc->startAngle(), arc->endAngle(), arc->normal(),
                         colourOf(entity)});
  } else if (auto* text = AcDbText::cast(&entity)) {
    // Attribute definitions and attributes are texts too.
    reduceText(*text, colourOf(entity));
  } else if (auto* ellipse = AcDbEllipse::cast(&entity)) {
    out_.ellipses.push_back({ellipse->center(), ellipse->majorAxis(), ellipse->minorAxis(), ellipse->startParam(),
                             ellipse->endParam(), colourOf(entity)});
  } else if (auto* hatch = AcDbHatch::cast(&entity)) {
    // A patterned hatch is drawn as the pattern lines its explode gives.
    if (isSolidPattern(hatch->patternName())) reduceSolidHatch(*hatch, colourOf(entity));
    else explodeAndReduce(entity, depth);
  } else if (auto* polyline = AcDbPolyline::cast(&entity)) {
    reducePolyline(*polyline, colourOf(entity));
  } else if (AcDb2dPolyline::cast(&entity) || AcDb3dPolyline::cast(&entity)) {
    // Drawn as the lightweight polyline they convert to; one that does not convert adds nothing.
    AcDbPolyline converted;
    if (converted.convertFrom(entity) == Acad::eOk) reducePolyline(converted, colourOf(entity));
  } else if (AcDbMText::cast(&entity) || AcDbBlockReference::cast(&entity) || AcDbDimension::cast(&entity) ||
             AcDbSpline::cast(&entity) || isExplodedKind(entity.dxfName())) {
    explodeAndReduce(entity, depth);
  }
}

void EntityReducer::reduceText(const AcDbText& text, QRgb colour) {
  if (auto* attribute = AcDbAttribute::cast(&text); attribute && attribute->isInvisible()) return;
  TextPrimitive p;
  placeByJustification(text, p);
  p.text = text.textString();
  p.height = text.height();
  p.widthFactor = text.widthFactor();
  p.rotation = text.rotation();
  p.colour = colour;
  out_.texts.push_back(std::move(p));
}

void EntityReducer::reducePolyline(const AcDbPolyline& polyline, QRgb colour) {
  const unsigned n = polyline.numVerts();
  if (n < 2) return;
  const unsigned segments = polyline.isClosed() ? n : n - 1;
  // Vertices are taken in world coordinates; a polyline whose plane faces −Z runs the other
  // way round there, so its bulges change sign.
  const double turn = polyline.normal().z < 0 ? -1 : 1;
  for (unsigned i = 0; i < segments && out_.size() < kMaxPrimitives; ++i) {
    const unsigned next = i + 1 == n ? 0 : i + 1;
    AcGePoint3d p, q;
    double bulge = 0, startWidth = 0, endWidth = 0;
    if (polyline.getPointAt(i, p) != Acad::eOk || polyline.getPointAt(next, q) != Acad::eOk ||
        polyline.getBulgeAt(i, bulge) != Acad::eOk || polyline.getWidthsAt(i, startWidth, endWidth) != Acad::eOk)
      continue;
    if (!finite(p) || !finite(q) || !std::isfinite(bulge)) continue;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double chord = std::hypot(dx, dy);
    if (std::fabs(bulge) < kMinBulge || chord <= 0) {
      if (startWidth == 0 && endWidth == 0) {
        out_.lines.push_back({p, q, colour});
        continue;
      }
      if (!std::isfinite(startWidth) || !std::isfinite(endWidth)) continue;
      // The ends moved by half their widths to either side, square to the segment.
      const double angle = std::atan2(dy, dx);
      const double sx = -std::sin(angle), sy = std::cos(angle);
      const double hs = std::fabs(startWidth) / 2, he = std::fabs(endWidth) / 2;
      PolygonRing ring;
      ring.vertices = {AcGePoint3d(p.x + sx * hs, p.y + sy * hs, 0), AcGePoint3d(p.x - sx * hs, p.y - sy * hs, 0),
                       AcGePoint3d(q.x - sx * he, q.y - sy * he, 0), AcGePoint3d(q.x + sx * he, q.y + sy * he, 0)};
      ring.bulges.assign(4, 0.0);
      PolygonPrimitive quad;
      quad.rings.push_back(std::move(ring));
      quad.colour = colour;
      out_.polygons.push_back(std::move(quad));
      continue;
    }
    // An arc segment (its widths are not drawn): the centre lies off the chord's midpoint
    // along its left normal by (chord / 2) / tan(included angle / 2).
    const double b = bulge * turn;
    const double sweep = 4 * std::atan(b);
    const double offset = chord / 2 / std::tan(sweep / 2);
    const AcGePoint3d centre((p.x + q.x) / 2 - dy / chord * offset, (p.y + q.y) / 2 + dx / chord * offset, p.z);
    const double radius = std::hypot(p.x - centre.x, p.y - centre.y);
    const double toP = std::atan2(p.y - centre.y, p.x - centre.x), toQ = std::atan2(q.y - centre.y, q.x - centre.x);
    // Arcs run counter-clockwise: a clockwise segment is the arc from its end to its start.
    out_.arcs.push_back({centre, radius, b > 0 ? toP : toQ, b > 0 ? toQ : toP, AcGeVector3d(0, 0, 1), colour});
  }
}

void EntityReducer::reduceSolidHatch(const AcDbHatch& hatch, QRgb colour) {
  PolygonPrimitive poly;
  poly.normal = hatch.normal();
  poly.colour = colour;
  for (int i = 0; i < hatch.numLoops(); ++i) {
    int type = 0;
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
    if (hatch.getLoopAt(i, type, vertices, bulges) != Acad::eOk || vertices.empty()) continue;
    PolygonRing ring;
    ring.vertices.reserve(vertices.size());
    for (const AcGePoint2d& v : vertices) ring.vertices.emplace_back(v.x, v.y, 0);
    ring.bulges = std::move(bulges);
    ring.bulges.resize(ring.vertices.size(), 0.0);
    poly.rings.push_back(std::move(ring));
  }
  if (!poly.rings.empty()) out_.polygons.push_back(std::move(poly));
}

void EntityReducer::explodeAndReduce(const AcDbEntity& entity, int depth) {
  if (depth >= kMaxDepth || pieces_ >= kMaxPieces) return;
  std::vector<std::unique_ptr<AcDbEntity>> pieces;
  if (entity.explode(pieces) != Acad::eOk) return;
  pieces_ += pieces.size();
  const auto* reference = AcDbBlockReference::cast(&entity);
  for (auto& piece : pieces) {
    if (!piece) continue;
    // A reference shows its attributes, not the definitions they were made from (constant
    // ones have no attribute and show themselves).
    if (auto* def = AcDbAttributeDefinition::cast(piece.get()); reference && def && !def->isConstant()) continue;
    piece->setLayer(entity.layerId());
    reduce(*piece, depth + 1);
  }
  pieces.clear();
  if (!reference) return;
  std::unique_ptr<AcDbObjectIterator> it = reference->attributeIterator();
  if (!it) return;
  for (it->start(); !it->done(); it->step()) {
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    if (auto* attribute = AcDbEntity::cast(obj)) reduce(*attribute, depth + 1);
    obj->close();
  }
}

}  // namespace preview
