// Code page 936: the encoding of every file this system keeps.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "os/codepage.h"

namespace {

using namespace std::string_literals;

TEST(Cp936, ChineseTextRoundTrips) {
  const std::string text = "图块库 Lib\\门.dwg";
  const std::string bytes = "\xCD\xBC\xBF\xE9\xBF\xE2 Lib\\\xC3\xC5.dwg";
  const auto encoded = os::encode(text, 936);
  ASSERT_TRUE(encoded.ok());
  EXPECT_EQ(encoded.text, bytes);
  const auto decoded = os::decode(bytes, 936);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.text, text);
  EXPECT_EQ(os::toCp936(text), bytes);
  EXPECT_EQ(os::fromCp936(bytes), text);
}

// Codes where the platform's table differs from plain GB2312/GBK readings, and the corners
// of the three user-defined areas, which the platform maps onto the Private Use Area.
TEST(Cp936, PlatformSpecificCodesMapBothWays) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", "\u20AC"},          // euro sign, single byte
      {"\xA1\xA4", "\u00B7"},      // middle dot
      {"\xA1\xAA", "\u2014"},      // em dash
      {"\xAA\xA1", "\uE000"},      // first user-defined area
      {"\xAF\xFE", "\uE233"},
      {"\xF8\xA1", "\uE234"},      // second
      {"\xFE\xFE", "\uE4C5"},
      {"\xA1\x40", "\uE4C6"},      // third, trail bytes 40-A0 without 7F
      {"\xA1\x7E", "\uE504"},
      {"\xA1\x80", "\uE505"},
      {"\xA7\xA0", "\uE765"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const auto decoded = os::decode(c.bytes, 936);
    EXPECT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.text, c.utf8);
    const auto encoded = os::encode(c.utf8, 936);
    EXPECT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.text, c.bytes);
  }
}

TEST(Cp936, EveryUserDefinedCodeRoundTripsToItsOwnCharacter) {
  std::set<std::string> seen;
  auto check = [&](int leadFirst, int leadLast, int trailFirst, int trailLast) {
    for (int lead = leadFirst; lead <= leadLast; ++lead) {
      for (int trail = trailFirst; trail <= trailLast; ++trail) {
        if (trail == 0x7F) continue;
        const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
        const auto decoded = os::decode(bytes, 936);
        ASSERT_TRUE(decoded.ok()) << std::hex << lead << trail;
        ASSERT_EQ(decoded.text.size(), 3u);  // one BMP character
        EXPECT_EQ(os::encode(decoded.text, 936).text, bytes);
        seen.insert(decoded.text);
      }
    }
  };
  check(0xAA, 0xAF, 0xA1, 0xFE);
  check(0xF8, 0xFE, 0xA1, 0xFE);
  check(0xA1, 0xA7, 0x40, 0xA0);
  EXPECT_EQ(seen.size(), 0xE766u - 0xE000u);
  EXPECT_EQ(*seen.begin(), "\uE000");
  EXPECT_EQ(*seen.rbegin(), "\uE765");
}

TEST(Cp936, StrictConversionStopsAtTheFirstFault) {
  struct Case {
    const char* name;
    std::string input;
    bool encodeDirection;
    std::string converted;
    std::size_t offset;
  };
  const Case cases[] = {
      {"truncated lead byte", "ab\xD6", false, "ab", 2},
      {"byte outside the table", "a\xFF" "b", false, "a", 1},
      {"lead byte before a line feed", "\xD6\xD0\xD6\n", false, "中", 2},
      {"unassigned pair", "x\xA2\xAB", false, "x", 1},
      {"character the code page lacks", "ab\U0001F600c", true, "ab", 2},
      {"invalid UTF-8", "\xE4\xB8\xAD\xC0\xAF", true, "\xD6\xD0", 3},
      {"surrogate in UTF-8", "a\xED\xA0\x80", true, "a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = c.encodeDirection ? os::encode(c.input, 936) : os::decode(c.input, 936);
    EXPECT_EQ(result.status, os::CodePageStatus::Unconvertible);
    EXPECT_EQ(result.text, c.converted);
    EXPECT_EQ(result.errorOffset, c.offset);
  }
}

TEST(Cp936, LenientDecodeReplacesBadBytesAndKeepsTheStructure) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"k=\xD6\n", "k=\uFFFD\n"},               // a lead byte does not swallow the line feed
      {"\xD6=1", "\uFFFD=1"},                    // nor the '='
      {"ab\xD6", "ab\uFFFD"},                    // truncated at the end
      {"\xFF\xFF" "a", "\uFFFD\uFFFD" "a"},      // one replacement per bad byte
      {"\xA2\xAB" "b", "\uFFFD" "b"},            // an unassigned pair is one character
      {"\x81\x7F", "\uFFFD\x7F"},
      {"\xD6\xD0\0\xCE\xC4"s, "中\0文"s},        // NUL is a character like any other
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::fromCp936(c.bytes), c.utf8);
  }
}

TEST(Cp936, LenientEncodeWritesQuestionMarks) {
  EXPECT_EQ(os::toCp936("a\U0001F600b"), "a?b");
  EXPECT_EQ(os::toCp936("x\xC0\xAFy"), "x??y");        // each invalid byte
  EXPECT_EQ(os::toCp936("\xE4\xB8"), "??");              // truncated sequence
  EXPECT_EQ(os::toCp936("\xED\xA0\x80" "z"), "???z");    // encoded surrogate
  EXPECT_EQ(os::toCp936("中\U0001F600文"), "\xD6\xD0?\xCE\xC4");
}

TEST(Cp936, LengthCountsDoubleByteCharactersAsTwo) {
  struct Case {
    std::string utf8;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0}, {"abc", 3}, {"图块", 4}, {"a图b", 4}, {"\u20AC", 1}, {"\U0001F600", 1}, {"\uE000", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(os::cp936Length(c.utf8), c.length) << c.utf8;
}

TEST(Cp936, CutToBytesNeverSplitsACharacter) {
  struct Case {
    std::string utf8;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"图块ab", 3, "图"},  {"图块ab", 4, "图块"}, {"图块ab", 5, "图块a"}, {"a图", 2, "a"},
      {"abc", 10, "abc"},   {"图", 0, ""},        {"\u20ACx", 1, "\u20AC"},
      {"\U0001F600x", 1, "\U0001F600"},  // stands for one '?' byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::cutToCp936Bytes(c.utf8, c.maxBytes), c.expected) << c.utf8 << " / " << c.maxBytes;
  }
}

TEST(Cp936, CutRawBytesNeverSplitsAPair) {
  struct Case {
    std::string bytes;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"\xCD\xBC\xBF\xE9", 3, "\xCD\xBC"},
      {"a\xCD\xBC", 2, "a"},
      {"a\xCD\xBC", 3, "a\xCD\xBC"},
      {"ab", 5, "ab"},
      {"\xCD\x41\x42", 1, ""},      // 0x41 is a valid second byte: "\xCD\x41" is one character
      {"\xCD\x20x", 1, "\xCD"},     // a space cannot follow a lead byte: it stands alone
      {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::cutCp936Bytes(c.bytes, c.maxBytes), c.expected);
  }
}

}  // namespace
