// The entity preview renderer: fitting, reduction of each entity kind, colours, drawing.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

#include "cad/acdb.h"
#include "cad/drawing_fixture.h"
#include "drawing/aci_palette.h"
#include "preview/entity_reducer.h"
#include "preview/entity_renderer.h"
#include "preview/preview_fixture.h"
#include "preview/text_layout.h"

namespace {

using preview::EntityRenderer;

// Opaque black and white, the form pixel() returns.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr double kPi = 3.14159265358979323846;

// Narrows the index to a byte before looking it up, as the reducer's palette is indexed by byte.
QRgb aci(int index) { return dwg::aciColor(static_cast<std::uint8_t>(index)); }

// Sets the colour and hands back the same pointer, so entities can be built and coloured in one
// expression. Index 7 is the default, which these tests expect to see drawn white on black.
template <typename T>
std::unique_ptr<T> coloured(std::unique_ptr<T> e, int colour = 7) {
  e->setColorIndex(colour);
  return e;
}

// Keeps the display list and the fit beside the image, so tests can check reduced geometry and
// then use fit.map to turn drawing coordinates into the pixel to inspect.
struct Picture {
  QImage image;
  preview::DisplayList list;
  preview::PreviewFit fit;
};

// A fresh renderer is used for each call, so no state carries over between cases. The size is
// packed from w and h, and the list and fit are read only after render has filled them.
Picture render(const std::vector<const AcDbEntity*>& entities, int w = 80, int h = 60, QRgb background = kBlack) {
  EntityRenderer r;
  r.setBackgroundColour(background);
  r.setSize(EntityRenderer::packSize(w, h));
  Picture p;
  p.image = r.render(entities);
  p.list = r.displayList();
  p.fit = r.fit();
  return p;
}

Picture render(const AcDbEntity& e, int w = 80, int h = 60, QRgb background = kBlack) {
  return render(std::vector<const AcDbEntity*>{&e}, w, h, background);
}

// Alpha is forced to opaque, so comparisons hold whatever alpha the image format leaves.
QRgb pixel(const QImage& image, QPoint p) { return image.pixel(p) | 0xFF000000u; }

// Whether a pixel within one of `p` has the colour.
bool inkNear(const QImage& image, QPoint p, QRgb colour) {
  // Scans the 3 × 3 block around p, skipping points outside the image, so a curve rounded one
  // pixel off still counts as found.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint q(p.x() + dx, p.y() + dy);
      if (image.rect().contains(q) && pixel(image, q) == colour) return true;
    }
  return false;
}

std::unique_ptr<AcDbPolyline> polyline(const std::vector<AcGePoint2d>& points, bool closed) {
  auto p = std::make_unique<AcDbPolyline>();
  // Inserting at numVerts appends, keeping the given order of vertices.
  for (const auto& v : points) p->addVertexAt(p->numVerts(), v);
  p->setClosed(closed);
  p->setColorIndex(7);
  return p;
}

// A 10 × 10 square from the origin, traversed counter-clockwise, as a single external loop. Each
// bulge belongs to the edge that starts at the vertex of the same position, and the fill colour is
// index 3.
std::unique_ptr<AcDbHatch> squareHatch(const char* pattern, std::vector<double> bulges = {0, 0, 0, 0}) {
  auto h = std::make_unique<AcDbHatch>();
  h->setPattern(AcDbHatch::kPreDefined, pattern);
  h->appendLoop(AcDbHatch::kExternal, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, bulges);
  h->setColorIndex(3);
  return h;
}

TEST(EntityRenderer, LoneLineIsCentredInTheDirectionWithRoomToSpare) {
  // 80 × 60: the inner rectangle is 70 × 50.
  struct Case {
    AcGePoint3d a, b;
    QPoint first, last;  // inked ends
  } cases[] = {
      // Horizontal: extents height 0, so the horizontal ratio wins; x from 4 to 4 + 70,
      // at the vertical centre (rows 0 to 59).
      {{0, 0, 0}, {100, 0, 0}, {4, 30}, {74, 30}},
      // Vertical: from 4 pixels above the bottom row up 50 pixels, in the centre column.
      {{0, 0, 0}, {0, 100, 0}, {39, 55}, {39, 5}},
  };
  for (const Case& c : cases) {
    AcDbLine line(c.a, c.b);
    line.setColorIndex(7);
    const Picture p = render(line);
    EXPECT_EQ(pixel(p.image, c.first), kWhite) << c.first.x() << "," << c.first.y();
    EXPECT_EQ(pixel(p.image, c.last), kWhite) << c.last.x() << "," << c.last.y();
    // Nothing beyond the ends.
    const QPoint step = c.last.x() != c.first.x() ? QPoint(1, 0) : QPoint(0, -1);
    // The pixel one step past each end must stay background, so the line is not overdrawn.
    EXPECT_EQ(pixel(p.image, c.first - step), kBlack);
    EXPECT_EQ(pixel(p.image, c.last + step), kBlack);
    // The white count must equal the Manhattan length plus one, e.g. 74 − 4 + 1 = 71 for the
    // horizontal case. That proves a one-pixel-thick line with nothing else inked.
    int inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) inked += pixel(p.image, {x, y}) == kWhite;
    EXPECT_EQ(inked, std::abs((c.last - c.first).manhattanLength()) + 1);
  }
}

TEST(EntityRenderer, NoEntitiesGiveTheBackgroundOnly) {
  // With nothing to fit, every one of the 200 pixels must be the given background.
  const Picture p = render(std::vector<const AcDbEntity*>{}, 20, 10, 0xFF102030u);
  ASSERT_EQ(p.image.size(), QSize(20, 10));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(pixel(p.image, {x, y}), 0xFF102030u);
}

TEST(EntityRenderer, ColoursResolveByLayerAndSwapTheBackgroundColourForWhite) {
  AcDbDatabase db;
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto walls = std::make_unique<AcDbLayerTableRecord>();
  walls->setName("WALLS");
  walls->setColor(AcCmColor(3));
  AcDbObjectId wallsId;
  ASSERT_EQ(layers->add(wallsId, walls.get()), Acad::eOk);
  // After add, the record is released from the unique_ptr and closed rather than deleted, since
  // the table now holds it.
  walls.release()->close();
  layers->close();

  // Index 0 is by block and 256 is by layer. An empty layer id leaves the by-layer line unable to
  // resolve, which gives kUnresolvedColourIndex. In the last case index 5's palette colour equals
  // the blue background, so it is swapped for white.
  struct Case {
    int colour;
    AcDbObjectId layer;
    QRgb background;
    QRgb expected;
    const char* what;
  } cases[] = {
      {1, {}, kBlack, aci(1), "an index is its palette colour"},
      {7, {}, kWhite, kWhite, "white on white stays white"},
      {0, {}, kBlack, kWhite, "by block (black) on black turns white"},
      {0, {}, kWhite, kBlack, "by block stays black elsewhere"},
      {256, wallsId, kBlack, aci(3), "by layer takes the layer's colour"},
      {256, {}, 0xFF0000FFu, aci(preview::kUnresolvedColourIndex), "a layer that cannot be opened"},
      {5, {}, 0xFF0000FFu, kWhite, "a colour equal to the background turns white"},
  };
  for (const Case& c : cases) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    line.setColorIndex(c.colour);
    if (!c.layer.isNull()) line.setLayer(c.layer);
    preview::DisplayList list;
    // The reducer is given the background so it can make the swaps; colourOf is asked directly,
    // without drawing anything.
    preview::EntityReducer reducer(list, c.background);
    EXPECT_EQ(reducer.colourOf(line), c.expected) << c.what;
  }
  // And drawn so: a by-block line on black is seen in white.
  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  line.setColorIndex(0);
  // (40, 30) is the centre of the 80 × 60 picture, where the lone line runs.
  EXPECT_EQ(pixel(render(line).image, {40, 30}), kWhite);
}

TEST(EntityRenderer, PolylineHasOneSegmentPerVertexWhenClosedAndOneFewerWhenOpen) {
  for (bool closed : {true, false}) {
    auto p = polyline({{0, 0}, {10, 0}, {10, 10}}, closed);
    const Picture pic = render(*p);
    // Three vertices give three edges when closed, two when open. Zero bulges and zero widths mean
    // only lines are emitted.
    EXPECT_EQ(pic.list.lines.size(), closed ? 3u : 2u) << "closed " << closed;
    EXPECT_TRUE(pic.list.arcs.empty() && pic.list.polygons.empty());
  }
}

TEST(EntityRenderer, WidePolylineSegmentIsAFilledQuadrilateral) {
  auto p = polyline({{0, 0}, {20, 0}}, false);
  // Start width 2 and end width 0 on the only segment: a wedge with corners at y = ±1 at the
  // start, narrowing to a single point at (20, 0).
  p->setWidthsAt(0, 2, 0);
  const Picture pic = render(*p);
  ASSERT_TRUE(pic.list.lines.empty());
  ASSERT_EQ(pic.list.polygons.size(), 1u);
  const auto& ring = pic.list.polygons[0].rings.at(0);
  ASSERT_EQ(ring.vertices.size(), 4u);
  EXPECT_NEAR(ring.vertices[0].y, 1, 1e-12);
  EXPECT_NEAR(ring.vertices[1].y, -1, 1e-12);
  EXPECT_TRUE(ring.vertices[2].isEqualTo(ring.vertices[3])) << "the end corners coincide";
  EXPECT_TRUE(ring.vertices[2].isEqualTo(AcGePoint3d(20, 0, 0)));
  // Filled: the wide end is solid across its width.
  const QPoint top = pic.fit.map(1, 0.8), bottom = pic.fit.map(1, -0.8);
  EXPECT_EQ(pixel(pic.image, top), kWhite);
  EXPECT_EQ(pixel(pic.image, bottom), kWhite);
}

TEST(EntityRenderer, PolylineArcSegmentsRunCounterClockwiseFromTheirCentre) {
  struct Case {
    double bulge;
    AcGeVector3d normal;
    AcGePoint3d centre;
    double start, end;
  } cases[] = {
      // Bulge 1 from (0,0) to (10,0): a half circle below the chord.
      {1, {0, 0, 1}, {5, 0, 0}, kPi, 0},
      // Bulge −1: above it, so it runs from the end point round to the start point.
      {-1, {0, 0, 1}, {5, 0, 0}, 0, kPi},
      // In a plane facing −Z the vertices lie mirrored, (0,0) to (−10,0), and turn the other way.
      {1, {0, 0, -1}, {-5, 0, 0}, kPi, 0},
  };
  for (const Case& c : cases) {
    auto p = polyline({{0, 0}, {10, 0}}, false);
    p->setBulgeAt(0, c.bulge);
    p->setNormal(c.normal);
    const Picture pic = render(*p);
    ASSERT_EQ(pic.list.arcs.size(), 1u) << c.bulge;
    const auto& a = pic.list.arcs[0];
    EXPECT_TRUE(a.centre.isEqualTo(c.centre, 1e-9)) << a.centre.x << "," << a.centre.y;
    EXPECT_NEAR(a.radius, 5, 1e-9);
    // Only the magnitudes are compared, so an angle given as −π or π both pass. Bulge ±1 means a
    // 180° arc, whose radius is half the 10-unit chord: 5.
    EXPECT_NEAR(std::fabs(a.startAngle), c.start, 1e-9) << c.bulge;
    EXPECT_NEAR(std::fabs(a.endAngle), c.end, 1e-9) << c.bulge;
  }
}

TEST(EntityRenderer, SolidHatchInAnyCaseIsFilledAndOtherPatternsAreNot) {
  // The pattern name is matched without regard to case; each spelling must yield one filled
  // polygon.
  for (const char* pattern : {"SOLID", "solid", "Solid"}) {
    auto h = squareHatch(pattern);
    const Picture pic = render(*h);
    ASSERT_EQ(pic.list.polygons.size(), 1u) << pattern;
    EXPECT_EQ(pixel(pic.image, pic.fit.map(5, 5)), aci(3)) << pattern;
  }
  // Another pattern goes through the host's explode into its pattern lines; it is never
  // filled.
  auto h = squareHatch("ANSI31");
  h->setPatternScale(8);  // 45° lines one unit apart: (5, 5) is on one, (5, 5.7) between two
  const Picture pic = render(*h);
  EXPECT_TRUE(pic.list.polygons.empty());
  EXPECT_FALSE(pic.list.lines.empty());
  // A point between two pattern lines is not the hatch colour, which shows the square is not
  // filled.
  EXPECT_NE(pixel(pic.image, pic.fit.map(5, 5.7)), aci(3));
}

TEST(EntityRenderer, BulgedHatchEdgesFollowTheirArcOutwardsAndInwards) {
  // The bottom edge (0,0)-(10,0) of a counter-clockwise square bulges out (below) with a
  // positive bulge and in (above the chord) with a negative one.
  auto outward = squareHatch("SOLID", {0.5, 0, 0, 0});
  auto inward = squareHatch("SOLID", {-0.5, 0, 0, 0});
  const Picture out = render(*outward);
  // A bulge of 0.5 on a chord of 10 rises 0.5 × 5 = 2.5 away from it, so (5, −2) lies inside the
  // outward segment.
  EXPECT_EQ(pixel(out.image, out.fit.map(5, -2)), aci(3)) << "the segment below the chord is filled";
  EXPECT_EQ(pixel(out.image, out.fit.map(5, 5)), aci(3));
  const Picture in = render(*inward);
  // The same 2.5 rise, here inward, cuts away (5, 1) but leaves (5, 8) filled.
  EXPECT_NE(pixel(in.image, in.fit.map(5, 1)), aci(3)) << "the segment above the chord is cut away";
  EXPECT_EQ(pixel(in.image, in.fit.map(5, 8)), aci(3));
}

TEST(EntityRenderer, HatchIslandsAreHoles) {
  auto h = squareHatch("SOLID");
  // The second loop, marked default rather than external, becomes a hole. (1.5, 5) lies between
  // the two edges and is filled; (5, 5) inside the island shows the background.
  h->appendLoop(AcDbHatch::kDefault, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}, {0, 0, 0, 0});
  const Picture pic = render(*h);
  EXPECT_EQ(pixel(pic.image, pic.fit.map(1.5, 5)), aci(3));
  EXPECT_EQ(pixel(pic.image, pic.fit.map(5, 5)), kBlack);
}

TEST(EntityRenderer, EachCurveIsDrawnWhereItsShapeIs) {
  // d = 10 / √2 ≈ 7.07, so (d, d) lies on the radius-10 circle at 45°.
  const double d = 10 / std::sqrt(2.0);
  auto circle = coloured(std::make_unique<AcDbCircle>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
  auto quarter = coloured(std::make_unique<AcDbArc>(AcGePoint3d(0, 0, 0), 10, 0, kPi / 2));
  auto mirrored = coloured(std::make_unique<AcDbArc>(AcGePoint3d(0, 0, 0), 10, 0, kPi / 2));
  mirrored->setNormal({0, 0, -1});
  // The major axis (10, 10) has length ≈ 14.14, and ratio 0.3 gives a minor radius ≈ 4.24.
  // Sweeping 0 to π keeps the half that passes through (−3, 3), the minor axis end at 135°, and
  // leaves out (3, −3).
  auto ellipse = coloured(std::make_unique<AcDbEllipse>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis,
                                                        AcGeVector3d(10, 10, 0), 0.3, 0, kPi));
  struct Case {
    const AcDbEntity* entity;
    AcGePoint3d inked, clear;
    const char* what;
  } cases[] = {
      {circle.get(), {0, -10, 0}, {0, 0, 0}, "circle"},
      {quarter.get(), {d, d, 0}, {-d, d, 0}, "arc, first quadrant"},
      // Counter-clockwise about −Z from 0 to 90° is, seen from above, the second quadrant.
      {mirrored.get(), {-d, d, 0}, {d, d, 0}, "arc facing −Z"},
      {ellipse.get(), {-3, 3, 0}, {3, -3, 0}, "half ellipse, through the end of its minor axis"},
  };
  for (const Case& c : cases) {
    // A common frame so that every case has the same extents.
    AcDbLine frame(AcGePoint3d(-15, -15, 0), AcGePoint3d(15, 15, 0));
    // The frame is drawn in index 1, so its pixels never count as the white ink checked for.
    frame.setColorIndex(1);
    const Picture pic = render({&frame, c.entity}, 100, 100);
    EXPECT_TRUE(inkNear(pic.image, pic.fit.map(c.inked), kWhite)) << c.what;
    EXPECT_FALSE(inkNear(pic.image, pic.fit.map(c.clear), kWhite)) << c.what;
  }
}

TEST(EntityRenderer, PolygonsAreDrawnOverLines) {
  auto h = squareHatch("SOLID");
  AcDbLine line(AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0));
  line.setColorIndex(1);
  // The hatch is listed first, yet the point where the red line crosses it shows the hatch colour.
  const Picture pic = render({h.get(), &line});
  EXPECT_EQ(pixel(pic.image, pic.fit.map(5, 5)), aci(3));
}

TEST(EntityRenderer, BlockReferenceShowsItsEntitiesAndAttributesOnItsLayer) {
  AcDbDatabase db;
  AcDbObjectId door = cadtest::defineDoor(&db);
  // The reference is placed at (100, 0, 0) with scale 2, rotation 0 and attribute value "7".
  AcDbObjectId refId = cadtest::insertReference(&db, door, AcGePoint3d(100, 0, 0), 2, 0, "7");
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto walls = std::make_unique<AcDbLayerTableRecord>();
  walls->setName("WALLS");
  walls->setColor(AcCmColor(3));
  AcDbObjectId wallsId;
  ASSERT_EQ(layers->add(wallsId, walls.get()), Acad::eOk);
  walls.release()->close();
  layers->close();
  AcDbEntity* ref = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ref, refId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ref->setLayer(wallsId), Acad::eOk);
  // The reference was opened for write only to set its layer; it is downgraded to read before
  // being rendered.
  ref->downgradeOpen();
  const Picture pic = render(*ref);
  ref->close();
  ASSERT_EQ(pic.list.lines.size(), 1u);
  // The line's end is in drawing coordinates, after the reference's scale and insertion offset
  // have been applied.
  EXPECT_TRUE(pic.list.lines[0].end.isEqualTo(AcGePoint3d(120, 0, 0)));
  EXPECT_EQ(pic.list.circles.size(), 1u);
  // The block's by-layer entities take the reference's layer.
  EXPECT_EQ(pic.list.lines[0].colour, aci(3));
  EXPECT_EQ(pic.list.circles[0].colour, aci(3));
  // The attribute's value, not the definition's default beside it.
  ASSERT_EQ(pic.list.texts.size(), 1u);
  EXPECT_EQ(pic.list.texts[0].text, "7");
}

TEST(EntityRenderer, DimensionIsDrawnFromItsBlock) {
  AcDbDatabase db;
  auto dim = std::make_unique<AcDbRotatedDimension>(0, AcGePoint3d(0, 0, 0), AcGePoint3d(50, 0, 0),
                                                    AcGePoint3d(0, 10, 0), db.dimstyle());
  AcDbObjectId id = cadtest::appendToModelSpace(&db, std::move(dim));
  AcDbRotatedDimension* d = nullptr;
  ASSERT_EQ(acdbOpenObject(d, id, AcDb::kForWrite), Acad::eOk);
  // The dimension's block must be built before rendering, because the picture is drawn from that
  // block.
  ASSERT_EQ(d->recomputeDimensionBlock(), Acad::eOk);
  d->close();
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eOk);
  const Picture pic = render(*e);
  e->close();
  EXPECT_FALSE(pic.list.lines.empty());
  ASSERT_FALSE(pic.list.texts.empty());
  // The text measures the 50-unit span between the two definition points, so it starts with "50".
  EXPECT_EQ(pic.list.texts[0].text.find("50"), 0u);
}

// An entity of a kind the host knows only by its DXF name, which explodes into two lines.
class NamedKind : public AcDbEntity {
 public:
  // Only the pointer is kept, so the name must outlive the object; string literals do here.
  explicit NamedKind(const char* name) : name_(name) {}
  const char* dxfName() const override { return name_; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d&) override { return Acad::eOk; }
  // Fixed extents of a 10-unit square, so the fit does not depend on the pieces.
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override {
    ext = AcDbExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0));
    return Acad::eOk;
  }
  // Two red lines form an L along the bottom and right sides of those extents.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override {
    out.push_back(coloured(std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), 1));
    out.push_back(coloured(std::make_unique<AcDbLine>(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0)), 1));
    return Acad::eOk;
  }

 protected:
  void dxfOut(DxfList&) const override {}

 private:
  const char* name_;
};

TEST(EntityRenderer, LeadersMultilinesDimensionsAndSplinesAreDrawnThroughTheirExplodeAndOtherKindsAreNot) {
  struct Case {
    const char* kind;
    std::size_t lines;
  } cases[] = {{"LEADER", 2}, {"MLINE", 2}, {"DIMENSION", 2}, {"SPLINE", 2}, {"3DSOLID", 0}};
  for (const Case& c : cases) {
    NamedKind shape(c.kind);
    const Picture pic = render(shape);
    ASSERT_EQ(pic.list.lines.size(), c.lines) << c.kind;
    if (c.lines) {
      // (5, 0) is midway along the first exploded line.
      EXPECT_EQ(pixel(pic.image, pic.fit.map(5, 0)), aci(1)) << c.kind;
    }
  }
}

TEST(EntityRenderer, SplinesAndOldPolylinesAreDrawnAsTheirLines) {
  // A spline through its exploded polyline: one line per sampled gap, ending on its end.
  AcDbSpline spline;
  // A degree-2 curve through three control points, given no knots.
  ASSERT_EQ(spline.setNurbsData(2, {{0, 0, 0}, {5, 10, 0}, {10, 0, 0}}, {}), Acad::eOk);
  spline.setColorIndex(2);
  const Picture curve = render(spline);
  // One line joins each pair of consecutive sample points, so there is one fewer line than
  // samples.
  ASSERT_EQ(curve.list.lines.size(), spline.samplePoints().size() - 1);
  EXPECT_TRUE(curve.list.lines.back().end.isEqualTo({10, 0, 0}));
  // At its midpoint the quadratic curve reaches 0.25 × (0,0) + 0.5 × (5,10) + 0.25 × (10,0) = (5,
  // 5).
  EXPECT_TRUE(inkNear(curve.image, curve.fit.map(5, 5), aci(2))) << "the curve's top, halfway to its middle point";

  // A closed 3D polyline of three vertices: three lines, laid flat.
  AcDb3dPolyline p3({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}}, true);
  p3.setColorIndex(7);
  EXPECT_EQ(render(p3).list.lines.size(), 3u);
  // A 2D polyline keeps its bulges and widths: an arc and a filled quadrilateral.
  AcDb2dPolyline p2;
  // The first vertex carries a bulge and the second a width; the third only ends the second
  // segment.
  p2.appendVertex({{0, 0, 0}, 1, 0, 0});
  p2.appendVertex({{10, 0, 0}, 0, 2, 0});
  p2.appendVertex({{20, 0, 0}});
  p2.setColorIndex(7);
  const Picture wide = render(p2);
  EXPECT_EQ(wide.list.arcs.size(), 1u);
  EXPECT_EQ(wide.list.polygons.size(), 1u);
}

TEST(EntityRenderer, PatternedHatchesAndMultilineTextsExplodeIntoTheirPieces) {
  // ANSI31 at scale 8: 45° lines one unit apart, all inside the square.
  auto h = squareHatch("ANSI31");
  h->setPatternScale(8);
  const Picture pic = render(*h);
  ASSERT_GE(pic.list.lines.size(), 10u);
  for (const auto& l : pic.list.lines) {
    // Each line rises as much as it runs: the 45° pattern.
    EXPECT_NEAR(l.end.y - l.start.y, l.end.x - l.start.x, 1e-9);
    // Both ends of every line stay within the 0–10 square, so the pattern lines are clipped to the
    // boundary.
    for (const AcGePoint3d& p : {l.start, l.end}) {
      EXPECT_GE(std::min(p.x, p.y), -1e-9);
      EXPECT_LE(std::max(p.x, p.y), 10 + 1e-9);
    }
  }
  AcDbMText m;
  // The font group and height code are formatting, and \P breaks the paragraph. The result is two
  // plain text pieces.
  m.setContents("{\\fArial|b1;Title}\\P\\H0.5x;second line");
  m.setColorIndex(7);
  const Picture texts = render(m);
  ASSERT_EQ(texts.list.texts.size(), 2u);
  EXPECT_EQ(texts.list.texts[0].text, "Title");
  EXPECT_EQ(texts.list.texts[1].text, "second line");
}

TEST(EntityRenderer, JustifiedTextSitsAtItsAlignmentPoint) {
  AcDbText t(AcGePoint3d(0, 0, 0), "MID", {}, 2);
  t.setHorizontalMode(1);
  t.setVerticalMode(2);
  t.setAlignmentPoint({5, 1, 0});
  const Picture pic = render(t);
  ASSERT_EQ(pic.list.texts.size(), 1u);
  // Once justified, the text is placed at its alignment point, not its insertion point (0, 0), and
  // both modes are carried through.
  EXPECT_TRUE(pic.list.texts[0].position.isEqualTo({5, 1, 0}));
  EXPECT_EQ(pic.list.texts[0].horizontalMode, 1);
  EXPECT_EQ(pic.list.texts[0].verticalMode, 2);
}

TEST(EntityRenderer, ExtremeAndDegenerateGeometryStillGivesAPicture) {
  // The text case needs the GUI environment the fixture sets up before any rendering.
  dvtest::GuiAppEnvironment::ensure();
  const double nan = std::nan("");
  auto far = coloured(std::make_unique<AcDbLine>(AcGePoint3d(-1e300, 0, 0), AcGePoint3d(1e300, 1e300, 0)));
  auto point = coloured(std::make_unique<AcDbLine>(AcGePoint3d(3, 3, 0), AcGePoint3d(3, 3, 0)));
  auto zeroCircle = coloured(std::make_unique<AcDbCircle>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 0));
  auto badArc = coloured(std::make_unique<AcDbArc>(AcGePoint3d(0, 0, 0), nan, 0, 1));
  auto hugeText = coloured(std::make_unique<AcDbText>(AcGePoint3d(0, 0, 0), "%%", AcDbObjectId(), 1e200));
  auto flatEllipse = coloured(std::make_unique<AcDbEllipse>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis,
                                                            AcGeVector3d(1e-300, 0, 0), 1, 1e300, -1e300));
  // Far coordinates, a zero-length line, a zero radius, a NaN radius, a 1e200 text height and a
  // 1e-300 major axis are tried alone and all together. Each set must still give a 40 × 30 image.
  const std::vector<std::vector<const AcDbEntity*>> sets = {
      {far.get()}, {point.get()}, {zeroCircle.get(), badArc.get()}, {hugeText.get()}, {flatEllipse.get()},
      {far.get(), point.get(), zeroCircle.get(), badArc.get(), hugeText.get(), flatEllipse.get()},
  };
  for (const auto& set : sets) {
    const Picture pic = render(set, 40, 30);
    EXPECT_EQ(pic.image.size(), QSize(40, 30));
  }
  // A lone point sits in the middle.
  EXPECT_EQ(render(*point, 40, 30).fit.map(3, 3), QPoint(4 + 15, 29 - 4 - 10));
}

TEST(EntityRenderer, TextIsDrawnWithItsControlCodesConverted) {
  dvtest::GuiAppEnvironment::ensure();
  AcDbText text(AcGePoint3d(0, 0, 0), "%%c50%%p0.1", {}, 5);
  text.setColorIndex(7);
  const Picture pic = render(text);
  ASSERT_EQ(pic.list.texts.size(), 1u);
  const preview::TextPlacement place = preview::placeText(pic.list.texts[0], pic.fit);
  // The codes are converted before layout; %%p becomes ±.
  EXPECT_EQ(place.text, QString::fromUtf8("50\u00B10.1"));
  // countCharacters splits the converted text into narrow and wide characters, 5 and 1 here.
  const preview::CharacterCount n = preview::countCharacters(place.text.toStdString());
  EXPECT_EQ(n.narrow, 5);
  EXPECT_EQ(n.wide, 1);
  EXPECT_TRUE(place.drawn);
}

}  // namespace
