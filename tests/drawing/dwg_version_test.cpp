/*
 * Checks how a six-character DWG stamp becomes a signed 16-bit version number, how that number
 * maps to a release name, and that the drawing reader refuses files under sixteen bytes. Each
 * stamp's parsed value is fed straight into releaseName, so a rejected stamp must give 0 and 0
 * must name "Unknown".
 */
#include "drawing/dwg_version.h"

#include <gtest/gtest.h>

#include "drawing/drawing_file_reader.h"
#include "support/temp_dir.h"

namespace {

// One row: the stamp bytes, the version they must parse to, and the release name that version must
// map to; a version of 0 marks a stamp that is not accepted.
struct StampCase {
  std::string stamp;
  std::int16_t version;
  std::string release;
};

TEST(DwgVersion, StampGivesVersionAndRelease) {
  // Case and prefix matter, so "ac1015" and "XY1015" give 0, as do letter and all-NUL tails; a
  // dotted stamp drops its dot, so "AC2.10" reads as 210 and "AC2.21" as 221.
  const StampCase cases[] = {
      {"AC1015", 1015, "R2000"}, {"AC1018", 1018, "R2004"}, {"AC1016", 1016, "Unknown"},
      {"AC1014", 1014, "R14"},   {"AC1012", 1012, "R13"},   {"AC1009", 1009, "R12"},
      {"AC2.10", 210, "R2.1"},   {"AC1.40", 140, "R1.4"},   {"AC2.21", 221, "R2.21"},
      {"AC1021", 1021, "R2007"}, {"XY1015", 0, "Unknown"}, {"ac1015", 0, "Unknown"},
      {"ACABCD", 0, "Unknown"},  {std::string("AC\0\0\0\0", 6), 0, "Unknown"},
      // Hundredths that are not exact binary fractions still truncate to the stamp's digits.
      {"AC0.29", 29, "Unknown"}, {"AC1.15", 115, "Unknown"},
      // Numbers no signed 16-bit version holds are no version at all.
      {"AC999.", 0, "Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(dwg::versionFromStamp(c.stamp), c.version);
    // releaseName runs on the parsed value rather than the expected one, so a wrong parse fails
    // both checks.
    EXPECT_EQ(dwg::releaseName(c.version), c.release);
  }
}

TEST(DwgVersion, ReleaseTableCoversEveryListedNumber) {
  const std::pair<int, const char*> table[] = {
      {120, "R1.2"},  {150, "R1.5"},  {220, "R2.2"}, {222, "R2.x"},  {1001, "R2.x"}, {1002, "R2.5"},
      {1003, "R2.6"}, {1004, "R9"},   {1005, "R9.x"}, {1006, "R10"}, {1007, "R11"},  {1008, "R11"},
      {1010, "R13"},  {1011, "R13"},  {1013, "R14"}, {1017, "Unknown"}, {1024, "R2010"}, {1027, "R2013"}, {1032, "R2018"}, {1033, "Unknown"}, {0, "Unknown"}};
  for (const auto& [version, name] : table) EXPECT_EQ(dwg::releaseName(static_cast<std::int16_t>(version)), name) << version;
}

TEST(DwgVersion, FileShorterThanSixteenBytesIsNoDrawing) {
  dvtest::TempDir dir;
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  // Six stamp bytes plus nine NULs make fifteen bytes, so open returns 0 and leaves the reader
  // closed; one NUL more reaches sixteen, and the stamp's version comes back.
  EXPECT_EQ(reader.open(dir.write("short.dwg", "AC1015" + std::string(9, '\0'))), 0);
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(reader.open(dir.write("just.dwg", "AC1015" + std::string(10, '\0'))), 1015);
  EXPECT_TRUE(reader.isOpen());
}

}  // namespace
