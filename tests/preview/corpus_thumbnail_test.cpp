/*
 * Walks the corpus's dwg directory and opens each file with a silent reader. Files that fail to
 * open or have no preview bitmap are passed over. Each preview becomes a 180 × 150 thumbnail,
 * which is saved as a BMP, read back with Qt and compared pixel for pixel. When identify is on the
 * path, it must also report the file as a 180x150 BMP3. At least one preview must be found, so an
 * empty corpus still fails.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "drawing/drawing_file_reader.h"
#include "preview/dib_image.h"
#include "preview/preview_fixture.h"
#include "preview/thumbnail.h"
#include "support/temp_dir.h"

namespace {

// Every real preview of the corpus makes a thumbnail that standard readers open: Qt, and
// ImageMagick's identify when it is installed.
TEST(CorpusThumbnails, EveryRealPreviewGivesAReadableBmp) {
  const std::filesystem::path corpus = std::filesystem::path(DV_CORPUS_DIR) / "dwg";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus";
  dvtest::TempDir out;
  // The shell's command -v returns zero only when identify is found; without it the external check
  // is skipped rather than failed.
  const bool haveIdentify = std::system("command -v identify >/dev/null 2>&1") == 0;
  int previews = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
    if (reader.open(e.path()) == 0) continue;
    const QImage picture = reader.previewBitmap();
    if (picture.isNull()) continue;
    ++previews;
    const QImage thumb = preview::composeThumbnail(picture, {});
    ASSERT_EQ(thumb.size(), QSize(180, 150)) << e.path();
    const auto bmp = out / (e.path().stem().string() + ".bmp");
    ASSERT_TRUE(preview::saveBmp(thumb, bmp));
    const QImage back(QString::fromStdString(bmp.string()), "BMP");
    ASSERT_FALSE(back.isNull()) << bmp;
    // The read-back image is converted to RGB32 first, because the reader may choose another
    // format for the same pixels.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), thumb) << bmp;
    if (haveIdentify) {
      const std::string cmd = "identify '" + bmp.string() + "' 2>/dev/null | grep -q ' BMP3 180x150 '";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << bmp;
    }
  }
  EXPECT_GT(previews, 0);
}

}  // namespace
