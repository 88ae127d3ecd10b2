// Times and sizes as report cells show them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "reports/report_format.h"

namespace {

class ReportFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Uses the UTC time zone so cells formatted from times made with timegm read the same on every
    // host.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Turns calendar fields into a time_t read as UTC.
  static std::time_t at(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
  }
};

TEST_F(ReportFormatTest, HashFlagDropsLeadingZeros) {
  const std::time_t t = at(2004, 1, 5, 8, 2, 45);
  const std::pair<const char*, const char*> cases[] = {
      {"%y-%#m-%#d %#H:%M", "04-1-5 8:02"},
      {"%#m/%#d/%Y %#I:%M %p", "1/5/2004 8:02 AM"},
      {"%d/%m/%y", "05/01/04"},
      {"%#H:%M:%S", "8:02:45"},
      {"%b %#d, %Y", "Jan 5, 2004"},
      {"100%%", "100%"},
      {"", "04-1-5 8:02"},  // the engine's own default
  };
  // "%#" drops the leading zero, so 08 and 01 show as 8 and 1 while "%M" keeps 02; an empty format
  // gives the same text as the first case.
  for (const auto& [format, text] : cases) EXPECT_EQ(reports::formatTime(t, format), text) << format;
  // A time of 0 gives an empty cell whatever the format.
  EXPECT_EQ(reports::formatTime(0, "%Y"), "");
}

TEST_F(ReportFormatTest, AccessTimeLosesOnlyAMidnightTimeOfDay) {
  // Only an exact midnight loses its time of day: 00:00 leaves "04-1-30", while 20:30 and 20:00
  // keep theirs.
  EXPECT_EQ(reports::formatAccessTime(at(2004, 1, 30, 0, 0, 0), "%y-%#m-%#d %#H:%M"), "04-1-30");
  EXPECT_EQ(reports::formatAccessTime(at(2004, 1, 30, 20, 30, 0), "%y-%#m-%#d %#H:%M"), "04-1-30 20:30");
  EXPECT_EQ(reports::formatAccessTime(at(2004, 1, 30, 20, 0, 0), "%#H:%M"), "20:00");
  EXPECT_EQ(reports::formatAccessTime(at(2010, 1, 30, 0, 0, 0), "%Y"), "2010");  // a date-only format keeps its year
}

TEST(ByteSize, ThreeSignificantDigitsWithAUnit) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 bytes"}, {532, "532 bytes"}, {1024, "1.00 KB"}, {1340, "1.30 KB"},
      {132000, "128 KB"}, {2400016, "2.28 MB"}, {12900000, "12.3 MB"}, {5ull << 30, "5.00 GB"},
  };
  // Digits are cut, not rounded: 1340 / 1024 = 1.308 shows as 1.30, 132000 / 1024 = 128.9 as 128,
  // and 2400016 bytes, 2.289 MB, as 2.28.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(reports::formatByteSize(bytes, 0x0409), text) << bytes;
  // The second argument picks the unit words; with 0x0804, "bytes" becomes 字节.
  EXPECT_EQ(reports::formatByteSize(532, 0x0804), "532 字节");
}

}  // namespace
