// The column list and the dialog and clipboard settings in their INI files.
#include <gtest/gtest.h>

#include <fstream>

#include "os/codepage.h"
#include "reports/report_settings.h"
#include "support/temp_dir.h"

namespace {

using reports::Column;

TEST(ReportColumns, RowsRoundTripInOrderWithCommasInCaptions) {
  dvtest::TempDir dir;
  os::IniFile ini(dir / "layout.ini");
  // An empty INI gives the default column list.
  EXPECT_EQ(reports::readColumns(ini, 0x0804), reports::defaultColumns(0x0804));
  const std::vector<Column> list = {{reports::kTitle, "Title, main", true}, {reports::kName, "名称", false},
                                    {reports::kThumbnail, "缩略图", true}};
  ASSERT_TRUE(reports::writeColumns(ini, list));
  // Each row is stored as caption, id and a 0 or 1 checked flag; "Title, main" reads back whole
  // although it holds a comma.
  EXPECT_EQ(ini.value("Attributes", "0"), "Title, main,10,1");
  EXPECT_EQ(ini.value("Attributes", "1"), "名称,1,0");
  EXPECT_EQ(reports::readColumns(ini, 0x0804), list);
  // A shorter list leaves none of the longer one's rows behind.
  ASSERT_TRUE(reports::writeColumns(ini, {list[0]}));
  EXPECT_EQ(reports::readColumns(ini, 0x0804), std::vector<Column>{list[0]});
}

TEST(ReportColumns, ReadingStopsAndSkipsAsTheRulesSay) {
  dvtest::TempDir dir;
  std::ofstream(dir / "a.ini") << "[Attributes]\r\n0=A,1,1\r\n1=B,6,1\r\n2=C,19,1\r\n3=D,1,1\r\n4=E,5,1\r\n"
                                  "5=F,0,1\r\n6=G,10,1\r\n";
  std::vector<Column> expected = {{1, "A", true}, {5, "E", true}};
  EXPECT_EQ(reports::readColumns(os::IniFile(dir / "a.ini"), 0x0804), expected);
  // The empty row 1 ends the reading, so B in row 2 is not read.
  std::ofstream(dir / "b.ini") << "[Attributes]\r\n0=A,4,1\r\n1=\r\n2=B,5,1\r\n";
  expected = {{4, "A", true}};
  EXPECT_EQ(reports::readColumns(os::IniFile(dir / "b.ini"), 0x0804), expected);
}

TEST(ReportSettings, SortByIsAColumnIdWrittenAndReadAlike) {
  dvtest::TempDir dir;
  os::IniFile ini(dir / "layout.ini");
  // On an empty INI, subFolder defaults to true, sortBy to 0 and the columns to the defaults.
  reports::ReportSettings s = reports::readReportSettings(ini, 0x0409);
  EXPECT_TRUE(s.subFolder);
  EXPECT_EQ(s.sortBy, 0);
  EXPECT_EQ(s.columns, reports::defaultColumns(0x0409));
  s.path = "/lib/门";
  s.subFolder = false;
  s.sortBy = reports::kSize;
  s.dateType = "%d/%m/%y";
  s.refLink = true;
  s.fileFilter = 2;
  s.columns = {{reports::kSize, "Size", true}};
  ASSERT_TRUE(reports::writeReportSettings(ini, s));
  // SortBy is written as the column id in digits.
  EXPECT_EQ(ini.value("General", "SortBy"), "5");
  const reports::ReportSettings back = reports::readReportSettings(ini, 0x0409);
  EXPECT_EQ(back.path, s.path);
  EXPECT_FALSE(back.subFolder);
  EXPECT_EQ(back.sortBy, reports::kSize);
  EXPECT_EQ(back.dateType, s.dateType);
  EXPECT_TRUE(back.refLink);
  EXPECT_EQ(back.fileFilter, 2);
  EXPECT_EQ(back.columns, s.columns);

  // A stored SortBy may be a caption or a number: "标题" reads as 10 and "last saved by" as 17,
  // while "Unknown", "6" and "99" all fall back to 0 and "18" is taken as 18.
  const std::pair<const char*, int> stored[] = {{"标题", 10}, {"last saved by", 17}, {"Unknown", 0},
                                                 {"6", 0}, {"99", 0}, {"18", 18}};
  for (const auto& [value, id] : stored) {
    ini.write("General", "SortBy", value);
    EXPECT_EQ(reports::readSortBy(ini), id) << value;
  }
}

TEST(ClipboardTableSettings, OnlyCheckedColumnsOtherThanTheThumbnail) {
  dvtest::TempDir dir;
  // The file text is converted to code page 936 before it is written.
  std::ofstream(dir / "AttrTab.ini") << os::toCp936("[General]\r\nSortBy=大小\r\nDateType=%Y\r\n[Attributes]\r\n"
                                        "0=缩略图,7,1\r\n1=文件名,1,1\r\n2=标题,10,0\r\n3=大小,5,1\r\n");
  const auto s = reports::readClipboardTableSettings(os::IniFile(dir / "AttrTab.ini"), 0x0804);
  // Of the four rows, the thumbnail (id 7) and the unchecked title are left out.
  const std::vector<Column> expected = {{1, "文件名", true}, {5, "大小", true}};
  EXPECT_EQ(s.columns, expected);
  // SortBy names the caption 大小, which reads back as kSize.
  EXPECT_EQ(s.sortBy, reports::kSize);
  EXPECT_EQ(s.dateFormat, "%Y");
}

}  // namespace
