// The report table built from real files: stamps, summaries, sorting, thumbnails beside the
// report under the existing-image rules, reference links, and whole reports.
#include <gtest/gtest.h>

#include <fstream>

#include "os/scripted_prompter.h"
#include "reports/report_file.h"
#include "reports/report_fixture.h"
#include "reports/report_table.h"

namespace fs = std::filesystem;

namespace {

using os::Answer;
using os::ScriptedAnswer;
using reports::TableRequest;
using reports::TableStatus;

// Reads the whole file as raw bytes.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportTableTest : public ::testing::Test {
 protected:
  // Builds a table request over dir and out with the given column ids, with
  // thumbnail.autoSizeColor off.
  TableRequest request(std::vector<std::string> files, std::vector<int> columns) {
    TableRequest r;
    r.baseFolder = dir.path().string();
    r.files = std::move(files);
    r.columns = std::move(columns);
    r.outputFolder = out.path().string();
    r.thumbnail.autoSizeColor = false;
    return r;
  }
  // One column's cell text for each record, in table order.
  std::vector<std::string> column(const reports::ReportTable& t, int id) {
    std::vector<std::string> out;
    for (const auto& r : t.records) out.push_back(t.cell(r, id));
    return out;
  }

  // dir holds the drawings and out receives reports and images; prompter answers questions from
  // its queue and records each one.
  dvtest::TempDir dir, out;
  os::ScriptedPrompter prompter;
};

TEST_F(ReportTableTest, CellsHoldStampsSummaryAndCustomLines) {
  // A drawing in a subfolder with a title, an author and two custom lines.
  dvtest::writeDrawing(dir, "sub/门.dwg", dvtest::ReportDrawing::with("标题", "Li", {"Owner=Smith", "Part=42"}));
  dvtest::TempDir empty;
  // 1500 bytes that are not a drawing, given a fixed modification time whose year the "%Y" cell
  // below shows.
  const auto plain = dir.write("plain.dwg", std::string(1500, 'x'));
  using namespace std::chrono;
  fs::last_write_time(plain, file_clock::from_sys(sys_seconds{sys_days{year{2004} / 6 / 15}}));
  TableRequest r = request({"sub/门.dwg", "plain.dwg", "missing.dwg"},
                           {reports::kName, reports::kModified, reports::kSize, reports::kTitle, reports::kAuthor,
                            reports::kCustom});
  r.dateFormat = "%Y";
  const auto result = reports::buildTable(r, prompter);
  ASSERT_EQ(result.status, TableStatus::Ok);
  const auto& t = result.table;
  ASSERT_EQ(t.records.size(), 3u);
  // Sorted by the first column, the name.
  EXPECT_EQ(column(t, reports::kName), (std::vector<std::string>{"missing.dwg", "plain.dwg", "门.dwg"}));
  EXPECT_EQ(column(t, reports::kTitle), (std::vector<std::string>{"", "", "标题"}));
  EXPECT_EQ(column(t, reports::kAuthor), (std::vector<std::string>{"", "", "Li"}));
  // Custom lines are joined with each one ended by CRLF.
  EXPECT_EQ(t.cell(t.records[2], reports::kCustom), "Owner=Smith\r\nPart=42\r\n");
  // 1500 / 1024 = 1.465, shown to three digits as 1.46.
  EXPECT_EQ(t.cell(t.records[1], reports::kSize), "1.46 KB");
  EXPECT_EQ(t.cell(t.records[1], reports::kModified), "2004");
  // A file that cannot be read has no stamps.
  EXPECT_EQ(t.cell(t.records[0], reports::kModified), "");
  EXPECT_EQ(t.cell(t.records[0], reports::kSize), "");
  // No question was asked while building this table.
  EXPECT_TRUE(prompter.records().empty());
}

TEST_F(ReportTableTest, SortsByTheChosenColumn) {
  // The titles differ in case and big.dwg has no title, so each sort key gives a different order.
  dvtest::writeDrawing(dir, "b.dwg", dvtest::ReportDrawing::with("beta"));
  dvtest::writeDrawing(dir, "C.dwg", dvtest::ReportDrawing::with("Alpha"));
  dvtest::writeDrawing(dir, "a.dwg", dvtest::ReportDrawing::with("gamma"));
  dir.write("big.dwg", std::string(20000, 'x'));
  const struct {
    int sortBy;
    std::vector<int> columns;
    std::vector<std::string> names;
  } cases[] = {
      {0, {reports::kName}, {"a.dwg", "b.dwg", "big.dwg", "C.dwg"}},  // 0: the first column
      {reports::kName, {reports::kTitle, reports::kName}, {"a.dwg", "b.dwg", "big.dwg", "C.dwg"}},
      {reports::kTitle, {reports::kName}, {"big.dwg", "C.dwg", "b.dwg", "a.dwg"}},
      {0, {reports::kSize, reports::kName}, {"b.dwg", "C.dwg", "a.dwg", "big.dwg"}},
  };
  // Name sorting ignores case and puts C.dwg after big.dwg; title sorting puts big.dwg's empty
  // title first, then Alpha, beta and gamma; with size first, the 20000-byte big.dwg comes last.
  for (const auto& c : cases) {
    TableRequest r = request({"b.dwg", "C.dwg", "big.dwg", "a.dwg"}, c.columns);
    r.sortColumn = c.sortBy;
    const auto result = reports::buildTable(r, prompter);
    EXPECT_EQ(column(result.table, reports::kName), c.names) << c.sortBy;
  }
}

TEST_F(ReportTableTest, ThumbnailsAreWrittenBelowTheOutputFolderAndStayInside) {
  dvtest::writeDrawing(dir, "sub/a.dwg", dvtest::ReportDrawing());
  dvtest::writeDrawing(dir, "nopic.dwg", dvtest::ReportDrawing::withoutPicture());
  // The third path climbs out of the base folder and back into it, naming the same drawing as the
  // first.
  TableRequest r = request({"sub/a.dwg", "nopic.dwg", "../" + dir.path().filename().string() + "/sub/a.dwg"},
                           {reports::kThumbnail});
  // The records come back ordered by their image paths.
  r.sortColumn = reports::kThumbnail;
  const auto result = reports::buildTable(r, prompter);
  ASSERT_EQ(result.status, TableStatus::Ok);
  const QImage image(QString::fromStdString((out / "sub/a.bmp").string()), "BMP");
  // The 60 by 40 preview is written as a 180 by 120 bitmap.
  EXPECT_EQ(image.size(), QSize(180, 120));
  EXPECT_FALSE(fs::exists(out / "nopic.bmp"));
  ASSERT_EQ(result.table.records.size(), 3u);
  EXPECT_EQ(result.table.records[0].imagePath, "a.bmp");      // a path climbing out keeps its name only
  EXPECT_EQ(result.table.records[1].imagePath, "nopic.bmp");  // the cell still names it
  EXPECT_EQ(result.table.records[2].imagePath, "sub/a.bmp");
  EXPECT_TRUE(fs::exists(out / "a.bmp"));
}

TEST_F(ReportTableTest, ThumbnailOfAFileNamedLikeAPackageMember) {
  // A name with a space, Chinese text and angle brackets keeps its stem for the bitmap.
  dvtest::writeDrawing(dir, "门 <script>.dwg", dvtest::ReportDrawing());
  reports::buildTable(request({"门 <script>.dwg"}, {reports::kThumbnail}), prompter);
  EXPECT_TRUE(fs::exists(out / "门 <script>.bmp"));
}

TEST_F(ReportTableTest, ExistingImagesFollowTheRule) {
  dvtest::writeDrawing(dir, "a.dwg", dvtest::ReportDrawing());
  dvtest::writeDrawing(dir, "b.dwg", dvtest::ReportDrawing());
  // Both images exist beforehand with the text "old", so each drawing meets the existing-image
  // rule.
  const auto keep = out.write("a.bmp", "old");
  out.write("b.bmp", "old");
  TableRequest r = request({"a.dwg", "b.dwg"}, {reports::kThumbnail});

  r.thumbnail.ask = 1;  // skip: kept, still linked
  auto result = reports::buildTable(r, prompter);
  EXPECT_EQ(result.status, TableStatus::Ok);
  EXPECT_EQ(contents(keep), "old");
  EXPECT_EQ(result.table.records[0].imagePath, "a.bmp");
  EXPECT_TRUE(prompter.records().empty());

  r.thumbnail.ask = 2;  // ask: No keeps a.bmp, Yes overwrites b.bmp
  // Answers are used in file order: a.bmp gets No and b.bmp gets Yes.
  prompter.queue(ScriptedAnswer::press(Answer::No));
  prompter.queue(ScriptedAnswer::press(Answer::Yes));
  EXPECT_EQ(reports::buildTable(r, prompter).status, TableStatus::Ok);
  EXPECT_EQ(contents(keep), "old");
  EXPECT_NE(contents(out / "b.bmp"), "old");
  ASSERT_EQ(prompter.records().size(), 2u);
  // The question uses string 61405 and names the full path of the existing image.
  EXPECT_EQ(prompter.records()[0].stringId, 61405);
  EXPECT_NE(prompter.records()[0].text.find((out / "a.bmp").string()), std::string::npos);

  r.thumbnail.ask = 0;  // overwrite without asking
  EXPECT_EQ(reports::buildTable(r, prompter).status, TableStatus::Ok);
  EXPECT_NE(contents(keep), "old");
  // No further question is asked, so the count stays at 2.
  EXPECT_EQ(prompter.records().size(), 2u);
}

TEST_F(ReportTableTest, CancelAtTheOverwriteQuestionWritesNoReport) {
  dvtest::writeDrawing(dir, "a.dwg", dvtest::ReportDrawing());
  out.write("a.bmp", "old");
  reports::ReportRequest r;
  r.baseFolder = dir.path().string();
  r.files = {"a.dwg"};
  r.columns = reports::defaultColumns(0x0804);
  r.thumbnail.ask = 2;
  r.reportFile = out / "r.htm";
  r.format = reports::ReportFormat::Html;
  // Cancel at the first overwrite question cancels the whole report.
  prompter.queue(ScriptedAnswer::press(Answer::Cancel));
  EXPECT_EQ(reports::createReport(r, prompter), reports::ReportStatus::Cancelled);
  EXPECT_FALSE(fs::exists(r.reportFile));
  EXPECT_EQ(fs::directory_iterator(out.path())->path().filename(), "a.bmp");

  // Stopped between files through the progress callback: no file either.
  const auto stop = [](std::size_t index, std::size_t, const std::string&) { return index == 0; };
  r.files = {"a.dwg", "a.dwg"};
  // With ask 1 the existing image is skipped, so no question comes before the stop.
  r.thumbnail.ask = 1;
  EXPECT_EQ(reports::createReport(r, prompter, {}, stop), reports::ReportStatus::Cancelled);
  EXPECT_FALSE(fs::exists(r.reportFile));
}

TEST_F(ReportTableTest, CsvReportLeavesTheThumbnailOutAndLinksCopyTheDrawing) {
  dvtest::writeDrawing(dir, "a.dwg", dvtest::ReportDrawing::with("T"));
  reports::ReportRequest r;
  r.baseFolder = dir.path().string();
  r.files = {"a.dwg"};
  r.columns = {{reports::kName, "文件名", true}, {reports::kThumbnail, "缩略图", true}, {reports::kTitle, "标题", true},
               {reports::kAuthor, "作者", false}};
  r.reportFile = out / "r.csv";
  r.format = reports::ReportFormat::CommaSeparated;
  r.referenceLinks = true;
  ASSERT_EQ(reports::createReport(r, prompter), reports::ReportStatus::Ok);
  // Only checked, non-thumbnail columns appear, so the thumbnail and the unchecked author are left
  // out; the header uses the captions, lines end in CRLF and the text is in code page 936.
  EXPECT_EQ(contents(r.reportFile), os::toCp936("文件名,标题\r\na.dwg,T\r\n"));
  // A CSV report writes no thumbnail.
  EXPECT_FALSE(fs::exists(out / "a.bmp"));

  r.reportFile = out / "r.htm";
  r.format = reports::ReportFormat::Html;
  ASSERT_EQ(reports::createReport(r, prompter), reports::ReportStatus::Ok);
  // The HTML report writes the bitmap and, with reference links on, copies the drawing beside it
  // byte for byte.
  EXPECT_TRUE(fs::exists(out / "a.bmp"));
  EXPECT_EQ(contents(out / "a.dwg"), contents(dir / "a.dwg"));
  // The image is wrapped in a link to the copied drawing, both relative to the report, with the
  // file name as alt text.
  EXPECT_NE(contents(r.reportFile).find("<a href=\"./a.dwg\"><img src=\"./a.bmp\" alt=\"a.dwg\" border=\"0\"></a>"),
            std::string::npos);
}

TEST_F(ReportTableTest, UnwritableReportFails) {
  dvtest::writeDrawing(dir, "a.dwg", dvtest::ReportDrawing());
  reports::ReportRequest r;
  r.baseFolder = dir.path().string();
  r.files = {"a.dwg"};
  r.columns = reports::defaultColumns(0x0804);
  // The report's folder does not exist, and the expected result is WriteFailed.
  r.reportFile = out / "no-such-folder" / "r.txt";
  EXPECT_EQ(reports::createReport(r, prompter), reports::ReportStatus::WriteFailed);
}

}  // namespace
