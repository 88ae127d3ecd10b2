// The sample library the build writes beside the module: what the library's own readers
// find in it (versions, previews, block records, summaries, the slide).

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_summary.h"
#include "drawing/slide_view.h"
#include "os/codepage.h"

namespace {

// DV_BIN_DIR comes from the build; the tests skip when the library folder is absent.
const std::filesystem::path kLib = std::filesystem::path(DV_BIN_DIR) / "Lib";

// The header begins with the block name in code page 936, ending at the first NUL; with no NUL,
// find gives npos and the whole header is taken. The name is converted so it compares with the
// literals written here.
std::string blockName(const std::string& header) { return os::fromCp936(header.substr(0, header.find('\0'))); }

TEST(SampleLibraryTest, HasFoldersOfDrawingsWithPreviewsRecordsAndSummaries) {
  if (!std::filesystem::exists(kLib)) GTEST_SKIP() << "the sample library is not built";
  int drawings = 0, withPreview = 0, withSummary = 0;
  // Walks all subfolders; only files ending in .dwg are counted and read.
  for (const auto& e : std::filesystem::recursive_directory_iterator(kLib)) {
    if (e.path().extension() != ".dwg") continue;
    ++drawings;
    dwg::DrawingFileReader reader;
    // open returns a positive number on success; the checks below expect an exact number for each
    // special file.
    ASSERT_GT(reader.open(e.path()), 0) << e.path();
    withPreview += reader.previewStatus() == dwg::PreviewStatus::Present;
    dwg::DrawingSummary s;
    ASSERT_TRUE(s.load(e.path()));
    // A drawing counts as summarised only if its summary has a non-empty title.
    withSummary += !s.title().empty();
  }
  // At least 12 of each, so not every drawing needs a preview or a summary.
  EXPECT_GE(drawings, 12);
  EXPECT_GE(withPreview, 12);
  EXPECT_GE(withSummary, 12);
  EXPECT_TRUE(std::filesystem::is_directory(kLib / "门窗"));
  EXPECT_TRUE(std::filesystem::is_directory(kLib / "Fasteners"));
}

TEST(SampleLibraryTest, SpecialPartsAreWhatTheyClaim) {
  if (!std::filesystem::exists(kLib)) GTEST_SKIP() << "the sample library is not built";
  {
    dwg::DrawingFileReader r12;
    ASSERT_EQ(r12.open(kLib / "Old" / "Title-R12.dwg"), 1009);
    EXPECT_EQ(r12.previewStatus(), dwg::PreviewStatus::Absent);
  }
  {
    dwg::DrawingFileReader slideOnly;
    ASSERT_EQ(slideOnly.open(kLib / "Old" / "Legend.dwg"), 1014);
    EXPECT_EQ(slideOnly.previewStatus(), dwg::PreviewStatus::Absent);
    // The image starts black and drawSlide draws over it; a pixel counts as lit when its RGB part
    // (alpha masked off by 0xFFFFFF) is non-zero, and more than 100 lit pixels shows the slide
    // drew lines.
    QImage image(150, 150, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(dwg::drawSlide(kLib / "Old" / "Legend.sld", image));
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) lit += (image.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 100);
  }
  {
    dwg::DrawingFileReader washer;
    ASSERT_EQ(washer.open(kLib / "Fasteners" / "WASHER.dwg"), 1014);
    EXPECT_EQ(blockName(washer.readHeaderData()), "WASHER");
  }
  {
    dwg::DrawingFileReader door;
    ASSERT_EQ(door.open(kLib / "门窗" / "单开门.dwg"), 1014);
    EXPECT_EQ(blockName(door.readHeaderData()), "单开门 M0921");
    dwg::DrawingSummary s;
    ASSERT_TRUE(s.load(kLib / "门窗" / "单开门.dwg"));
    EXPECT_EQ(s.title(), "单开门");
    // Custom properties come back as "name=value" strings in their stored order.
    EXPECT_EQ(s.customProperties(), (std::vector<std::string>{"规格=900x2100", "Material=Wood"}));
  }
}

}  // namespace
