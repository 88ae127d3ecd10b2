/*
 * Tests the folder functions of the drawing layer on fixtures written to a temporary directory:
 * listing a directory into DrawingItem records, refreshing or reloading one record, and rewriting
 * a drawing's header record. Listing appends to the caller's vector. Each record's name and
 * version come from reading the drawing, and the name falls back to the file stem when the record
 * gives none. The write helpers report through the same HeaderWriteStatus values as
 * DrawingFileReader::writeHeaderData.
 */
#include "drawing/drawing_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "dwg_fixture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

using dvtest::DwgFixture;

// Every drawing here carries a record entry and the 2×1 bitmap, so only the stamp and the record
// vary.
std::string drawing(const std::string& stamp, const std::string& record) {
  DwgFixture f;
  f.stamp = stamp;
  f.entries = {{1, record}, {2, dvtest::tinyBitmap()}};
  return f.build();
}

class FolderTest : public ::testing::Test {
 protected:
  dvtest::TempDir dir;
};

TEST_F(FolderTest, ListsDrawingsSortedWithNamesFromTheirRecords) {
  dir.write("b_named.dwg", drawing("AC1015", dvtest::record({"Valve", "0", "0", "0", ""})));
  // An all-NUL record has an empty first field, so the name falls back to the stem "A_plain".
  dir.write("A_plain.DWG", drawing("AC1014", std::string(80, '\0')));
  dir.write("c_not_a_drawing.dwg", "this is not a drawing at all");
  // An AC1009 stamp with padding still gives version 1009, but no directory is read for it.
  dir.write("d_r12.dwg", "AC1009" + std::string(100, '\0'));
  dir.write("e_long_name_of_more_than_twenty.dwg", drawing("AC1015", std::string(80, '\0')));
  dir.write("notes.txt", "x");
  dir.write(".hidden.dwg", drawing("AC1015", std::string(80, '\0')));
  // The hidden file, this directory and notes.txt are all left out by default, so five of the
  // eight entries are listed.
  std::filesystem::create_directory(dir / "folder.dwg");

  // listFolder returns the number it added, 5. Numbering continues after the existing record, so
  // the sequences run from 2 to 6.
  std::vector<dwg::DrawingItem> items(1);  // one record already in the list
  ASSERT_EQ(dwg::listFolder(dir.path(), items), 5u);
  ASSERT_EQ(items.size(), 6u);
  const struct {
    const char* file;
    const char* name;
    int version;
  } expected[] = {
      {"A_plain.DWG", "A_plain", 1014},
      {"b_named.dwg", "Valve", 1015},
      {"c_not_a_drawing.dwg", "c_not_a_drawing", 0},
      {"d_r12.dwg", "d_r12", 1009},
      {"e_long_name_of_more_than_twenty.dwg", "e_long_name_of_more_", 1015},
  };
  // Stem fallbacks are cut to 20 characters: "e_long_name_of_more_than_twenty" becomes
  // "e_long_name_of_more_".
  for (std::size_t i = 0; i < 5; ++i) {
    const dwg::DrawingItem& item = items[i + 1];
    SCOPED_TRACE(item.fileName);
    EXPECT_EQ(item.sequence, i + 2);
    EXPECT_EQ(item.fileName, expected[i].file);
    EXPECT_EQ(item.blockName, expected[i].name);
    EXPECT_EQ(item.version, expected[i].version);
    EXPECT_EQ(item.fileSize, std::filesystem::file_size(dir / expected[i].file));
  }
  EXPECT_EQ(items[2].headerData, dvtest::record({"Valve", "0", "0", "0", ""}));
  EXPECT_TRUE(items[4].headerData.empty());  // R12: no directory is read
}

TEST_F(FolderTest, HiddenFilesAndOtherPatterns) {
  dir.write(".hidden.dwg", drawing("AC1015", std::string(80, '\0')));
  dir.write("shown.dwg", drawing("AC1015", std::string(80, '\0')));
  dir.write("slide.sld", "AutoCAD Slide");
  std::vector<dwg::DrawingItem> items;
  // The option true includes hidden files, which gives 2. The pattern "*.SLD" still matches
  // slide.sld, and the slide has no drawing stamp, so its version is 0.
  EXPECT_EQ(dwg::listFolder(dir.path(), items, {"*.dwg", true}), 2u);
  items.clear();
  EXPECT_EQ(dwg::listFolder(dir.path(), items, {"*.SLD", false}), 1u);
  EXPECT_EQ(items[0].version, 0);
  items.clear();
  // A missing directory and an empty path both list nothing.
  EXPECT_EQ(dwg::listFolder(dir / "missing", items), 0u);
  EXPECT_EQ(dwg::listFolder("", items), 0u);
}

TEST_F(FolderTest, UnreadableFileKeepsItsRecord) {
  const auto path = dir.write("locked.dwg", drawing("AC1015", dvtest::record({"Inner"})));
  ::chmod(path.c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  // Without privileges the mode-0 file cannot be opened. It is still listed, named after its stem
  // and with version 0.
  dvtest::runUnprivileged([&] {
    std::vector<dwg::DrawingItem> items;
    ASSERT_EQ(dwg::listFolder(dir.path(), items), 1u);
    EXPECT_EQ(items[0].blockName, "locked");
    EXPECT_EQ(items[0].version, 0);
  });
}

// refreshRecord fills the file name, name, version and size from the file. loadRecordDetails
// rereads the name and version after the file has changed. Both return false for a missing file.
TEST_F(FolderTest, RefreshAndReloadRecord) {
  const auto path = dir.write("pump.dwg", drawing("AC1015", dvtest::record({"Pump"})));
  dwg::DrawingItem item;
  ASSERT_TRUE(dwg::refreshRecord(item, path));
  EXPECT_EQ(item.fileName, "pump.dwg");
  EXPECT_EQ(item.blockName, "Pump");
  EXPECT_EQ(item.version, 1015);
  EXPECT_EQ(item.fileSize, std::filesystem::file_size(path));

  dir.write("pump.dwg", drawing("AC1014", dvtest::record({"Pump2"})));
  ASSERT_TRUE(dwg::loadRecordDetails(path, item));
  EXPECT_EQ(item.blockName, "Pump2");
  EXPECT_EQ(item.version, 1014);
  EXPECT_FALSE(dwg::refreshRecord(item, dir / "gone.dwg"));
  EXPECT_FALSE(dwg::loadRecordDetails(dir / "gone.dwg", item));
}

// Clearing keeps the first field and zeros the remaining 76 of the 80 bytes.
TEST_F(FolderTest, ClearDesignSummaryKeepsOnlyTheName) {
  const auto path = dir.write("pump.dwg", drawing("AC1015", dvtest::record({"Pump", "1.5", "2", "3", "note"})));
  ASSERT_EQ(dwg::clearDesignSummary(path), dwg::HeaderWriteStatus::Written);
  dwg::DrawingItem item;
  ASSERT_TRUE(dwg::loadRecordDetails(path, item));
  EXPECT_EQ(item.headerData, "Pump" + std::string(76, '\0'));
}

// Renaming replaces only the first field, and the option true keeps the modification time set by
// utimensat. A 90-character name, longer than the 80-byte record, and an R12 drawing both give
// NotSupported; a missing file gives Failed.
TEST_F(FolderTest, RenameBlockWritesTheRecordKeepingItsFields) {
  const auto path = dir.write("pump.dwg", drawing("AC1015", dvtest::record({"Pump", "1.5", "2", "3", "note"})));
  const timespec old[2] = {{1000000000, 0}, {1100000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  ASSERT_EQ(dwg::renameBlock(path, "Valve", true), dwg::HeaderWriteStatus::Written);
  dwg::DrawingItem item;
  ASSERT_TRUE(dwg::loadRecordDetails(path, item));
  EXPECT_EQ(item.headerData, dvtest::record({"Valve", "1.5", "2", "3", "note"}));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
  EXPECT_EQ(dwg::renameBlock(path, std::string(90, 'n')), dwg::HeaderWriteStatus::NotSupported);
  const auto r12 = dir.write("old.dwg", "AC1009" + std::string(100, '\0'));
  EXPECT_EQ(dwg::renameBlock(r12, "X"), dwg::HeaderWriteStatus::NotSupported);
  EXPECT_EQ(dwg::renameBlock(dir / "gone.dwg", "X"), dwg::HeaderWriteStatus::Failed);
}

// applyDrawingDetails takes the name and version from a reader opened on memory, replacing the
// name set beforehand with the record's "InZip".
TEST(DrawingDetails, PackageEntryInMemoryTakesNameAndVersion) {
  const std::string bytes = drawing("AC1015", dvtest::record({"InZip"}));
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  dwg::DrawingItem item;
  item.setBlockName("entry");
  reader.openMemory(bytes);
  dwg::applyDrawingDetails(reader, item);
  reader.detach();
  EXPECT_EQ(item.blockName, "InZip");
  EXPECT_EQ(item.version, 1015);
}

}  // namespace
