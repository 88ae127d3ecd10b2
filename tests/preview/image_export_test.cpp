/*
 * Tests the image export path: reading and writing the bitmap settings in the ini file, fitting a
 * drawing's preview picture into a target size, fetching a preview from a loose drawing, its slide
 * or a zip package member, naming the output file, and exporting a list of drawings under the
 * overwrite, skip and ask rules. Each test builds its drawings in a temporary folder, so no test
 * depends on another's files. The export tests share a fixture whose prompter records every
 * question and replays queued answers in order.
 */
#include "preview/image_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "drawing/slide_fixture.h"
#include "os/scripted_prompter.h"
#include "preview/preview_fixture.h"
#include "preview/thumbnail.h"
#include "support/temp_dir.h"

namespace {

using os::Answer;
using os::ScriptedAnswer;
using preview::BitmapParameters;

// Returns a null image when the file is missing or is not a readable BMP, so a size check against
// it fails rather than throws.
QImage readBmp(const std::filesystem::path& p) { return QImage(QString::fromStdString(p.string()), "BMP"); }

// Reads the whole file as raw bytes; a missing file yields an empty string.
std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty ini file gives the defaults checked here, and every rejected stored size falls back to
// the same 180 × 150.
TEST(BitmapParameters, ReadingRulesAndWrittenForms) {
  dvtest::TempDir dir;
  os::IniFile ini(dir / "Vello.ini");
  BitmapParameters defaults = preview::readBitmapParameters(ini);
  EXPECT_EQ(defaults.width, 180);
  EXPECT_EQ(defaults.height, 150);
  EXPECT_TRUE(defaults.autoSizeColor);
  EXPECT_TRUE(defaults.subFolder);

  // Size keeps the width in the low 16 bits and the height in the high 16 bits: 0x00c80190 is
  // width 0x0190 = 400 and height 0x00c8 = 200. Each half is judged alone: in 0x0064ff00 the
  // negative width falls back to 180 while the height 100 is kept, and in 0x00000050 the zero
  // height falls back to 150.
  struct Case {
    const char* stored;
    int width, height;
  } cases[] = {
      {"0x00c80190", 400, 200},
      {"0x0000ffff", 180, 150},  // negative low half, value below 0x10000
      {"0x0064ff00", 180, 100},
      {"0x00000050", 80, 150},
      {"0x10001000", 4096, 4096},  // the largest picture made
      {"0x10011001", 180, 150},
      {"0x7fff7fff", 180, 150},    // hand edits that once asked for gigabytes
      {"0xffffffff", 180, 150},
  };
  for (const Case& c : cases) {
    ini.write(preview::kBitmapSection, "Size", c.stored);
    const BitmapParameters p = preview::readBitmapParameters(ini);
    EXPECT_EQ(p.width, c.width) << c.stored;
    EXPECT_EQ(p.height, c.height) << c.stored;
  }

  BitmapParameters p;
  p.width = 200;
  p.height = 100;
  p.background = 0xFFFFFF;
  p.ask = 2;
  p.fixed = false;
  ASSERT_TRUE(preview::writeBitmapParameters(ini, p));
  // Writing packs the same way: width 200 is 0x00c8 in the low half and height 100 is 0x0064 in
  // the high half.
  EXPECT_EQ(ini.value(preview::kBitmapSection, "Size"), "0x006400c8");
  EXPECT_EQ(ini.value(preview::kBitmapSection, "BkColor"), "0x00ffffff");
  EXPECT_EQ(ini.value(preview::kBitmapSection, "Ask"), "2");
  EXPECT_EQ(ini.value(preview::kBitmapSection, "Fixed"), "0");
  const BitmapParameters back = preview::readBitmapParameters(ini);
  EXPECT_EQ(back.width, 200);
  EXPECT_EQ(back.background, 0xFFFFFFu);
  EXPECT_EQ(back.ask, 2);
  // A colour with bits set above the 24 colour bits reads back as 0.
  ini.write(preview::kBitmapSection, "BkColor", "0x7f000000");
  EXPECT_EQ(preview::readBitmapParameters(ini).background, 0u);
}

TEST(FitPreview, WidePreviewFillsWidthWithRoundedMargins) {
  // 300 × 200 scaled by 180 / 300 = 0.6 fills the width and gives 120 rows.
  const QImage out = preview::fitPreview(QImage(300, 200, QImage::Format_RGB32), 180, 150, 0);
  EXPECT_EQ(out.size(), QSize(180, 120));
  // 3 × 2 into 10 × 8: the vertical margin is 0.67, which the export rounds to 1 while the
  // thumbnail truncates it to 0 and so covers its whole height with the picture.
  QImage red(3, 2, QImage::Format_RGB32);
  red.fill(qRgb(200, 0, 0));
  EXPECT_EQ(preview::fitPreview(red, 10, 8, 0x00FF00).size(), QSize(10, 6));
  EXPECT_EQ(preview::composeThumbnail(red, {10, 8, 0x00FF00}).pixel(5, 1), qRgb(200, 0, 0));
  // A target this large gives a null image instead of a picture.
  EXPECT_TRUE(preview::fitPreview(QImage(3, 2, QImage::Format_RGB32), 40000, 30000, 0).isNull());
}

TEST(PreviewBitmap, OriginalSizeFittedSlideOrNothing) {
  dvtest::TempDir dir;
  dir.write("a.dwg", dvtest::drawingWithPreview(dvtest::whitePictureWithLines(300, 200)));
  dir.write("s.dwg", dvtest::drawingWithPreview(QImage()));
  dir.write("s.sld", dvtest::SlideBuilder().vector(10, 10, 200, 100).vector(200, 100, 10, 10).end().bytes());
  dir.write("n.dwg", dvtest::drawingWithPreview(QImage()));
  const std::string a = (dir / "a.dwg").string();
  // With the original-size flag the stored preview comes back at its own 300 × 200.
  EXPECT_EQ(preview::previewBitmap(a, 180, 150, true, 0).size(), QSize(300, 200));
  const QImage fitted = preview::previewBitmap(a, 180, 150, false, 0);
  EXPECT_EQ(fitted.size(), QSize(180, 120));
  // The preview's white is drawn in the given background colour, here 0, so a plain paper pixel
  // away from the lines turns black.
  EXPECT_EQ(fitted.pixel(100, 60), qRgb(0, 0, 0)) << "white paper on the black background";
  // s.dwg has no preview of its own, so its sibling slide s.sld is drawn, and at the requested
  // size even with the original-size flag set.
  EXPECT_EQ(preview::previewBitmap((dir / "s.dwg").string(), 90, 70, true, 0).size(), QSize(90, 70));
  // No preview and no slide beside the drawing gives a null image, as does a missing file.
  EXPECT_TRUE(preview::previewBitmap((dir / "n.dwg").string(), 90, 70, true, 0).isNull());
  EXPECT_TRUE(preview::previewBitmap((dir / "gone.dwg").string(), 90, 70, true, 0).isNull());
}

TEST(PreviewBitmap, PackageMemberIsReadFromMemory) {
  dvtest::TempDir dir;
  std::filesystem::create_directories(dir / "src" / "Pumps");
  std::ofstream(dir / "src" / "Pumps" / "p.dwg", std::ios::binary)
      << dvtest::drawingWithPreview(dvtest::whitePictureWithLines(30, 20));
  const std::string cmd = "cd '" + (dir / "src").string() + "' && zip -q -r '" +
                          (dir / "lib.zip").string() + "' Pumps";
  // The package is built with the external zip tool, so the test is skipped where it cannot run.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "zip is not installed";
  // A package member is named as the archive path, then '>', then the member path with backslash
  // separators.
  const std::string member = (dir / "lib.zip").string() + ">Pumps\\p.dwg";
  EXPECT_EQ(preview::previewBitmap(member, 180, 150, true, 0).size(), QSize(30, 20));
  EXPECT_TRUE(preview::previewBitmap((dir / "lib.zip").string() + ">Pumps\\q.dwg", 180, 150, true, 0).isNull());
}

TEST(ImagePath, ExtensionReplacedOrAppended) {
  // Only the last extension is replaced, dots in folder names are ignored, and the new extension
  // is always lower-case ".bmp".
  const std::pair<const char*, const char*> cases[] = {
      {"/lib/a.dwg", "/lib/a.bmp"},
      {"/lib/README", "/lib/README.bmp"},
      {"/lib.v2/README", "/lib.v2/README.bmp"},
      {"C:\\lib.v2\\Door.DWG", "C:\\lib.v2\\Door.bmp"},
      {"/lib/x.tar.dwg", "/lib/x.tar.bmp"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(preview::imagePathFor(in), out) << in;
}

class ExportImages : public ::testing::Test {
 protected:
  // a.bmp already exists with the text "old", so the first drawing always meets an existing image
  // and README, having no extension, does not.
  void SetUp() override {
    dir_.write("a.dwg", dvtest::drawingWithPreview(dvtest::whitePictureWithLines(30, 20)));
    dir_.write("README", dvtest::drawingWithPreview(dvtest::whitePictureWithLines(10, 10)));
    dir_.write("a.bmp", "old");
  }
  // Exports a.dwg then README in that order; ask picks the rule for existing images: 0 overwrites,
  // 1 skips, 2 asks.
  preview::ExportResult run(int ask) {
    BitmapParameters p;
    p.ask = ask;
    return preview::exportImages(dir_.path().string(), {"a.dwg", "README"}, p, prompter_);
  }
  dvtest::TempDir dir_;
  os::ScriptedPrompter prompter_;
};

TEST_F(ExportImages, OverwriteRuleReplacesAndReadmeGetsBmp) {
  const auto r = run(0);
  EXPECT_EQ(r.written, 2);
  EXPECT_TRUE(prompter_.records().empty());
  EXPECT_EQ(readBmp(dir_ / "a.bmp").size(), QSize(30, 20));
  EXPECT_EQ(readBmp(dir_ / "README.bmp").size(), QSize(10, 10));
}

TEST_F(ExportImages, SkipRuleLeavesExistingUntouchedAndAsksNothing) {
  // Only README.bmp is written; the existing a.bmp counts as skipped and keeps its bytes.
  const auto r = run(1);
  EXPECT_EQ(r.written, 1);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(contents(dir_ / "a.bmp"), "old");
  EXPECT_TRUE(prompter_.records().empty());
}

TEST_F(ExportImages, AskRuleYesNoAndCancel) {
  prompter_.queue(ScriptedAnswer::press(Answer::No));
  auto r = run(2);
  EXPECT_EQ(contents(dir_ / "a.bmp"), "old");
  ASSERT_EQ(prompter_.records().size(), 1u);
  const auto& q = prompter_.records()[0];
  EXPECT_EQ(q.stringId, strid::kOverwriteQuestion);
  EXPECT_EQ(q.buttons, os::Buttons::YesNoCancel);
  EXPECT_EQ(q.icon, os::Icon::Question);
  EXPECT_NE(q.text.find("文件'" + (dir_ / "a.bmp").string() + "'已经存在，\n"), std::string::npos);

  // Two answers are queued because the first run of this test already wrote README.bmp, so both
  // images exist and both are asked about.
  prompter_.queue(ScriptedAnswer::press(Answer::Yes));
  prompter_.queue(ScriptedAnswer::press(Answer::Yes));  // README.bmp now exists too
  r = run(2);
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(readBmp(dir_ / "a.bmp").size(), QSize(30, 20));

  // With README.bmp removed, the only question is about a.bmp, and Cancel there stops the run
  // before README is exported.
  std::filesystem::remove(dir_ / "README.bmp");
  prompter_.queue(ScriptedAnswer::press(Answer::Cancel));
  r = run(2);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.written, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "README.bmp")) << "Cancel ends the export";
}

TEST(FindDrawings, DwgFilesRelativeAndOptionallyRecursive) {
  dvtest::TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  dir.write("b.DWG", "x");
  dir.write("a.dwg", "x");
  dir.write("c.sld", "x");
  dir.write("sub/d.dwg", "x");
  // Only .dwg files match, in either letter case, and they come back in name order, not creation
  // order; the recursive form adds subfolder files as paths relative to the root.
  EXPECT_EQ(preview::findDrawings(dir.path(), false), (std::vector<std::string>{"a.dwg", "b.DWG"}));
  EXPECT_EQ(preview::findDrawings(dir.path(), true),
            (std::vector<std::string>{"a.dwg", "b.DWG", "sub/d.dwg"}));
}

}  // namespace
