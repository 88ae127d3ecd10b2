// Field-level rules of the container: DOS time, option bits, entry names, wildcards.
#include <gtest/gtest.h>

#include "packages/zip_header.h"
#include "packages/zip_names.h"
#include "packages/zip_wildcard.h"
#include "packages/zip_builder.h"

namespace {

TEST(ZipFormat, CompressionOptionBitsFollowTheLevel) {
  const std::pair<int, int> cases[] = {{1, 6}, {2, 4}, {8, 2}, {9, 2}, {-1, 0}, {0, 0}, {3, 0}, {6, 0}, {7, 0}};
  for (auto [level, bits] : cases) EXPECT_EQ(zipfmt::optionBitsForLevel(level), bits) << "level " << level;
}

// tm_mon is zero-based, so 2 means the third month, and tm_sec 31 is odd, which matters for the
// two-second packing checked below.
TEST(ZipFormat, DosTimeAndDateRoundTrip) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 31;
  // Hours take bits 11 and up, minutes take bits 5 to 10, and seconds are halved into bits 0 to 4:
  // 13*2048 + 45*32 + 31/2, where the odd 31 truncates to 15.
  EXPECT_EQ(zipfmt::dosTime(t), 13 * 2048 + 45 * 32 + 15);
  // Years since 1980 sit from bit 9 up, the one-based month from bit 5 and the day below: 44*512 +
  // 3*32 + 15.
  EXPECT_EQ(zipfmt::dosDate(t), (2024 - 1980) * 512 + 3 * 32 + 15);
  // A value of -1 lets mktime work out daylight saving itself, so the expected time_t is not
  // shifted by an hour.
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  std::uint16_t time = 0, date = 0;
  zipfmt::toDos(when, time, date);
  // The 31 seconds were stored as 15 and come back as 30, one second before the original.
  EXPECT_EQ(zipfmt::fromDos(time, date), when - 1);  // two-second resolution
}

TEST(ZipFormat, YearsUpTo1980GiveZeroYearPart) {
  std::tm t{};
  t.tm_year = 1975 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 1;
  // Shifting right by 9 leaves only the year part; a year before 1980 yields 0 there rather than a
  // wrapped negative value.
  EXPECT_EQ(zipfmt::dosDate(t) >> 9, 0);
}

TEST(ZipNames, WrittenWithSlashesAndCodePage936) {
  // Backslash separators become forward slashes, and a file name gets no trailing slash.
  EXPECT_EQ(encodeEntryName("Pumps\\a.dwg", false).bytes, "Pumps/a.dwg");
  // Passing true marks a directory, which gets a trailing slash.
  EXPECT_EQ(encodeEntryName("Pumps\\Valves", true).bytes, "Pumps/Valves/");
  const StoredName chinese = encodeEntryName("阀门\\乗.dwg", false);
  EXPECT_EQ(chinese.bytes, "\xB7\xA7\xC3\xC5/\x81\x5C.dwg");
  // The UTF-8 flag stays off because every character fits code page 936.
  EXPECT_FALSE(chinese.utf8);
  // A character code page 936 lacks is kept in UTF-8 and flagged, not turned into "?".
  const StoredName emoji = encodeEntryName("a\xF0\x9F\x98\x80.dwg", false);
  EXPECT_TRUE(emoji.utf8);
  EXPECT_EQ(emoji.bytes, "a\xF0\x9F\x98\x80.dwg");
}

// flags is the general purpose bit field, where 0x800 is bit 11 (UTF-8 name). The high byte of
// madeBy is the host system: 20 is MS-DOS version 2.0 and 0x31E is Unix version 3.0. extra holds
// raw extra-field bytes.
struct DecodeCase {
  const char* what;
  std::string raw;
  std::uint16_t flags;
  std::uint16_t madeBy;
  std::string extra;
  std::string expected;
};

TEST(ZipNames, ReadAsTheArchiveSays) {
  // The expected results keep a backslash only between folder and file, so the 0x5C byte inside a
  // double-byte character must not be read as a separator.
  const std::string gbk = "\xB7\xA7\xC3\xC5/\x81\x5C.dwg";  // 阀门/乗.dwg, trail byte 0x5C
  const std::string utf8 = "阀门/乗.dwg";
  const DecodeCase cases[] = {
      {"code page 936 from DOS", gbk, 0, 20, "", "阀门\\乗.dwg"},
      {"flag bit 11", utf8, 0x800, 20, "", "阀门\\乗.dwg"},
      {"Unix-made valid UTF-8", utf8, 0, 0x31E, "", "阀门\\乗.dwg"},
      {"Unix-made code page 936", gbk, 0, 0x31E, "", "阀门\\乗.dwg"},
      {"Unicode path field", "xx.dwg\xA0", 0, 20, dvtest::unicodePathExtra("xx.dwg\xA0", "图.dwg"), "图.dwg"},
      {"stale Unicode path field", gbk, 0, 20, dvtest::unicodePathExtra("other", "图.dwg"), "阀门\\乗.dwg"},
      {"directory trailing slash", "Pumps/Valves/", 0, 20, "", "Pumps\\Valves"},
  };
  // Every decoded name uses backslashes, and a directory loses its trailing slash.
  for (const auto& c : cases) {
    EXPECT_EQ(decodeEntryName(c.raw, c.flags, c.madeBy, c.extra), c.expected) << c.what;
  }
}

TEST(Wildcard, MatchesLikeTheFileSystemIgnoringCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.dwg", "a.DWG", true},  {"*.dwg", "a.dwg.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},      {"*", "x", true},              {"", "x", false},
      {"*", "", false},          {"*ump*", "Pumps", true},      {"p*s*.dwg", "Pumps.dwg", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},  {"**", "abc", true},
  };
  // An empty pattern matches nothing, and "*" does not match an empty name. The long run of 'a'
  // with no 'b' must still be rejected.
  for (const auto& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
