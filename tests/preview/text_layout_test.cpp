// Texts of previews: control codes, character counts, placement by alignment, and the face
// they are drawn in.

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "preview/preview_fixture.h"
#include "preview/preview_text_font.h"
#include "preview/text_layout.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(TextLayout, ControlCodesAreReplacedInTableOrder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%%c50%%p0.1", "50\u00B10.1"},
      {"%%C50%%P0.1", "50\u00B10.1"},
      {"%%150-%%159", "\u2160-\u2169"},
      {"%%135%%136%%137%%138", "LHCI"},
      {"45%%d", "45o"},
      {"%%146%%147", "\u2264\u2265"},
      {"%%130%%134", "\u0424\u0424"},
      {"a%%200b%%205c", "abc"},
      {"100%", "100%"},
      {"%%%%cc", "%%c"},
      {"\u4E2D%%p", "\u4E2D\u00B1"},
  };
  for (const Case& c : cases) EXPECT_EQ(preview::replaceControlCodes(c.in), c.out) << c.in;
}

TEST(TextLayout, AlignmentPlacesTheTextAgainstItsPosition) {
  const preview::PreviewFit fit = preview::PreviewFit::fit(0, 0, 100, 100, 110, 110);  // 1 pixel per unit
  ASSERT_DOUBLE_EQ(fit.scale(), 1.0);
  struct Case {
    int horizontal, vertical;
    double rotation;
    // Where the text's top-left corner lands, as drawing offsets from the position, in
    // units of the text width (w) and height (h).
    double wx, hy;
    const char* what;
  } cases[] = {
      {0, 0, 0, 0, 1, "left: one height above"},
      {1, 0, 0, -0.5, 1, "centred"},
      {2, 0, 0, -1, 1, "right"},
      {3, 0, 0, 0, 1, "aligned starts at its position"},
      {0, 2, 0, 0, 0.5, "vertical middle"},
      {0, 3, 0, 0, 0, "top"},
      {4, 0, 0, -0.5, 0.5, "middle"},
  };
  for (const Case& c : cases) {
    preview::TextPrimitive t;
    t.position = {50, 50, 0};
    t.text = "ABCD";
    t.height = 10;
    t.widthFactor = 1;
    t.horizontalMode = c.horizontal;
    t.verticalMode = c.vertical;
    const preview::TextPlacement p = preview::placeText(t, fit);
    ASSERT_TRUE(p.drawn) << c.what;
    EXPECT_EQ(p.cellHeight, 15);
    EXPECT_EQ(p.averageWidth, 10);
    const double w = 40;  // 4 characters of 10 pixels
    EXPECT_EQ(p.topLeft, fit.map(50 + c.wx * w, 50 + c.hy * 10)) << c.what;
  }
  // Rotated a quarter turn, a right-aligned text ends at its position along its direction.
  preview::TextPrimitive t;
  t.position = {50, 50, 0};
  t.text = "ABCD";
  t.height = 10;
  t.rotation = kPi / 2;
  t.horizontalMode = 2;
  const preview::TextPlacement p = preview::placeText(t, fit);
  EXPECT_EQ(p.angle, 90);
  EXPECT_EQ(p.topLeft, fit.map(40, 10));
}

TEST(TextLayout, PreviewFaceIsMonospacedWithChineseGlyphs) {
  dvtest::GuiAppEnvironment::ensure();
  ASSERT_TRUE(preview::previewTextFontAvailable());
  double ascent = 0;
  const QFont font = preview::previewTextFont(30, 10, ascent);
  const QFontMetrics m(font);
  EXPECT_TRUE(m.inFontUcs4(0x4E2D)) << QFontInfo(font).family().toStdString();
  EXPECT_EQ(m.horizontalAdvance(QLatin1Char('i')), m.horizontalAdvance(QLatin1Char('W')));
  EXPECT_NEAR(m.horizontalAdvance(QLatin1Char('W')), 10, 1);
  EXPECT_NEAR(m.height(), 30, 1);
  EXPECT_GT(ascent, 15);
}

}  // namespace
