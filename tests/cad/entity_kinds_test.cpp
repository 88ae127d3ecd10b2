// The entity kinds real drawings hold beyond the simple ones: splines, 2D and 3D polylines,
// the plain text of multiline texts and the pattern lines of hatches. Read from DXF, written
// back, exploded and drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cad/acdb.h"
#include "cad/db/hatch_pattern.h"
#include "cad/db/mtext_format.h"
#include "cad/db/object_slot.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/dxf_writer.h"
#include "cad/view/drawing_strokes.h"

namespace {

// Tolerance for coordinates and elevations that pass through floating-point arithmetic.
constexpr double kEps = 1e-9;

// DXF text of one entity section around the given records.
std::string dxfWith(const std::string& entities) {
  // There is no header or tables section, so the reader is given just the entities.
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

// The model-space entities of a drawing read from DXF text, in file order.
std::vector<AcDbObjectId> readEntities(AcDbDatabase& db, const std::string& text) {
  // A failed read is recorded but not fatal. Whatever model space then holds is returned, and
  // callers check the size before using the ids.
  cadhost::DxfReadReport r = cadhost::readDxf(text, db);
  EXPECT_TRUE(r.ok) << r.error;
  // When peek gives null the result is an empty list, so the callers' size asserts fail instead of
  // dereferencing null.
  auto* ms = cadhost::peek<AcDbBlockTableRecord>(db.modelSpaceId());
  return ms ? ms->entityIds() : std::vector<AcDbObjectId>{};
}

std::vector<std::unique_ptr<AcDbEntity>> exploded(const AcDbEntity& e) {
  std::vector<std::unique_ptr<AcDbEntity>> out;
  // A failed explode is recorded, and whatever pieces were produced are still returned, possibly
  // none.
  EXPECT_EQ(e.explode(out), Acad::eOk);
  return out;
}

// A quarter of the unit circle as a rational quadratic spline.
std::unique_ptr<AcDbSpline> quarterCircle() {
  // Degree 2, three control points and six clamped knots (3 + 2 + 1) make a single rational
  // Bezier. The middle weight √0.5 = cos 45° is the one that turns a quadratic conic into an exact
  // 90° circular arc.
  auto s = std::make_unique<AcDbSpline>();
  EXPECT_EQ(s->setNurbsData(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1}),
            Acad::eOk);
  return s;
}

TEST(EntityKinds, SplineEvaluatesByDeBoorWithItsWeights) {
  // An empty knot list is accepted, and the checks below show the curve then starts and ends at
  // its first and last points.
  AcDbSpline bezier;
  ASSERT_EQ(bezier.setNurbsData(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}), Acad::eOk);
  EXPECT_TRUE(bezier.evaluate(0).isEqualTo({0, 0, 0}));
  // At t = 0.5 the Bezier gives 0.25·(0,0) + 0.5·(1,2) + 0.25·(2,0) = (1,1).
  EXPECT_TRUE(bezier.evaluate(0.5).isEqualTo({1, 1, 0}));
  EXPECT_TRUE(bezier.evaluate(1).isEqualTo({2, 0, 0}));
  // Weights make it a true circle: every sampled point lies at radius 1.
  auto arc = quarterCircle();
  const auto pts = arc->samplePoints();
  ASSERT_GT(pts.size(), 4u);
  for (const auto& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
  EXPECT_TRUE(pts.front().isEqualTo({1, 0, 0}));
  EXPECT_TRUE(pts.back().isEqualTo({0, 1, 0}));
  // Knots that do not fit the points, decreasing knots and non-positive weights are refused.
  AcDbSpline bad;
  // Three points of degree 2 need 3 + 2 + 1 = 6 knots, so four are refused.
  EXPECT_EQ(bad.setNurbsData(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 0, 1, 1}), Acad::eInvalidInput);
  // There are six knots here, but they go from 1 back to 0, which decreases.
  EXPECT_EQ(bad.setNurbsData(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 0, 1, 0, 1, 1}), Acad::eInvalidInput);
  // A weight of 0 is refused.
  EXPECT_EQ(bad.setNurbsData(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, {1, 0, 1}), Acad::eInvalidInput);
  EXPECT_EQ(bad.setNurbsData(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}), Acad::eInvalidInput) << "too few points";
}

TEST(EntityKinds, SplineExplodesIntoItsSampledPolyline) {
  auto arc = quarterCircle();
  arc->setColorIndex(3);
  auto pieces = exploded(*arc);
  ASSERT_EQ(pieces.size(), 1u);
  auto* p = AcDbPolyline::cast(pieces[0].get());
  ASSERT_NE(p, nullptr) << "a flat spline gives a lightweight polyline";
  // There is one vertex per sample point, and the spline's colour carries over.
  EXPECT_EQ(p->numVerts(), arc->samplePoints().size());
  EXPECT_EQ(p->colorIndex(), 3);
  // Out of the plane, a 3D polyline.
  AcDbSpline lifted;
  // A degree-1 spline whose z goes from 0 to 1 is not flat, so it explodes into a 3D polyline
  // instead.
  ASSERT_EQ(lifted.setNurbsData(1, {{0, 0, 0}, {1, 0, 1}}, {}), Acad::eOk);
  auto more = exploded(lifted);
  ASSERT_EQ(more.size(), 1u);
  EXPECT_NE(AcDb3dPolyline::cast(more[0].get()), nullptr);
}

TEST(EntityKinds, SplineReadsFromDxfAndWritesBackTheSame) {
  // The first record's flags 70 = 12 mark it rational and planar. Groups 71 to 73 give degree 2,
  // six knots and three control points, the same quarter circle as quarterCircle builds.
  const std::string spline =
      "  0\nSPLINE\n  8\n0\n 70\n12\n 71\n2\n 72\n6\n 73\n3\n 74\n0\n"
      " 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n 41\n1\n 41\n0.7071067811865476\n 41\n1\n"
      " 10\n1\n 20\n0\n 30\n0\n 10\n1\n 20\n1\n 30\n0\n 10\n0\n 20\n1\n 30\n0\n"
      // Knots that do not fit its points: the curve keeps its points on clamped knots.
      "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n2\n 40\n0\n 40\n1\n"
      " 10\n0\n 20\n0\n 10\n1\n 20\n1\n 10\n2\n 20\n0\n 10\n3\n 20\n1\n"
      // Fit points only.
      "  0\nSPLINE\n  8\n0\n 71\n3\n 74\n3\n 11\n0\n 21\n0\n 11\n5\n 21\n5\n 11\n10\n 21\n0\n";
  AcDbDatabase db(false);
  auto ids = readEntities(db, dxfWith(spline));
  ASSERT_EQ(ids.size(), 3u);
  auto* circle = cadhost::peek<AcDbSpline>(ids[0]);
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->isRational());
  for (const auto& p : circle->samplePoints()) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
  auto* refitted = cadhost::peek<AcDbSpline>(ids[1]);
  ASSERT_NE(refitted, nullptr);
  // The second record is degree 3 with four points, which needs 4 + 3 + 1 = 8 knots. The two knots
  // given are replaced by eight clamped ones, so the curve ends on its last point (3,1).
  EXPECT_EQ(refitted->knots().size(), 8u);
  EXPECT_TRUE(refitted->samplePoints().back().isEqualTo({3, 1, 0}));
  auto* fitted = cadhost::peek<AcDbSpline>(ids[2]);
  ASSERT_NE(fitted, nullptr);
  // The third record has only fit points (group 74 = 3), and some sample must land exactly on the
  // fit point (5,5).
  const auto through = fitted->samplePoints();
  EXPECT_NE(std::find_if(through.begin(), through.end(), [](auto& p) { return p.isEqualTo({5, 5, 0}); }),
            through.end())
      << "the curve passes through its fit points";

  AcDbDatabase back(false);
  // The drawing is written and read again, and the sample points are compared pairwise. The
  // written form must give the same curve, including the rebuilt knots and the fitted curve.
  auto again = readEntities(back, cadhost::writeDxf(db));
  ASSERT_EQ(again.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto* a = cadhost::peek<AcDbSpline>(ids[i]);
    auto* b = cadhost::peek<AcDbSpline>(again[i]);
    ASSERT_NE(b, nullptr);
    const auto pa = a->samplePoints(), pb = b->samplePoints();
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t k = 0; k < pa.size(); ++k) EXPECT_TRUE(pa[k].isEqualTo(pb[k]));
  }
}

TEST(EntityKinds, OldPolylinesReadAsTheirKindsAndConvert) {
  // In the polyline flags, 9 is 3D (8) and closed (1), 2 is curve-fit and 0 is plain. Vertices
  // flagged 32 are 3D vertices.
  const std::string text =
      // A closed 3D polyline.
      "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n9\n 10\n0\n 20\n0\n 30\n0\n"
      "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 30\n1\n 70\n32\n"
      "  0\nVERTEX\n  8\n0\n 10\n4\n 20\n0\n 30\n2\n 70\n32\n"
      "  0\nVERTEX\n  8\n0\n 10\n4\n 20\n3\n 30\n3\n 70\n32\n"
      "  0\nSEQEND\n  8\n0\n"
      // A curve-fit 2D polyline: the frame vertex (16) is not drawn.
      "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n2\n 10\n0\n 20\n0\n 30\n5\n"
      "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 42\n1\n 40\n1\n 41\n2\n 70\n8\n"
      "  0\nVERTEX\n  8\n0\n 10\n9\n 20\n9\n 70\n16\n"
      "  0\nVERTEX\n  8\n0\n 10\n2\n 20\n0\n 70\n8\n"
      "  0\nSEQEND\n  8\n0\n"
      // A plain 2D polyline is the lightweight polyline it equals.
      "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
      "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n  0\nVERTEX\n  8\n0\n 10\n1\n 20\n1\n"
      "  0\nSEQEND\n  8\n0\n";
  AcDbDatabase db(false);
  auto ids = readEntities(db, dxfWith(text));
  ASSERT_EQ(ids.size(), 3u);
  auto* p3 = cadhost::peek<AcDb3dPolyline>(ids[0]);
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(p3->numVerts(), 3u);
  EXPECT_TRUE(p3->isClosed());
  AcGePoint3d top;
  ASSERT_EQ(p3->getPointAt(2, top), Acad::eOk);
  // The third vertex keeps its own z of 3 inside the 3D polyline.
  EXPECT_TRUE(top.isEqualTo({4, 3, 3}));
  EXPECT_EQ(exploded(*p3).size(), 3u) << "closed: the last vertex joins the first";

  auto* p2 = cadhost::peek<AcDb2dPolyline>(ids[1]);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p2->polyType(), AcDb2dPolyline::k2dFitCurvePoly);
  // The frame vertex flagged 16 is not counted, so two of the three VERTEX records remain.
  ASSERT_EQ(p2->numVerts(), 2u);
  // The elevation comes from the POLYLINE record's own z of 5.
  EXPECT_NEAR(p2->elevation(), 5, kEps);
  AcDbPolyline lw;
  // Converting keeps the first vertex's bulge of 1 (group 42), its widths 1 and 2 (groups 40 and
  // 41), and the elevation.
  ASSERT_EQ(lw.convertFrom(*p2), Acad::eOk);
  double bulge = 0, sw = 0, ew = 0;
  lw.getBulgeAt(0, bulge);
  lw.getWidthsAt(0, sw, ew);
  EXPECT_EQ(bulge, 1);
  EXPECT_EQ(sw, 1);
  EXPECT_EQ(ew, 2);
  EXPECT_NEAR(lw.elevation(), 5, kEps);
  // Two open vertices make one segment, and with a bulge of 1 that segment explodes into a single
  // arc.
  auto arcs = exploded(*p2);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NE(AcDbArc::cast(arcs[0].get()), nullptr) << "a bulge of 1 is a half circle";

  EXPECT_NE(cadhost::peek<AcDbPolyline>(ids[2]), nullptr);
  // A 3D polyline converts by being flattened, and since its first vertex has z = 1 the flat
  // result sits at elevation 1.
  AcDbPolyline from3d;
  ASSERT_EQ(from3d.convertFrom(*p3), Acad::eOk);
  EXPECT_EQ(from3d.numVerts(), 3u);
  EXPECT_NEAR(from3d.elevation(), 1, kEps) << "laid flat at its first vertex";
  // A line is not one of the polyline kinds, so conversion refuses it.
  EXPECT_EQ(lw.convertFrom(AcDbLine()), Acad::eNotApplicable);

  // Written and read again, the kinds and vertices stay.
  AcDbDatabase back(false);
  // Only kinds and vertex counts are compared here. The 2D polyline must come back with two
  // vertices, not three.
  auto again = readEntities(back, cadhost::writeDxf(db));
  ASSERT_EQ(again.size(), 3u);
  ASSERT_NE(cadhost::peek<AcDb3dPolyline>(again[0]), nullptr);
  EXPECT_EQ(cadhost::peek<AcDb3dPolyline>(again[0])->numVerts(), 3u);
  ASSERT_NE(cadhost::peek<AcDb2dPolyline>(again[1]), nullptr);
  EXPECT_EQ(cadhost::peek<AcDb2dPolyline>(again[1])->numVerts(), 2u);
}

TEST(EntityKinds, MultilineTextLosesItsFormattingCodes) {
  // Each case strips formatting codes. \P breaks a line, and \S1^2; stacks 1 over 2 and becomes
  // 1/2 right after the preceding 1. \~ becomes a space, while an escaped backslash and escaped
  // braces stay as literal characters. %%c is left untouched, and an empty paragraph stays as an
  // empty line.
  const struct {
    const char* contents;
    std::vector<std::string> lines;
  } cases[] = {
      {"{\\fArial|b1|i0;Hello}\\PWorld", {"Hello", "World"}},
      {"\\A1;\\H2.5x;Big \\C1;red", {"Big red"}},
      {"\\LUnder\\l and \\Oover\\o", {"Under and over"}},
      {"1\\S1^2; in", {"11/2 in"}},
      {"50\\~mm", {"50 mm"}},
      {"a\\\\b \\{c\\}", {"a\\b {c}"}},
      {"%%c50", {"%%c50"}},
      {"one\\P\\Pthree", {"one", "", "three"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cadhost::mtextPlainLines(c.contents), c.lines) << c.contents;

  // With location (10,20) and height 2, the first line's text sits at y = 20 − 2 = 18.
  AcDbMText m;
  m.setLocation({10, 20, 0});
  m.setTextHeight(2);
  m.setContents("{\\fArial;First}\\P\\PThird");
  auto texts = exploded(m);
  ASSERT_EQ(texts.size(), 2u) << "an empty line gives no text";
  auto* first = AcDbText::cast(texts[0].get());
  auto* third = AcDbText::cast(texts[1].get());
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->textString(), "First");
  EXPECT_TRUE(first->position().isEqualTo({10, 18, 0})) << "the first line's top at the location";
  // The empty middle line yields no text but still takes its place. So the third line sits two
  // line steps of height × kLineSpacing below the first.
  EXPECT_NEAR(third->position().y, 18 - 2 * 2 * AcDbMText::kLineSpacing, kEps);
}

TEST(EntityKinds, EveryDimensionKindReadsAndShowsItsBlockOrItsOwnGeometry) {
  // One of each kind: aligned, two-line angular, diametric, radial, three-point angular,
  // ordinate (X); the first shows the block the file gives it.
  const std::string dims =
      "  0\nDIMENSION\n  8\n0\n  2\n*D1\n 70\n33\n 10\n0\n 20\n5\n 13\n0\n 23\n0\n 14\n10\n 24\n0\n"
      "  0\nDIMENSION\n  8\n0\n 70\n2\n 13\n0\n 23\n0\n 14\n10\n 24\n0\n 15\n0\n 25\n0\n"
      " 10\n0\n 20\n10\n 16\n5\n 26\n5\n"
      "  0\nDIMENSION\n  8\n0\n 70\n3\n 15\n10\n 25\n0\n 10\n-10\n 20\n0\n"
      "  0\nDIMENSION\n  8\n0\n 70\n4\n 10\n0\n 20\n0\n 15\n0\n 25\n10\n"
      "  0\nDIMENSION\n  8\n0\n 70\n5\n 15\n0\n 25\n0\n 13\n10\n 23\n0\n 14\n0\n 24\n10\n 10\n4\n 20\n4\n"
      "  0\nDIMENSION\n  8\n0\n 70\n70\n 10\n0\n 20\n0\n 13\n7\n 23\n3\n 14\n7\n 24\n9\n";
  // Block *D1 holds a single LINE. The aligned dimension names this block in group 2 and shows it
  // instead of its own geometry.
  const std::string block =
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n*D1\n 70\n1\n 10\n0\n 20\n0\n"
      "  0\nLINE\n  8\n0\n 10\n0\n 20\n5\n 11\n10\n 21\n5\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n";
  // Group 70 holds the kind in its low bits. 33 is aligned (1) plus flag 32 for a block used only
  // by this dimension. Then come 2 for two-line angular, 3 for diametric, 4 for radial and 5 for
  // three-point angular. 70 is ordinate (6) plus 64 for the X axis.
  AcDbDatabase db(false);
  auto ids = readEntities(db, block + dxfWith(dims));
  ASSERT_EQ(ids.size(), 6u);
  auto* aligned = cadhost::peek<AcDbAlignedDimension>(ids[0]);
  ASSERT_NE(aligned, nullptr);
  auto pieces = exploded(*aligned);
  ASSERT_EQ(pieces.size(), 1u) << "the file's block, not generated geometry";
  EXPECT_NE(AcDbLine::cast(pieces[0].get()), nullptr);

  auto* twoLine = cadhost::peek<AcDb2LineAngularDimension>(ids[1]);
  ASSERT_NE(twoLine, nullptr);
  // Line (0,0)–(10,0) and line (0,0)–(0,10) meet at a right angle, which measures π/2.
  EXPECT_NEAR(twoLine->measurement(), kAcGePi / 2, 1e-12);
  auto* diameter = cadhost::peek<AcDbDiametricDimension>(ids[2]);
  ASSERT_NE(diameter, nullptr);
  // Points (10,0) and (−10,0) lie on opposite sides of the circle, giving a diameter of 20.
  EXPECT_NEAR(diameter->measurement(), 20, 1e-12);
  auto* radius = cadhost::peek<AcDbRadialDimension>(ids[3]);
  ASSERT_NE(radius, nullptr);
  // From centre (0,0) to point (0,10) gives a radius of 10.
  EXPECT_NEAR(radius->measurement(), 10, 1e-12);
  auto* threePoint = cadhost::peek<AcDb3PointAngularDimension>(ids[4]);
  ASSERT_NE(threePoint, nullptr);
  // Vertex (0,0) with lines to (10,0) and (0,10) measures π/2.
  EXPECT_NEAR(threePoint->measurement(), kAcGePi / 2, 1e-12);
  auto* ordinate = cadhost::peek<AcDbOrdinateDimension>(ids[5]);
  ASSERT_NE(ordinate, nullptr);
  EXPECT_TRUE(ordinate->isUsingXAxis());
  // The X-axis ordinate measures the feature point (7,3) from the origin (0,0) along X, which
  // gives 7.
  EXPECT_NEAR(ordinate->measurement(), 7, 1e-12);

  // Without a block each shows generated geometry: its lines or arc and its measurement.
  const struct {
    AcDbObjectId id;
    const char* text;
    bool arc;
  } generated[] = {{ids[1], "90%%d", true}, {ids[2], "20.00", false}, {ids[3], "10.00", false},
                   {ids[4], "90%%d", true}, {ids[5], "7.00", false}};
  // The angular kinds must show an arc and the others none. The text is matched only on its
  // leading part, so 90%%d must start the angle text and 20.00 the diameter text, with two
  // decimals.
  for (const auto& g : generated) {
    auto* d = cadhost::peek<AcDbDimension>(g.id);
    auto parts = exploded(*d);
    bool arc = false;
    std::string text;
    for (const auto& p : parts) {
      arc = arc || AcDbArc::cast(p.get()) != nullptr;
      if (auto* t = AcDbText::cast(p.get())) text = t->textString();
    }
    EXPECT_EQ(arc, g.arc) << g.text;
    EXPECT_EQ(text.substr(0, std::string(g.text).size()), g.text);
  }
  // The arc of the two-line angle runs through its arc point's side: the quarter between the lines.
  for (const auto& p : exploded(*twoLine))
    if (auto* a = AcDbArc::cast(p.get())) {
      // The arc point (5,5) lies between +X and +Y, so the arc runs from 0 to π/2 rather than
      // around the other three quarters.
      EXPECT_NEAR(a->startAngle(), 0, 1e-12);
      EXPECT_NEAR(a->endAngle(), kAcGePi / 2, 1e-12);
    }

  // Written and read again, every kind stays what it was.
  AcDbDatabase back(false);
  // The round trip compares class names only, plus the ordinate's measurement of 7.
  auto again = readEntities(back, cadhost::writeDxf(db));
  ASSERT_EQ(again.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_STREQ(cadhost::peek<AcDbEntity>(again[i])->isA(), cadhost::peek<AcDbEntity>(ids[i])->isA());
  EXPECT_NEAR(cadhost::peek<AcDbOrdinateDimension>(again[5])->measurement(), 7, 1e-12);
}

TEST(EntityKinds, LeadersAndMultilinesReadAndExplodeIntoTheirLines) {
  // In the LEADER, 71 = 1 asks for an arrowhead and 76 = 3 gives three vertices. The MLINE has
  // scale 4, three vertices and two elements. Each of its vertices gives a position (11), a
  // direction (12) and a miter direction (13), then for each element a count (74) of distances
  // (41) along the miter.
  const std::string text =
      "  0\nLEADER\n  8\n0\n 71\n1\n 76\n3\n 10\n0\n 20\n0\n 10\n10\n 20\n10\n 10\n20\n 20\n10\n"
      // The standard style: two elements half the scale (4) to either side of the path.
      "  0\nMLINE\n  8\n0\n  2\nSTANDARD\n 40\n4\n 70\n0\n 71\n0\n 72\n3\n 73\n2\n 10\n0\n 20\n0\n"
      " 11\n0\n 21\n0\n 12\n1\n 22\n0\n 13\n0\n 23\n1\n 74\n2\n 41\n2\n 41\n0\n 75\n0\n 74\n2\n 41\n-2\n 41\n0\n 75\n0\n"
      " 11\n10\n 21\n0\n 12\n0\n 22\n1\n 13\n-0.7071067811865476\n 23\n0.7071067811865476\n"
      " 74\n1\n 41\n2.8284271247461903\n 75\n0\n 74\n1\n 41\n-2.8284271247461903\n 75\n0\n"
      " 11\n10\n 21\n10\n 12\n0\n 22\n1\n 13\n-1\n 23\n0\n 74\n1\n 41\n2\n 75\n0\n 74\n1\n 41\n-2\n 75\n0\n";
  AcDbDatabase db(false);
  auto ids = readEntities(db, dxfWith(text));
  ASSERT_EQ(ids.size(), 2u);
  auto* leader = cadhost::peek<AcDbLeader>(ids[0]);
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->numVertices(), 3);
  auto parts = exploded(*leader);
  // The arrowhead comes last, as a solid whose first point is the tip.
  ASSERT_EQ(parts.size(), 3u) << "two lines and the arrowhead";
  EXPECT_NE(AcDbSolid::cast(parts[2].get()), nullptr);
  AcGePoint3d tip;
  static_cast<AcDbSolid*>(parts[2].get())->getPointAt(0, tip);
  EXPECT_TRUE(tip.isEqualTo({0, 0, 0})) << "the arrow points at the first vertex";

  auto* mline = cadhost::peek<AcDbMline>(ids[1]);
  ASSERT_NE(mline, nullptr);
  ASSERT_EQ(mline->numVertices(), 3);
  auto lines = exploded(*mline);
  ASSERT_EQ(lines.size(), 4u) << "two elements of two segments";
  auto* first = AcDbLine::cast(lines[0].get());
  ASSERT_NE(first, nullptr);
  // At the first vertex, the first element's distance of 2 along miter (0,1) gives (0,2). At
  // (10,0), its distance 2√2 ≈ 2.828 along miter (−√0.5, √0.5) gives (8,2).
  EXPECT_TRUE(first->startPoint().isEqualTo({0, 2, 0}));
  EXPECT_TRUE(first->endPoint().isEqualTo({8, 2, 0}, 1e-9));

  // Written and read back, both keep their shape.
  AcDbDatabase back(false);
  auto again = readEntities(back, cadhost::writeDxf(db));
  ASSERT_EQ(again.size(), 2u);
  ASSERT_NE(cadhost::peek<AcDbLeader>(again[0]), nullptr);
  auto* mlineBack = cadhost::peek<AcDbMline>(again[1]);
  ASSERT_NE(mlineBack, nullptr);
  auto linesBack = exploded(*mlineBack);
  // Each exploded line must end where it did before the drawing was written.
  ASSERT_EQ(linesBack.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(AcDbLine::cast(linesBack[i].get())->endPoint().isEqualTo(AcDbLine::cast(lines[i].get())->endPoint()));

  // A multiline built in the standard style keeps its lines the scale apart at a corner.
  AcDbMline built;
  // Scale 2 puts the standard style's two elements 1 to either side of the path. At the corner
  // (10,0), the offset lines y = 1 and x = 9 meet, so the first line ends at (9,1).
  built.setScale(2);
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0)})
    ASSERT_EQ(built.appendStandardVertex(p), Acad::eOk);
  auto corner = exploded(built);
  ASSERT_EQ(corner.size(), 4u);
  EXPECT_TRUE(AcDbLine::cast(corner[0].get())->endPoint().isEqualTo({9, 1, 0}, 1e-9));
}

// A block that draws itself through a chain of blocks would be measured and drawn forever:
// the host refuses the entity that closes the chain.
TEST(EntityKinds, BlocksThatWouldDrawThemselvesAreRefused) {
  AcDbDatabase db;
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId a, b;
  // Once added, the record is released from the unique_ptr and closed, because the table now holds
  // it.
  for (auto [name, id] : {std::pair{"A", &a}, std::pair{"B", &b}}) {
    auto rec = std::make_unique<AcDbBlockTableRecord>();
    rec->setName(name);
    ASSERT_EQ(table->add(*id, rec.get()), Acad::eOk);
    rec.release()->close();
  }
  table->close();
  // On eOk the entity is released and closed. On a refusal the unique_ptr still owns it and frees
  // it when the lambda returns.
  auto append = [&](AcDbObjectId block, std::unique_ptr<AcDbEntity> e) {
    AcDbBlockTableRecord* rec = nullptr;
    EXPECT_EQ(acdbOpenObject(rec, block, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    const Acad::ErrorStatus es = rec->appendAcDbEntity(id, e.get());
    if (es == Acad::eOk) e.release()->close();
    rec->close();
    return es;
  };
  // A referencing B is accepted, but B referencing A would close the loop A → B → A.
  EXPECT_EQ(append(a, std::make_unique<AcDbBlockReference>(AcGePoint3d(), b)), Acad::eOk);
  EXPECT_EQ(append(b, std::make_unique<AcDbBlockReference>(AcGePoint3d(), a)), Acad::eSelfReference);
  auto dim = std::make_unique<AcDbRadialDimension>(AcGePoint3d(), AcGePoint3d(1, 0, 0));
  // A dimension shown by a block depends on that block just as a reference does, so the cycle
  // check covers dimension blocks too.
  dim->setDimBlockId(b);
  EXPECT_EQ(append(b, std::move(dim)), Acad::eSelfReference) << "a dimension shown by its own block";
  auto viaA = std::make_unique<AcDbRadialDimension>(AcGePoint3d(), AcGePoint3d(1, 0, 0));
  viaA->setDimBlockId(a);
  EXPECT_EQ(append(b, std::move(viaA)), Acad::eSelfReference) << "through A's reference to B";
}

// The pieces' midpoints, for checks on where the lines lie.
std::vector<AcGePoint2d> midpoints(const std::vector<cadhost::HatchPiece>& pieces) {
  // Midpoints let the test tell whether a piece lies in the hole even when both of its ends sit on
  // the hole's edge.
  std::vector<AcGePoint2d> out;
  for (const auto& [a, b] : pieces) out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
  return out;
}

TEST(EntityKinds, HatchPatternLinesStayInsideTheBoundaryEvenOdd) {
  const cadhost::HatchRing outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const cadhost::HatchRing hole{{3, 3}, {7, 3}, {7, 7}, {3, 7}};
  const auto& ansi31 = cadhost::standardHatchPattern("ansi31");
  ASSERT_EQ(ansi31.families.size(), 1u);
  // The third argument is the scale, as the 1e-6 case below shows, and the last is the cap on the
  // number of pieces. The square and the hole are passed as separate rings.
  const auto pieces = cadhost::hatchPatternPieces(ansi31, 0, 8, {outer, hole}, 10'000);
  ASSERT_FALSE(pieces.empty());
  for (const auto& [a, b] : pieces) {
    for (const AcGePoint2d& p : {a, b}) {
      EXPECT_GE(p.x, -kEps);
      EXPECT_LE(p.x, 10 + kEps);
      EXPECT_GE(p.y, -kEps);
      EXPECT_LE(p.y, 10 + kEps);
    }
    EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x), kAcGePi / 4, 1e-9);
  }
  // Even-odd filling means no midpoint may lie strictly inside the hole, since a line crossing it
  // is cut where it enters and where it leaves.
  for (const auto& m : midpoints(pieces)) EXPECT_FALSE(m.x > 3 + kEps && m.x < 7 - kEps && m.y > 3 + kEps && m.y < 7 - kEps);
  // Lines 1 apart across 45°: about 14 of them over the square, cut in two where they meet the hole.
  EXPECT_GE(pieces.size(), 14u);
  EXPECT_LE(pieces.size(), 24u);

  // An unknown name is drawn as ANSI31; a dashed pattern has no piece longer than its dash.
  EXPECT_EQ(&cadhost::standardHatchPattern("NO-SUCH-PATTERN"), &ansi31);
  // Each DASH piece is checked against the dash bound at the same scale 8 and over the plain
  // square.
  for (const auto& [a, b] : cadhost::hatchPatternPieces(cadhost::standardHatchPattern("DASH"), 0, 8, {outer}, 10'000))
    EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 1 + kEps);
  // A scale that would make too many lines is thinned to the bound.
  EXPECT_LE(cadhost::hatchPatternPieces(ansi31, 0, 1e-6, {outer}, 500).size(), 500u);
  // Every standard name is there with its lines.
  for (const char* name : {"ANSI31", "ANSI32", "ANSI33", "ANSI34", "ANSI35", "ANSI36", "ANSI37", "ANSI38", "BRICK",
                           "GRASS", "DOTS", "NET", "NET3", "HONEY", "EARTH", "CROSS", "SQUARE"})
    EXPECT_EQ(cadhost::standardHatchPattern(name).name, name);
}

TEST(EntityKinds, PatternedHatchExplodesAndTheViewDrawsTheNewKinds) {
  AcDbDatabase db;
  auto hatch = std::make_unique<AcDbHatch>();
  hatch->setPattern(AcDbHatch::kPreDefined, "NET");
  hatch->setPatternScale(8);
  hatch->setColorIndex(5);
  ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}), Acad::eOk);
  auto lines = exploded(*hatch);
  // Each exploded piece is a plain line that keeps the hatch's colour 5.
  ASSERT_GE(lines.size(), 18u) << "two families of about ten lines";
  for (const auto& l : lines) {
    ASSERT_NE(AcDbLine::cast(l.get()), nullptr);
    EXPECT_EQ(l->colorIndex(), 5);
  }
  AcDbHatch solid;
  std::vector<std::unique_ptr<AcDbEntity>> none;
  // A default hatch, given no pattern, refuses to explode and returns eNotApplicable.
  EXPECT_EQ(solid.explode(none), Acad::eNotApplicable);

  // The view draws a spline and a 3D polyline, which it has no shape of its own for.
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId splineId, polyId;
  auto spline = quarterCircle();
  ASSERT_EQ(ms->appendAcDbEntity(splineId, spline.get()), Acad::eOk);
  // After appending, the unique_ptr gives the entity up and it is closed, because model space now
  // holds it.
  spline.release()->close();
  auto poly = std::make_unique<AcDb3dPolyline>(std::vector<AcGePoint3d>{{0, 0, 0}, {5, 5, 5}}, false);
  ASSERT_EQ(ms->appendAcDbEntity(polyId, poly.get()), Acad::eOk);
  poly.release()->close();
  ms->close();
  // Strokes carry their entity id, so the spline's sample points and the polyline's strokes can be
  // counted apart.
  const auto strokes = cadhost::drawingStrokes(db);
  std::size_t splinePoints = 0, polyStrokes = 0;
  for (const auto& s : strokes) {
    if (s.entity == splineId) splinePoints += s.points.size();
    if (s.entity == polyId) ++polyStrokes;
  }
  // The spline contributes more than four points in all, and the two-point 3D polyline gives
  // exactly one stroke.
  EXPECT_GT(splinePoints, 4u);
  EXPECT_EQ(polyStrokes, 1u);
}

}  // namespace
