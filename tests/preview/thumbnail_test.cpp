/*
 * Checks the thumbnail builders against exact pixels. composeThumbnail scales a preview into a box
 * of the style's width and height and fills the rest with the style colour, which is read as BGR.
 * It also draws a one-pixel blue frame on the outer edge. The expected pixels show
 * nearest-neighbour sampling, and show paper and lines changing colour so the lines stay visible
 * on the chosen background. placeholderThumbnail draws a label in red, and makeItemThumbnail picks
 * a source by file, returning a null image when no source yields a picture.
 */
#include "preview/thumbnail.h"

#include <gtest/gtest.h>

#include <QDir>

#include "preview/preview_fixture.h"
#include "support/temp_dir.h"

namespace {

using preview::ThumbnailStyle;

// QRgb values are 0xAARRGGBB, so kBlue is opaque pure blue, the frame colour these tests expect.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlue = 0xFF0000FFu;

// True only when every pixel of the top and bottom rows and of the left and right columns is
// kBlue; the first other pixel returns false.
bool framed(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, 0) != kBlue || image.pixel(x, image.height() - 1) != kBlue) return false;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(0, y) != kBlue || image.pixel(image.width() - 1, y) != kBlue) return false;
  return true;
}

// Scaling keeps the aspect ratio: 300 by 100 fits 150 wide at half size, giving 150 by 50, centred
// as (150 - 50) / 2 = 50, so rows 50 to 99 are red and rows 49 and 100 are background.
TEST(ComposeThumbnail, WidePreviewIsHalvedAndPlacedAtZeroFifty) {
  // A red band marks where the picture lands.
  QImage wide(300, 100, QImage::Format_RGB32);
  wide.fill(qRgb(200, 0, 0));
  const QImage t = preview::composeThumbnail(wide, {150, 150, 0x00FF00});  // green background
  ASSERT_EQ(t.size(), QSize(150, 150));
  EXPECT_TRUE(framed(t));
  EXPECT_EQ(t.pixel(75, 49), qRgb(0, 255, 0));
  EXPECT_EQ(t.pixel(75, 50), qRgb(200, 0, 0));
  EXPECT_EQ(t.pixel(75, 99), qRgb(200, 0, 0));
  EXPECT_EQ(t.pixel(75, 100), qRgb(0, 255, 0));
  // At x = 1 the picture already shows, since it spans the full width and only the frame covers
  // column 0.
  EXPECT_EQ(t.pixel(1, 75), qRgb(200, 0, 0));
}

TEST(ComposeThumbnail, BlackBackgroundTurnsWhitePreviewBlackWithWhiteLines) {
  // A 90 by 75 picture doubles to fill 180 by 150 exactly; a background of 0 is black, so the
  // paper turns black and the lines white.
  const QImage t = preview::composeThumbnail(dvtest::whitePictureWithLines(90, 75), {180, 150, 0});
  ASSERT_EQ(t.size(), QSize(180, 150));
  EXPECT_EQ(t.pixel(100, 50), kBlack);   // was white paper
  EXPECT_EQ(t.pixel(20, 20), kWhite);    // the diagonal, doubled by nearest neighbour
  EXPECT_EQ(t.pixel(21, 21), kWhite);
  EXPECT_EQ(t.pixel(100, 1), kWhite);    // the top row, just inside the frame
}

TEST(ComposeThumbnail, ShrinkingDropsScanLinesInsteadOfBlending) {
  // Alternate black and white rows halved: every pixel is either colour, never grey.
  QImage stripes(60, 100, QImage::Format_RGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 60; ++x) stripes.setPixel(x, y, y % 2 ? kBlack : qRgb(10, 20, 30));
  const QImage t = preview::composeThumbnail(stripes, {30, 50, 0x00FFFFFF});
  // The bounds 1 to 48 and 1 to 28 skip the frame; the assertion stops at the first grey pixel and
  // prints its position.
  for (int y = 1; y < 49; ++y)
    for (int x = 1; x < 29; ++x) {
      const QRgb p = t.pixel(x, y);
      ASSERT_TRUE(p == kBlack || p == qRgb(10, 20, 30)) << x << "," << y;
    }
}

TEST(ComposeThumbnail, WhiteBackgroundKeepsBlackLinesVisible) {
  // Same picture as above, but on white the paper stays white and the lines stay black.
  const QImage t = preview::composeThumbnail(dvtest::whitePictureWithLines(90, 75), {180, 150, 0x00FFFFFF});
  EXPECT_EQ(t.pixel(100, 50), kWhite);
  EXPECT_EQ(t.pixel(20, 20), kBlack);
}

TEST(ComposeThumbnail, BackgroundColouredLinesTurnToItsInverse) {
  // Lines drawn in the background colour would vanish; they take its inverse.
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(kWhite);
  image.setPixel(5, 5, qRgb(0, 0, 128));
  image.setPixel(6, 6, qRgb(255, 255, 127));  // the inverse of the background
  // At scale 1 the white paper at (3, 3) becomes the background, a pixel in the background colour
  // becomes its inverse, and a pixel already in the inverse becomes the background, so the two
  // swap.
  const QImage t = preview::composeThumbnail(image, {10, 10, 0x800000});  // BGR: blue 128
  EXPECT_EQ(t.pixel(5, 5), qRgb(255, 255, 127));
  EXPECT_EQ(t.pixel(6, 6), qRgb(0, 0, 128));
  EXPECT_EQ(t.pixel(3, 3), qRgb(0, 0, 128));
}

TEST(ComposeThumbnail, NoPreviewOrNoAreaGivesNoPicture) {
  // A null preview, a zero width and a width of 100000 each give a null image instead of an empty
  // or a huge one.
  EXPECT_TRUE(preview::composeThumbnail(QImage(), {}).isNull());
  EXPECT_TRUE(preview::composeThumbnail(QImage(4, 4, QImage::Format_RGB32), {0, 150, 0}).isNull());
  EXPECT_TRUE(preview::composeThumbnail(QImage(4, 4, QImage::Format_RGB32), {100000, 150, 0}).isNull());
}

TEST(PlaceholderThumbnail, ReleaseNameInRedOnTheBackground) {
  dvtest::GuiAppEnvironment::ensure();
  // Drawn in the default 180 by 150 box on a background of 0, which is black.
  const QImage t = preview::placeholderThumbnail("R12", {180, 150, 0});
  ASSERT_EQ(t.size(), QSize(180, 150));
  EXPECT_TRUE(framed(t));
  int red = 0, other = 0, minY = 150, maxY = 0, minX = 180, maxX = 0;
  // Scans inside the frame, counting pure red pixels and any pixel that is neither red nor black,
  // while tracking the box the red ones span; other must stay 0, so the text is drawn without
  // smoothing.
  for (int y = 1; y < 149; ++y)
    for (int x = 1; x < 179; ++x) {
      const QRgb p = t.pixel(x, y);
      if (p == qRgb(255, 0, 0)) {
        ++red;
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
      } else if (p != kBlack) {
        ++other;
      }
    }
  EXPECT_GT(red, 100);
  EXPECT_EQ(other, 0) << "no blended text pixels";
  // Top near H / 4, centred on W / 2, within the half-height cell.
  EXPECT_GE(minY, 150 / 4);
  EXPECT_LE(maxY, 150 / 4 + 75);
  EXPECT_NEAR((minX + maxX) / 2.0, 90.0, 6.0);
}

TEST(MakeItemThumbnail, ChoosesPreviewThenSlideByExtension) {
  dvtest::GuiAppEnvironment::ensure();
  dvtest::TempDir dir;
  // The upper-case extension still counts as a drawing with a preview, and the default style gives
  // the 180 by 150 box.
  dir.write("with.DWG", dvtest::drawingWithPreview(dvtest::whitePictureWithLines(30, 25)));
  dir.write("old.dwg", dvtest::drawingWithPreview(QImage(), "AC1009"));
  dir.write("notes.txt", "text");
  const ThumbnailStyle style;
  EXPECT_EQ(preview::makeItemThumbnail(dir / "with.DWG", style, true).size(), QSize(180, 150));
  // No preview and no slide: no picture from a single-row refresh.
  EXPECT_TRUE(preview::makeItemThumbnail(dir / "old.dwg", style, true).isNull());
  // Neither a text file nor a slide that does not exist gives a picture.
  EXPECT_TRUE(preview::makeItemThumbnail(dir / "notes.txt", style, true).isNull());
  EXPECT_TRUE(preview::makeItemThumbnail(dir / "missing.sld", style, true).isNull());
}

// Each case stores a bitmap header with out-of-range values as entry 2 of a drawing, and the
// thumbnail must come back null.
TEST(MakeItemThumbnail, DamagedPreviewHeaderGivesNoPictureAndNoHugeAllocation) {
  dvtest::TempDir dir;
  struct Case {
    const char* name;
    std::string bitmap;
  } cases[] = {
      {"huge.dwg", dvtest::dib(0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 0, "", std::string(64, '\0'))},
      {"colours.dwg", dvtest::dib(2, 2, 8, 0, 0x7FFFFFFF, "", std::string(64, '\0'))},
      {"negative.dwg", dvtest::dib(-5, 3, 24, 0, 0, "", std::string(64, '\0'))},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case, so each drawing holds only its own bitmap entry.
    dvtest::DwgFixture f;
    f.entries.push_back({2, c.bitmap});
    dir.write(c.name, f.build());
    EXPECT_TRUE(preview::makeItemThumbnail(dir / c.name, {}, false).isNull()) << c.name;
  }
}

}  // namespace
