/*
 * Tests the slide reader and renderer. SlideRecordReader turns SlideBuilder bytes into records
 * once readHeader() has succeeded. SlideView fits a slide's extents to a target rectangle, maps
 * slide points to pixels and draws lines in palette colours on a QImage. The cases cover every
 * record type and how damaged input ends in End records. They also check the fitted mapping on a
 * worked example and the drawing rules: current colour, omitted end pixel, common-endpoint and
 * offset chaining, and open polygons. drawSlide adds reading from a file and reporting an
 * unreadable one through DrawingMessages.
 */
#include "drawing/slide_view.h"

#include <gtest/gtest.h>

#include "drawing/aci_palette.h"
#include "os/scripted_prompter.h"
#include "slide_fixture.h"
#include "support/temp_dir.h"

namespace {

using dvtest::SlideBuilder;

// Black, which is also palette colour 0, so every pixel still this colour counts as undrawn.
const QRgb kBackground = qRgb(0, 0, 0);

QImage blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// Counts exact colour matches; the line tests use it to show a line covers exactly as many pixels
// as its length, not one more.
int countPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

TEST(AciPalette, StandardEntries) {
  const std::pair<int, QRgb> cases[] = {
      {0, qRgb(0, 0, 0)},         {1, qRgb(255, 0, 0)},       {2, qRgb(255, 255, 0)},    {3, qRgb(0, 255, 0)},
      {4, qRgb(0, 255, 255)},     {5, qRgb(0, 0, 255)},       {6, qRgb(255, 0, 255)},    {7, qRgb(255, 255, 255)},
      {8, qRgb(128, 128, 128)},   {9, qRgb(192, 192, 192)},   {10, qRgb(255, 0, 0)},     {11, qRgb(255, 127, 127)},
      {12, qRgb(204, 0, 0)},      {13, qRgb(204, 102, 102)},  {14, qRgb(153, 0, 0)},     {15, qRgb(153, 76, 76)},
      {16, qRgb(127, 0, 0)},      {17, qRgb(127, 63, 63)},    {18, qRgb(76, 0, 0)},      {19, qRgb(76, 38, 38)},
      {20, qRgb(255, 63, 0)},     {21, qRgb(255, 159, 127)},  {22, qRgb(204, 51, 0)},    {25, qRgb(153, 95, 76)},
      {41, qRgb(255, 223, 127)},  {43, qRgb(204, 178, 102)},  {50, qRgb(255, 255, 0)},   {130, qRgb(0, 255, 255)},
      {170, qRgb(0, 0, 255)},     {249, qRgb(76, 38, 47)},    {250, qRgb(51, 51, 51)},   {251, qRgb(91, 91, 91)},
      {252, qRgb(132, 132, 132)}, {253, qRgb(173, 173, 173)}, {254, qRgb(214, 214, 214)}, {255, qRgb(255, 255, 255)}};
  // Several indices share a colour (1 and 10 are both pure red, 7 and 255 both white), so one
  // colour check alone cannot tell such indices apart.
  for (const auto& [index, colour] : cases) EXPECT_EQ(dwg::aciColor(static_cast<std::uint8_t>(index)), colour) << index;
}

TEST(SlideRecords, EveryRecordTypeIsRead) {
  const std::string slide = SlideBuilder()
                                .vector(10, 20, 30, -40)
                                .offsetVector(-1, 2, -3, 4)
                                .commonEndpoint(5, -6)
                                .color(7)
                                .polygon({{1, 2}, {3, -4}})
                                .solid(5, 6)
                                .end()
                                .vector(1, 1, 1, 1)
                                .bytes();
  dwg::SlideRecordReader r(slide);
  ASSERT_TRUE(r.readHeader());
  dwg::SlideRecord v = r.next();
  EXPECT_EQ(v.kind, dwg::SlideRecord::Kind::Vector);
  EXPECT_EQ(v.from.x, 10);
  EXPECT_EQ(v.from.y, 20);
  EXPECT_EQ(v.to.x, 30);
  EXPECT_EQ(v.to.y, -40);
  dwg::SlideRecord o = r.next();
  EXPECT_EQ(o.kind, dwg::SlideRecord::Kind::OffsetVector);
  EXPECT_EQ(o.from.x, -1);
  EXPECT_EQ(o.from.y, 2);
  EXPECT_EQ(o.to.x, -3);
  EXPECT_EQ(o.to.y, 4);
  dwg::SlideRecord c = r.next();
  EXPECT_EQ(c.kind, dwg::SlideRecord::Kind::CommonEndpoint);
  EXPECT_EQ(c.to.x, 5);
  EXPECT_EQ(c.to.y, -6);
  dwg::SlideRecord colour = r.next();
  EXPECT_EQ(colour.kind, dwg::SlideRecord::Kind::Color);
  EXPECT_EQ(colour.color, 7);
  // The start record (2, -1) makes next() gather the two vertex records that follow into one
  // SolidFill; the closing (0, -1) comes back as a record of its own.
  dwg::SlideRecord fill = r.next();
  EXPECT_EQ(fill.kind, dwg::SlideRecord::Kind::SolidFill);
  ASSERT_EQ(fill.polygon.size(), 2u);
  EXPECT_EQ(fill.polygon[1].y, 4);  // a vertex's Y is taken as its absolute value
  dwg::SlideRecord closing = r.next();
  EXPECT_EQ(closing.kind, dwg::SlideRecord::Kind::SolidFill);
  EXPECT_TRUE(closing.polygon.empty());
  EXPECT_TRUE(r.next().polygon.empty());  // solid(5, 6): positive Y stands alone
  EXPECT_EQ(r.next().kind, dwg::SlideRecord::Kind::End);
  EXPECT_EQ(r.next().kind, dwg::SlideRecord::Kind::End);  // nothing after the end record
}

TEST(SlideRecords, DamagedSlidesEndCleanly) {
  const std::string good = SlideBuilder().vector(1, 2, 3, 4).bytes();
  const std::pair<const char*, std::string> cases[] = {
      {"ends mid-vector", good.substr(0, good.size() - 3)},
      {"ends mid-header", good.substr(0, 31) + "\x01"},
      {"reserved record", SlideBuilder().raw(std::string("\x00\x80", 2)).vector(1, 2, 3, 4).bytes()},
      {"polygon cut", SlideBuilder().solid(3, -1).solid(1, 1).bytes()},
      {"polygon with a huge count", SlideBuilder().solid(32767, -1).bytes()},
  };
  // Every damaged slide must still pass readHeader and then reach End within ten records; the
  // ASSERT_LT bound turns a reader that never ends into a failure, and the 32767 count with no
  // vertices must end where the data ends.
  for (const auto& [name, slide] : cases) {
    SCOPED_TRACE(name);
    dwg::SlideRecordReader r(slide);
    ASSERT_TRUE(r.readHeader());
    int records = 0;
    while (r.next().kind != dwg::SlideRecord::Kind::End) ASSERT_LT(++records, 10);
  }
  // 30 bytes is one short of the 31-byte header SlideBuilder writes.
  dwg::SlideRecordReader shortHeader(good.substr(0, 30));
  EXPECT_FALSE(shortHeader.readHeader());
  std::string wrong = good;
  // Index 16 is the signature's final NUL byte.
  wrong[16] = 'x';
  dwg::SlideRecordReader wrongSignature(wrong);
  EXPECT_FALSE(wrongSignature.readHeader());
}

// The start record promises three vertices but a colour record arrives after one; the polygon
// comes back empty and the colour record is never returned.
TEST(SlideRecords, PolygonBrokenByAnotherRecordIsDropped) {
  const std::string slide = SlideBuilder().solid(3, -1).solid(1, 1).color(3).vector(4, 4, 5, 5).bytes();
  dwg::SlideRecordReader r(slide);
  ASSERT_TRUE(r.readHeader());
  const dwg::SlideRecord fill = r.next();
  EXPECT_EQ(fill.kind, dwg::SlideRecord::Kind::SolidFill);
  EXPECT_TRUE(fill.polygon.empty());
  // The header that broke the polygon was consumed with it.
  EXPECT_EQ(r.next().kind, dwg::SlideRecord::Kind::Vector);
}

// The worked example: from points in (10, 10)-(200, 100) on a 150 × 150 bitmap.
TEST(SlideView, ExampleIsFittedAndCentred) {
  const std::string slide = SlideBuilder().vector(10, 10, 200, 100).vector(200, 100, 10, 10).end().bytes();
  dwg::SlideView view;
  view.setMappingMode(dwg::SlideView::kIsotropic);
  // The target height is 150 × 210 / 297 = 106 in integer arithmetic.
  view.setTarget(0, 0, 150, 150 * 210 / 297);
  ASSERT_TRUE(view.fit(slide));
  // Extents come from the two from points (10, 10) and (200, 100): 190 × 90 grows to 230 × 115
  // about the centre (112.5, 57.5); width limits the fit, so 115 units take 75 of the 106 pixel
  // rows and the rest is split above and below.
  EXPECT_DOUBLE_EQ(view.extents().minX, -15);
  EXPECT_DOUBLE_EQ(view.extents().maxX, 215);
  EXPECT_DOUBLE_EQ(view.extents().minY, -7.5);
  EXPECT_DOUBLE_EQ(view.extents().maxY, 107.5);
  ASSERT_TRUE(view.hasMapping());
  EXPECT_DOUBLE_EQ(view.scaleX(), 150.0 / 230.0);
  // Negative because slide Y grows upwards while pixel rows grow downwards.
  EXPECT_DOUBLE_EQ(view.scaleY(), -150.0 / 230.0);
  // (100, 50) lies 115 units right of minX, and 115 × 150 / 230 = 75; it lands at (75, 53), the
  // middle of the 150 × 106 target.
  EXPECT_EQ(view.toPixel({100, 50}), QPoint(75, 53));
  EXPECT_EQ(view.toPixel({0, 0}), QPoint(10, 85));
  EXPECT_EQ(view.toPixel({200, 100}), QPoint(10 + 130, 85 - 65));
}

TEST(SlideView, DegenerateExtentsDrawNothing) {
  // One vector from the origin: its to point is not part of the extents.
  const std::string slide = SlideBuilder().vector(0, 0, 100, 50).end().bytes();
  QImage image = blank(150, 150);
  dwg::drawSlideBytes(slide, image);
  // A single from point gives zero-size extents, and drawSlideBytes then leaves every pixel black.
  EXPECT_EQ(countPixels(image, kBackground), 150 * 150);
  // No records at all.
  dwg::drawSlideBytes(SlideBuilder().end().bytes(), image);
  EXPECT_EQ(countPixels(image, kBackground), 150 * 150);
}

TEST(SlideView, LinesUseTheCurrentColourAndLeaveTheirEndPixel) {
  // A horizontal line in red drawn leftwards, then one in white after colour 7.
  const std::string slide =
      SlideBuilder().vector(200, 100, 0, 100).color(7).vector(0, 0, 200, 0).end().bytes();
  dwg::SlideView view;
  view.setMappingMode(dwg::SlideView::kIsotropic);
  view.setTarget(0, 0, 297, 210);
  ASSERT_TRUE(view.fit(slide));
  QImage image = blank(297, 210);
  ASSERT_TRUE(view.draw(slide, image));
  const QPoint redFrom = view.toPixel({200, 100}), redTo = view.toPixel({0, 100});
  const QPoint whiteFrom = view.toPixel({0, 0}), whiteTo = view.toPixel({200, 0});
  // No colour record comes before the first vector, so it is drawn in red, colour 1.
  EXPECT_EQ(image.pixel(redFrom), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(redTo + QPoint(1, 0)), qRgb(255, 0, 0));
  // Lines run from their from pixel up to but not including their to pixel, in either direction;
  // the counts below confirm one pixel per step.
  EXPECT_EQ(image.pixel(redTo), kBackground);
  EXPECT_EQ(image.pixel(whiteFrom), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(whiteTo - QPoint(1, 0)), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(whiteTo), kBackground);
  EXPECT_EQ(countPixels(image, qRgb(255, 0, 0)), redFrom.x() - redTo.x());
  EXPECT_EQ(countPixels(image, qRgb(255, 255, 255)), whiteTo.x() - whiteFrom.x());
}

TEST(SlideView, CommonEndpointStartsAtTheLastFromPoint) {
  // The vector's from point (100, 0) becomes the last point; the common-endpoint vector
  // goes up from there.
  const std::string slide = SlideBuilder().vector(100, 0, 0, 0).color(3).commonEndpoint(0, 100).color(1).vector(0, 100, 1, 100).end().bytes();
  // The closing red vector only puts (0, 100) among the from points, so the extents reach y = 100.
  dwg::SlideView view;
  view.setMappingMode(dwg::SlideView::kIsotropic);
  view.setTarget(0, 0, 297, 210);
  ASSERT_TRUE(view.fit(slide));
  QImage image = blank(297, 210);
  ASSERT_TRUE(view.draw(slide, image));
  // The common-endpoint (0, 100) is added to the last point (100, 0), so the green line runs up to
  // (100, 100), again leaving its end pixel.
  const QPoint start = view.toPixel({100, 0});
  const QPoint end = view.toPixel({100, 100});
  EXPECT_EQ(image.pixel(start), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(end + QPoint(0, 1)), qRgb(0, 255, 0));
  EXPECT_EQ(countPixels(image, qRgb(0, 255, 0)), start.y() - end.y());
}

TEST(SlideView, OffsetVectorsMoveTheLastPoint) {
  // Offset vectors: from = last + (fx, fy), then the from point becomes the last point.
  const std::string slide = SlideBuilder()
                                .vector(50, 50, 0, 0)
                                .color(5)
                                .offsetVector(10, 0, 10, 20)
                                .offsetVector(10, 0, 10, 20)
                                .vector(0, 100, 1, 100)
                                .end()
                                .bytes();
  // From points here are (50, 50), then (60, 50) and (70, 50) from the two offsets, and (0, 100)
  // from the last vector.
  dwg::SlideView view;
  view.setMappingMode(dwg::SlideView::kIsotropic);
  view.setTarget(0, 0, 297, 210);
  ASSERT_TRUE(view.fit(slide));
  QImage image = blank(297, 210);
  ASSERT_TRUE(view.draw(slide, image));
  // The second offset vector starts from (60, 50) + (10, 0).
  EXPECT_EQ(image.pixel(view.toPixel({60, 50})), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(view.toPixel({70, 50})), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(view.toPixel({70, 60})), qRgb(0, 0, 255));
}

TEST(SlideView, PolygonIsDrawnOpen) {
  const std::string slide = SlideBuilder()
                                .vector(0, 0, 0, 0)
                                .vector(200, 100, 200, 100)
                                .color(2)
                                .polygon({{20, 20}, {180, 20}, {180, 80}})
                                .end()
                                .bytes();
  // The two zero-length vectors only place (0, 0) and (200, 100) among the from points, fixing the
  // extents; colour 2 is yellow.
  dwg::SlideView view;
  view.setMappingMode(dwg::SlideView::kIsotropic);
  view.setTarget(0, 0, 297, 210);
  ASSERT_TRUE(view.fit(slide));
  QImage image = blank(297, 210);
  ASSERT_TRUE(view.draw(slide, image));
  const QRgb yellow = qRgb(255, 255, 0);
  const QPoint a = view.toPixel({20, 20}), b = view.toPixel({180, 20}), c = view.toPixel({180, 80});
  EXPECT_EQ(image.pixel(a), yellow);
  EXPECT_EQ(image.pixel((a + b) / 2), yellow);
  EXPECT_EQ(image.pixel((b + c) / 2), yellow);
  // Not closed: the middle of the closing edge and the inside stay empty.
  EXPECT_EQ(image.pixel((a + c) / 2), kBackground);
  EXPECT_EQ(image.pixel(QPoint(b.x() - 10, (b.y() + c.y()) / 2)), kBackground);
}

TEST(SlideView, DrawSlideFitsTheWidthAndAnswersForMissingFiles) {
  dvtest::TempDir dir;
  os::ScriptedPrompter prompter;
  QImage image = blank(150, 150);
  // A file that does not exist makes drawSlide return false.
  EXPECT_FALSE(dwg::drawSlide(dir / "none.sld", image, dwg::DrawingMessages(prompter)));
  const auto path = dir.write("a.sld", SlideBuilder().vector(10, 10, 200, 100).vector(200, 100, 10, 10).end().bytes());
  // The 150-wide image is given a 150 × 106 target, 297:210, so rows 106 and below must stay
  // black.
  EXPECT_TRUE(dwg::drawSlide(path, image, dwg::DrawingMessages(prompter)));
  // The vectors run between the pixels of (10, 10) and (200, 100) in the 150 × 106 target.
  EXPECT_EQ(image.pixel(10 + 6, 85 - 6), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(140, 20), qRgb(255, 0, 0));
  EXPECT_EQ(countPixels(image.copy(0, 106, 150, 44), kBackground), 150 * 44);
  // A folder by the slide's name cannot be read.
  std::filesystem::create_directory(dir / "b.sld");
  // Opening a folder named like the slide fails, yet drawSlide returns true; across all three
  // calls exactly one message is recorded, the open failure.
  EXPECT_TRUE(dwg::drawSlide(dir / "b.sld", image, dwg::DrawingMessages(prompter)));
  ASSERT_EQ(prompter.records().size(), 1u);
  EXPECT_EQ(prompter.records()[0].text, "Fails to open the slide file!");
}

}  // namespace
