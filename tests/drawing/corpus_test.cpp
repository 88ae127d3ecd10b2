// Real drawings made by the CAD host: what the probe and the summary read from each.
#include <gtest/gtest.h>

#include <filesystem>

#include "drawing/byte_source.h"
#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_folder.h"
#include "drawing/drawing_summary.h"
#include "drawing/summary_scanner.h"
#include "os/scripted_prompter.h"

namespace {

// DV_CORPUS_DIR is set when the tests are built; when the dwg folder is absent, SetUp skips every
// test of the fixture.
const std::filesystem::path kCorpus = std::filesystem::path(DV_CORPUS_DIR) / "dwg";

// version is the code open() returns, preview the expected picture size, headerData whether
// readHeaderData gives the 80-byte block, and lastSavedBy what the summary reads.
struct CorpusCase {
  const char* file;
  int version;
  const char* release;
  QSize preview;  // empty: no bitmap
  bool headerData;
  const char* lastSavedBy;
};

// Files named with "../dwg-newer/" lie outside kCorpus, so the folder-listing test leaves them out
// of its count.
const CorpusCase kCases[] = {
    {"r1.4__entities.dwg", 140, "R1.4", {}, false, ""},
    {"r2.10__entities.dwg", 210, "R2.1", {}, false, ""},
    {"r11__entities-2d.dwg", 1009, "R12", {}, false, ""},
    {"example_r13.dwg", 1012, "R13", {}, false, "rurban"},
    {"example_r14.dwg", 1014, "R14", {216, 140}, true, "rurban"},
    {"example_2000.dwg", 1015, "R2000", {184, 126}, true, "rurban"},
    {"2000__Text.dwg", 1015, "R2000", {256, 107}, true, "THEAI"},
    {"2004__HatchG.dwg", 1018, "R2004", {184, 113}, true, ""},  // 1018: not scanned
    // Later releases: their own pictures (a PNG from R2013 on) serve thumbnails, while "has
    // preview" keeps to R2004 and announces them as too new; their header data is not read.
    {"2007__Line.dwg", 1021, "R2007", {256, 102}, false, ""},
    {"../dwg-newer/2010__Line.dwg", 1024, "R2010", {256, 102}, false, ""},
    {"../dwg-newer/2013__Line.dwg", 1027, "R2013", {256, 102}, false, ""},
    {"../dwg-newer/2018__Line.dwg", 1032, "R2018", {}, false, ""},
};

class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  }
};

TEST_F(CorpusTest, EveryDrawingGivesItsVersionPreviewAndSummary) {
  for (const CorpusCase& c : kCases) {
    SCOPED_TRACE(c.file);
    os::ScriptedPrompter prompter;
    // The reader sends its messages through the scripted prompter, whose records() lets the test
    // count the messages each file raised.
    dwg::DrawingFileReader reader{dwg::DrawingMessages(prompter)};
    ASSERT_EQ(reader.open(kCorpus / c.file), c.version);
    EXPECT_EQ(reader.releaseName(), c.release);
    const QImage image = reader.previewBitmap();
    if (c.preview.isEmpty()) {
      EXPECT_TRUE(image.isNull());
    } else {
      EXPECT_EQ(image.size(), c.preview);
    }
    // A picture alone is not enough: 2007__Line.dwg has a 256x102 one, but version 1021 is above
    // 1018, so hasPreview is false.
    EXPECT_EQ(reader.hasPreview(), !c.preview.isEmpty() && c.version <= 1018);
    // Only the drawing newer than the table knows is announced.
    EXPECT_EQ(prompter.records().size(), c.version > 1018 ? 1u : 0u);
    const std::string header = reader.readHeaderData();
    if (c.headerData) {
      EXPECT_EQ(header, std::string(80, '\0'));
    } else {
      EXPECT_TRUE(header.empty());
    }
    dwg::DrawingSummary summary;
    // The summary is read for every file, including those whose header data is not read, and
    // lastSavedBy is empty for the releases the table shows with "".
    ASSERT_TRUE(summary.load(kCorpus / c.file, true));
    EXPECT_EQ(summary.lastSavedBy(), c.lastSavedBy);
  }
}

// The preview is a DIB whose header size field, width and height (4 bytes each) and plane count (2
// bytes) come first, so byte 14 holds the bit count; of its two directory entries the first is the
// 80-byte header data.
TEST_F(CorpusTest, R14PreviewIsAn8BitBitmap) {
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  ASSERT_EQ(reader.open(kCorpus / "example_r14.dwg"), 1014);
  const std::string dib = reader.previewBitmapBytes();
  ASSERT_GE(dib.size(), 40u);
  EXPECT_EQ(static_cast<unsigned char>(dib[14]), 8);  // bit count
  const std::vector<dwg::PreviewEntry> entries = reader.previewDirectory();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].code, dwg::PreviewEntry::kHeaderData);
  EXPECT_EQ(entries[0].size, 80u);
}

TEST_F(CorpusTest, R2000SummaryIsFoundThroughLocatorRecord5) {
  dwg::FileSource file;
  ASSERT_TRUE(file.open(kCorpus / "example_2000.dwg", dwg::OpenMode::ReadShared));
  // A start offset unlike the default shows that the scanner found the summary through locator
  // record 5 and not at the fixed default place.
  EXPECT_NE(dwg::SummaryScanner::startOffset(file), dwg::SummaryScanner::kDefaultStart);
  dwg::SummaryScanner scanner;
  ASSERT_TRUE(scanner.read(file));
  EXPECT_EQ(scanner.slot(dwg::SummaryScanner::kLastSavedBy), "rurban");
}

// The count listFolder returns must equal the table's files in the folder itself, so that folder
// must hold no other drawing the listing counts; each listed item must match the probe's version
// and the file's size on disk.
TEST_F(CorpusTest, FolderListingMatchesTheProbe) {
  std::vector<dwg::DrawingItem> items;
  const auto inFolder = std::count_if(std::begin(kCases), std::end(kCases),
                                      [](const CorpusCase& c) { return !std::string_view(c.file).starts_with(".."); });
  ASSERT_EQ(dwg::listFolder(kCorpus, items), static_cast<std::size_t>(inFolder));
  for (const CorpusCase& c : kCases) {
    if (std::string_view(c.file).starts_with("..")) continue;
    const auto it = std::find_if(items.begin(), items.end(), [&](const dwg::DrawingItem& i) { return i.fileName == c.file; });
    ASSERT_NE(it, items.end()) << c.file;
    EXPECT_EQ(it->version, c.version) << c.file;
    EXPECT_EQ(it->fileSize, std::filesystem::file_size(kCorpus / c.file)) << c.file;
  }
}

}  // namespace
