// Conversions of the code pages named by drawing summaries and ZIP names.

#include <gtest/gtest.h>

#include <string>

#include "os/codepage.h"

namespace {

using namespace std::string_literals;

// Every code page the summary record's index table names (0 means no conversion).
constexpr int kSummaryCodePages[] = {1252, 1250, 1253, 1254, 437, 850, 852, 855, 857, 860, 861, 863,
                                     864,  865,  869,  932,  950, 949, 1361, 866, 1251, 936, 1255,
                                     1256, 1257, 874,  1200};

// Every page but these six is treated as one byte per character, which the round-trip test relies
// on.
bool isSingleByte(int codePage) {
  return codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950 && codePage != 1361 &&
         codePage != 1200;
}

// 65001 and 1258 are accepted too, though the table does not list them.
TEST(CodePage, EverySummaryCodePageIsValid) {
  for (int cp : kSummaryCodePages) EXPECT_TRUE(os::isValidCodePage(cp)) << cp;
  EXPECT_TRUE(os::isValidCodePage(65001));
  EXPECT_TRUE(os::isValidCodePage(1258));
}

TEST(CodePage, UnknownCodePagesAreRefused) {
  // 0 is refused here as well, and both directions report UnknownCodePage for each of these
  // values.
  for (int cp : {0, -1, 1, 12345, 65000}) {
    EXPECT_FALSE(os::isValidCodePage(cp)) << cp;
    EXPECT_EQ(os::decode("abc", cp).status, os::CodePageStatus::UnknownCodePage) << cp;
    EXPECT_EQ(os::encode("abc", cp).status, os::CodePageStatus::UnknownCodePage) << cp;
  }
}

// A single-byte code page must give back each byte it reads: any byte that decodes must
// encode to itself.
TEST(CodePage, SingleByteCodePagesRoundTripEveryMappedByte) {
  // Bytes 0x20 to 0xFF give 224 candidates. Undefined ones are skipped, but more than 0xC0, that
  // is 192, must decode, so a page that maps almost nothing fails.
  for (int cp : kSummaryCodePages) {
    if (!isSingleByte(cp)) continue;
    int mapped = 0;
    for (int b = 0x20; b <= 0xFF; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const auto decoded = os::decode(byte, cp);
      if (!decoded.ok()) continue;
      ++mapped;
      const auto encoded = os::encode(decoded.text, cp);
      EXPECT_TRUE(encoded.ok()) << "code page " << cp << " byte " << b;
      EXPECT_EQ(encoded.text, byte) << "code page " << cp << " byte " << b;
    }
    EXPECT_GT(mapped, 0xC0) << "code page " << cp;
  }
}

TEST(CodePage, TextsOfTheirLanguagesRoundTrip) {
  struct Case {
    int codePage;
    std::string utf8;
    std::string bytes;
  };
  // Each text must encode to the given bytes and decode back. The s suffix on the 1200 bytes keeps
  // the embedded NUL bytes, where a plain literal would end at the first one.
  const Case cases[] = {
      {1252, "Café €", "Caf\xE9 \x80"},
      {1250, "Łódź", "\xA3\xF3\x64\x9F"},
      {1251, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {866, "Да", "\x84\xA0"},
      {437, "Ä½", "\x8E\xAB"},
      {932, "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
      {936, "中文", "\xD6\xD0\xCE\xC4"},
      {949, "한국어", "\xC7\xD1\xB1\xB9\xBE\xEE"},
      {950, "中文", "\xA4\xA4\xA4\xE5"},
      {1361, "한국어", "\xD0\x65\x8A\x82\xB4\xE1"},
      {1200, "A\u00E9中", "A\0\xE9\0\x2D\x4E"s},
      {65001, "中文", "中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const auto encoded = os::encode(c.utf8, c.codePage);
    EXPECT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.text, c.bytes);
    const auto decoded = os::decode(c.bytes, c.codePage);
    EXPECT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.text, c.utf8);
  }
}

// CP1258 holds a base letter back in case a combining mark follows; the last letter must
// still come out.
TEST(CodePage, StatefulCodePageEmitsItsLastCharacter) {
  // A letter held back must still be written when the input ends, both after a longer text and for
  // a single letter.
  const auto decoded = os::decode("Vie\xD2t", 1258);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.text.back(), 't');
  EXPECT_EQ(os::decode("a", 1258).text, "a");
}

TEST(CodePage, StrictConversionReportsTheOffsetOfTheFault) {
  struct Case {
    const char* name;
    int codePage;
    bool encodeDirection;
    std::string input;
    std::string converted;
    std::size_t offset;
  };
  // Conversion stops at the first fault and returns the text converted so far with the fault's
  // offset in the input bytes. In the 1251 case the first character takes two input bytes and one
  // output byte, so the offset is 2 while the text holds one byte. An odd UTF-16 length faults at
  // the lone last byte, offset 2.
  const Case cases[] = {
      {"undefined byte of 1252", 1252, false, "ab\x81", "ab", 2},
      {"odd UTF-16 length", 1200, false, "A\0B"s, "A", 2},
      {"invalid UTF-8 read as 65001", 65001, false, "ok\xC0\xAF", "ok", 2},
      {"Chinese into 1252", 1252, true, "a中", "a", 1},
      {"invalid UTF-8 into 1251", 1251, true, "\xD0\x94\xFF", "\xC4", 2},
      {"lone surrogate into UTF-16", 1200, true, "\xED\xA0\x80", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = c.encodeDirection ? os::encode(c.input, c.codePage) : os::decode(c.input, c.codePage);
    EXPECT_EQ(result.status, os::CodePageStatus::Unconvertible);
    EXPECT_EQ(result.text, c.converted);
    EXPECT_EQ(result.errorOffset, c.offset);
  }
}

// 20000 repeats give 40000 characters at two bytes each in UTF-16, so 80000 bytes, and decoding
// them must give back the whole text.
TEST(CodePage, LongInputConvertsWhole) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "图块";
  const auto encoded = os::encode(text, 1200);
  ASSERT_TRUE(encoded.ok());
  EXPECT_EQ(encoded.text.size(), 80000u);
  EXPECT_EQ(os::decode(encoded.text, 1200).text, text);
}

}  // namespace
