/*
 * Tests how a drawing's summary properties are found and decoded. SummaryScanner searches the
 * bytes from a start offset, in windows, for a cookie-marked record. It turns that record's coded
 * text groups, each with a code-page index, into slots, and DrawingSummary::load runs it on a file
 * and exposes the fields. The start depends on the version stamp and, for R2000, on a locator
 * record. The cases cover field codes, record order, custom entries, code pages, window seams,
 * truncation, version gating and the cookie search itself.
 */
#include "drawing/summary_scanner.h"

#include <gtest/gtest.h>

#include <random>

#include "drawing/byte_source.h"
#include "drawing/drawing_summary.h"
#include "os/le_bytes.h"
#include "summary_fixture.h"
#include "support/temp_dir.h"

namespace {

using dvtest::SummaryRecord;

// Codes 2, 3, 4, 6, 7, 8, 9 and 1 fill the named text fields, 300 and 301 are custom entries, and
// 40 to 42 carry reals; end() writes code 0.
SummaryRecord fullRecord() {
  SummaryRecord r;
  r.text(2, "Title").text(3, "Subject").text(4, "Author").text(6, "Comments").text(7, "Keywords")
      .text(8, "Saver").text(9, "Rev 3").text(300, "Owner=Smith").text(301, "Part=42")
      .real(40, 1.0).real(41, 2.0).real(42, 3.0).text(1, "http://base/").end();
  return r;
}

class SummaryTest : public ::testing::Test {
 protected:
  // Writes the bytes to s.dwg in the temporary folder and checks load's result against expected
  // before returning the summary.
  dwg::DrawingSummary load(const std::string& bytes, bool expected = true) {
    const auto path = dir.write("s.dwg", bytes);
    dwg::DrawingSummary s;
    EXPECT_EQ(s.load(path), expected);
    return s;
  }
  dvtest::TempDir dir;
};

TEST_F(SummaryTest, FullRecordFillsEveryField) {
  // 3000 lies past 2048, where scanning starts for this version.
  const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 3000, fullRecord().bytes()));
  EXPECT_EQ(s.title(), "Title");
  EXPECT_EQ(s.subject(), "Subject");
  EXPECT_EQ(s.author(), "Author");
  EXPECT_EQ(s.keywords(), "Keywords");
  EXPECT_EQ(s.comments(), "Comments");
  EXPECT_EQ(s.hyperlinkBase(), "http://base/");
  EXPECT_EQ(s.lastSavedBy(), "Saver");
  EXPECT_EQ(s.revisionNumber(), "Rev 3");
  EXPECT_EQ(s.customProperties(), (std::vector<std::string>{"Owner=Smith", "Part=42"}));
}

TEST_F(SummaryTest, UnknownGroupEndsTheRecord) {
  SummaryRecord r;
  // Group 90 is not a known code, so the record ends there: the title before it is kept and the
  // hyperlink group after it is never read.
  r.text(2, "Title").real(42, 3.0).end(90).text(1, "http://base/").end();
  const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 3000, r.bytes()));
  EXPECT_EQ(s.title(), "Title");
  EXPECT_EQ(s.hyperlinkBase(), "");
}

TEST_F(SummaryTest, LastRecordWinsAndRepeatedGroupReplaces) {
  SummaryRecord first, second;
  first.text(2, "Old title").text(4, "Old author").end();
  second.text(2, "New title").text(2, "Newer title").end();
  // Two cookies 100 filler bytes apart: the second record replaces the whole first one, and inside
  // it the later of two code-2 groups wins.
  const dwg::DrawingSummary s =
      load(dvtest::drawingWithPayload("AC1014", 3000, first.bytes() + std::string(100, 'z') + second.bytes()));
  EXPECT_EQ(s.title(), "Newer title");
  EXPECT_EQ(s.author(), "");  // every cookie starts afresh
}

TEST(SummaryCustomEntries, TrimmedKeptOrDropped) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"  Owner=Smith  ", "Owner=Smith"}, {"   ", std::nullopt}, {"=", std::nullopt}, {"", std::nullopt},
      {"  = ", std::string("=")}, {"NoEquals", "NoEquals"}, {"x=", "x="}, {"=value", "=value"}};
  for (const auto& [entry, expected] : cases) {
    std::string trimmed;
    // Spaces are trimmed at both ends; blank or empty text is dropped, and a bare "=" is dropped
    // while "  = " is kept as "="; text without "=" or with one empty side is kept.
    const bool kept = dwg::DrawingSummary::keepCustomEntry(entry, trimmed);
    EXPECT_EQ(kept, expected.has_value()) << '"' << entry << '"';
    if (kept) {
      EXPECT_EQ(trimmed, *expected);
    }
  }
}

TEST_F(SummaryTest, CustomEntriesFollowTheTrimRule) {
  SummaryRecord r;
  // Codes 300 to 309 are all custom entries; the blank 301 and the bare "=" of 302 are dropped and
  // the rest keep their order.
  r.text(300, "  Owner=Smith  ").text(301, "   ").text(302, "=").text(309, "Last=1").end();
  const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 3000, r.bytes()));
  EXPECT_EQ(s.customProperties(), (std::vector<std::string>{"Owner=Smith", "Last=1"}));
}

TEST_F(SummaryTest, TextsAreConvertedFromTheirCodePage) {
  SummaryRecord r;
  r.text(2, "\xd6\xd0\xce\xc4\xb1\xea\xcc\xe2", 39)  // 中文标题 in GBK, index 39 = 936
      .text(3, "caf\xe9", 2)                          // 1252
      .text(4, "\xd6\xd0", 0)                         // no code page: the system's own
      .text(6, "\xff\xfe", 31)                        // not GBK: the raw bytes as shown by 936
      .text(7, "\xe9", 200)                           // index past the table: none
      .end();
  const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 3000, r.bytes()));
  EXPECT_EQ(s.title(), "中文标题");
  EXPECT_EQ(s.subject(), "café");
  EXPECT_EQ(s.author(), "中");
  // Comments and keywords depend on how the system shows the raw bytes, so only a non-empty result
  // is checked.
  EXPECT_FALSE(s.comments().empty());
  EXPECT_FALSE(s.keywords().empty());
}

TEST(SummaryCodePages, IndexTable) {
  // Indices 31 and 39 both give 936, while 0, 23, 44 and 255 give 0, no code page.
  const std::pair<int, int> cases[] = {{0, 0}, {2, 1252}, {8, 1253}, {23, 0}, {31, 936}, {39, 936}, {43, 1200}, {44, 0}, {255, 0}};
  for (const auto& [index, cp] : cases) EXPECT_EQ(dwg::SummaryScanner::codePageOfIndex(static_cast<std::uint8_t>(index)), cp) << index;
}

TEST_F(SummaryTest, CookieAcrossAWindowBoundaryIsFound) {
  SummaryRecord r;
  r.text(2, "Across").end();
  // Scanning starts at 2048; the first window ends at 2048 + 32768. Place the cookie so it
  // straddles that end, and so its last byte lies in the final kilobyte.
  for (std::size_t before : {5u, 14u, 1u}) {
    SCOPED_TRACE(before);
    // The cookie is 15 bytes, so before = 5 splits it 5 and 10 across the first window's end, 14
    // leaves only its last byte past it and 1 only its first byte before it; the 40000-byte tail
    // keeps the file going.
    const std::size_t offset = 2048 + dwg::SummaryScanner::kWindow - before;
    const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", offset, r.bytes(), 40000));
    EXPECT_EQ(s.title(), "Across");
  }
}

TEST_F(SummaryTest, CookieDeepInALargeFileIsFound) {
  SummaryRecord r;
  r.text(2, "Deep").end();
  // 31744 is 32768 − 1024; five of those plus 1000 bytes past 2048 put the cookie several windows
  // deep.
  const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 2048 + 5 * 31744 + 1000, r.bytes(), 70000));
  EXPECT_EQ(s.title(), "Deep");
}

TEST_F(SummaryTest, CookieBeforeTheStartIsNotSeen) {
  SummaryRecord r;
  r.text(2, "Early").end();
  // Offset 100 is below the 2048 start, so the title stays empty though the load succeeds.
  dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 100, r.bytes(), 3000));
  EXPECT_EQ(s.title(), "");
}

// An R2000 drawing whose locator record 5 points at the summary's address.
std::string r2000(int count, bool withRecord5, std::uint32_t summaryAt, const std::string& payload) {
  // Lays out the version, a 1 at byte 11, a record count at byte 21 and 9-byte locator records
  // (number, address 400, zero), numbered from 1 or, without record 5, from 10; the U32 at 411
  // holds summaryAt, so count must stay at most 42 and summaryAt at least 415.
  os::LeWriter w;
  w.writeBytes("AC1015");
  w.writeZeros(5);
  w.writeBytes(std::string(1, '\x01'));  // byte 11
  w.writeZeros(9);
  w.writeU32(static_cast<std::uint32_t>(count));
  const std::uint32_t locatorTarget = 400;
  for (int i = 0; i < count; ++i) {
    w.writeBytes(std::string(1, static_cast<char>(withRecord5 ? i + 1 : i + 10)));
    w.writeU32(locatorTarget);
    w.writeU32(0);
  }
  std::string out = w.bytes();
  out.resize(locatorTarget + 11, '\0');
  os::LeWriter value;
  value.writeU32(summaryAt);
  out += value.bytes();
  out.resize(summaryAt, '\0');
  return out + payload + std::string(64, '\0');
}

TEST_F(SummaryTest, R2000StartsAtLocatorRecord5) {
  SummaryRecord r;
  r.text(2, "Located").end();
  // Before 2048: found only through the locator.
  EXPECT_EQ(load(r2000(6, true, 1000, r.bytes())).title(), "Located");
  EXPECT_EQ(load(r2000(6, false, 1000, r.bytes())).title(), "");
  EXPECT_EQ(load(r2000(6, false, 3000, r.bytes())).title(), "Located");
  // A count outside 5 to 5000 falls back to 2048.
  EXPECT_EQ(load(r2000(4, true, 1000, r.bytes())).title(), "");
}

TEST_F(SummaryTest, TruncatedRecordsAndLongTexts) {
  SummaryRecord r;
  r.text(2, "Kept").text(3, std::string(6000, 's')).text(4, "Author").end();
  const dwg::DrawingSummary s = load(dvtest::drawingWithPayload("AC1014", 3000, r.bytes()));
  EXPECT_EQ(s.title(), "Kept");
  // The 6000-byte text is kept as its first 4999 bytes, and the author group after it is still
  // read.
  EXPECT_EQ(s.subject(), std::string(4999, 's'));
  EXPECT_EQ(s.author(), "Author");

  // Cut in the middle of a text value at the end of the file.
  SummaryRecord cut;
  cut.text(2, "Whole").text(3, "Partial value");
  const std::string bytes = dvtest::drawingWithPayload("AC1014", 3000, cut.bytes(), 0);
  // The file ends five bytes short inside the last text, with no end group: the cut group is
  // dropped and the whole one before it kept.
  const dwg::DrawingSummary c = load(bytes.substr(0, bytes.size() - 5));
  EXPECT_EQ(c.title(), "Whole");
  EXPECT_EQ(c.subject(), "");
}

TEST_F(SummaryTest, NotScannedFrom1018AndNotADrawing) {
  const std::string record = fullRecord().bytes();
  // From AC1018 on no scan is made, but load still returns true; an unknown stamp or a 4-byte file
  // makes load fail.
  EXPECT_EQ(load(dvtest::drawingWithPayload("AC1018", 3000, record)).title(), "");
  EXPECT_EQ(load(dvtest::drawingWithPayload("AC1015", 3000, record)).title(), "Title");
  // "AC1.40" reads as 1 and is scanned.
  EXPECT_EQ(load(dvtest::drawingWithPayload("AC1.40", 3000, record)).title(), "Title");
  const dwg::DrawingSummary bad = load(dvtest::drawingWithPayload("XX1015", 3000, record), false);
  EXPECT_EQ(bad.title(), "");
  EXPECT_EQ(load("AC10", false).title(), "");
  dwg::DrawingSummary missing;
  EXPECT_FALSE(missing.load(dir / "missing.dwg"));
}

TEST(SummarySearch, HorspoolFindsEveryPlacement) {
  const std::string cookie(dwg::SummaryScanner::kCookie);
  // Returns the first match's index, or npos when there is none.
  EXPECT_EQ(dwg::SummaryScanner::findCookie(cookie), 0u);
  EXPECT_EQ(dwg::SummaryScanner::findCookie("xx" + cookie), 2u);
  EXPECT_EQ(dwg::SummaryScanner::findCookie("DWGPROPS COOKI"), std::string_view::npos);
  EXPECT_EQ(dwg::SummaryScanner::findCookie("DWGPROPS COOKIEE"), 0u);
  // The partial "DWGPROPS " at 5 shares the cookie's first nine bytes; the full cookie starts at
  // 14.
  EXPECT_EQ(dwg::SummaryScanner::findCookie("EEEEEDWGPROPS DWGPROPS COOKIE"), 14u);
  EXPECT_EQ(dwg::SummaryScanner::findCookie(""), std::string_view::npos);
  // First of two.
  EXPECT_EQ(dwg::SummaryScanner::findCookie("a" + cookie + cookie), 1u);
}

// The search runs in lanes over large windows; every placement must still give the first
// match, as a plain search does.
TEST(SummarySearch, LanesFindTheFirstMatchLikeAPlainSearch) {
  const std::string cookie(dwg::SummaryScanner::kCookie);
  // The fixed seed 7 makes every round repeatable; sizes run from 4096 to 44095, up to three
  // cookies are planted, possibly overlapping, and the result must equal std::string::find.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    const std::size_t size = 4096 + random() % 40000;
    std::string window(size, '\0');
    // Bytes of the cookie and others, so near misses and skip-0 bytes are common.
    for (char& c : window) c = random() % 3 == 0 ? cookie[random() % cookie.size()] : static_cast<char>(random());
    for (int k = random() % 4; k > 0; --k) {
      const std::size_t at = random() % (size - cookie.size() + 1);
      window.replace(at, cookie.size(), cookie);
    }
    ASSERT_EQ(dwg::SummaryScanner::findCookie(window), window.find(cookie)) << "round " << round;
  }
  // At the lane boundaries: every start near each quarter of a 32 KB window.
  std::string window(dwg::SummaryScanner::kWindow, 'x');
  // Each end below is the index of a planted cookie's last byte, run from 20 before to 20 after
  // each quarter point.
  const std::size_t quarter = (window.size() - 14) / 4;
  for (std::size_t k = 1; k < 4; ++k) {
    for (std::size_t end = 14 + k * quarter - 20; end < 14 + k * quarter + 20; ++end) {
      std::string w = window;
      w.replace(end - 14, cookie.size(), cookie);
      ASSERT_EQ(dwg::SummaryScanner::findCookie(w), end - 14);
    }
  }
  std::string last = window;
  last.replace(last.size() - cookie.size(), cookie.size(), cookie);
  // A cookie ending on the window's very last byte must be found too.
  EXPECT_EQ(dwg::SummaryScanner::findCookie(last), last.size() - cookie.size());
}

TEST(SummaryScannerMemory, ScansABufferAndReportsText) {
  SummaryRecord r;
  r.text(8, "rurban").end();
  const std::string bytes = dvtest::drawingWithPayload("AC1014", 2048, r.bytes());
  dwg::MemorySource source(bytes);
  dwg::SummaryScanner scanner;
  // The cookie sits exactly at 2048, the start offset, in a buffer rather than a file; group 8
  // lands in slot kLastSavedBy.
  ASSERT_TRUE(scanner.read(source));
  EXPECT_EQ(scanner.slot(dwg::SummaryScanner::kLastSavedBy), "rurban");
  const std::string none = dvtest::drawingWithPayload("AC1014", 2048, "nothing");
  dwg::MemorySource empty(none);
  EXPECT_FALSE(scanner.read(empty));
}

}  // namespace
