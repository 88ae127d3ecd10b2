// The item list's texts and comparisons: the size column, the sort order of each column
// type, the delete question's name list, LastItems and the block-name checks.
#include <gtest/gtest.h>

#include <ctime>

#include "library/item_list_texts.h"
#include "library/sort_compare.h"
#include "settings_fixture.h"

namespace {

using library::SortType;

// The cases pin the rounding: bytes are divided down to whole kilobytes, so 2047 still shows "1
// KB" and 2048 is the first "2 KB". A result of zero is raised to 1. Thousands get comma
// separators, as 1048576 / 1024 = 1024, shown as "1,024 KB".
TEST(ItemListTexts, SizeShowsWholeKilobytesAtLeastOneWithSeparators) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "1 KB"},          {1, "1 KB"},           {1023, "1 KB"},     {2047, "1 KB"},
      {2048, "2 KB"},       {24133, "23 KB"},      {1048576, "1,024 KB"}, {921600, "900 KB"},
      {1024ull * 12345, "12,345 KB"},  {1024ull * 1234567, "1,234,567 KB"},
  };
  // The streamed byte count names the failing case in the gtest message.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(library::sizeText(bytes), text) << bytes;
}

// Number cells compare by value once their separators are read, Text cells compare byte-wise, and
// Date cells compare as the C library's "%c" texts; a date that does not parse sends the pair to
// the text comparison.
TEST(SortCompare, EachColumnTypeOrdersAsTheUserReadsIt) {
  struct Case {
    SortType type;
    const char* a;
    const char* b;
    int sign;
  };
  // The "%c" form of the C library's own locale, which the date comparison reads.
  auto cTime = [](std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[64];
    // strftime returns the count of characters it wrote, so the string takes exactly that many; a
    // zero return gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, "%c", &parts));
  };
  // The earlier instant has the smaller second count, so the date cases can expect early before
  // late whatever text the local zone gives them.
  const std::string early = cTime(1000000000), late = cTime(1500000000);
  const Case cases[] = {
      {SortType::Number, "900 KB", "1,024 KB", -1},  // not "1" < "9" as text would
      {SortType::Number, "1,024 KB", "1,024 KB", 0},
      {SortType::Text, "900 KB", "1,024 KB", 1},
      {SortType::Text, "B", "a", -1},  // byte-wise, case-sensitive
      {SortType::Date, early.c_str(), late.c_str(), -1},
      {SortType::Date, late.c_str(), early.c_str(), 1},
      // A text that does not parse makes the pair compare as text.
      {SortType::Date, "zzz", early.c_str(), 1},
      {SortType::Date, "", "", 0},
  };
  for (const Case& c : cases) {
    // Only the sign is checked: (v > 0) - (v < 0) folds any positive or negative result to 1 or
    // -1.
    const int v = library::compareCells(c.type, c.a, c.b);
    EXPECT_EQ((v > 0) - (v < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(ItemListTexts, TimeFollowsTheInterfaceLanguagesLocale) {
  dvtest::ScopedEnv utc("TZ", "UTC");
  // tzset makes the C library read the changed TZ before any time is formatted, so the expected
  // clock texts hold on any machine.
  tzset();
  // 1797172911 is 43200 seconds, twelve hours, after 1797129711, so the same clock time moves from
  // AM to PM. 1797120000 is 9711 seconds, that is 2:41:51, earlier, which lands on midnight.
  const struct {
    std::int64_t seconds;
    std::uint16_t langId;
    const char* text;
  } cases[] = {
      {1797129711, 0x0409, "Sun 13 Dec 2026 02:41:51 AM UTC"},
      {1797172911, 0x0409, "Sun 13 Dec 2026 02:41:51 PM UTC"},
      {1797120000, 0x0809, "Sun 13 Dec 2026 12:00:00 AM UTC"},  // midnight is 12 AM
      {1797129711, 0x0804, "2026年12月13日 星期日 02时41分51秒"},
      {1797129711, 0x0404, "2026年12月13日 星期日 02时41分51秒"},
      {0, 0x0804, "1970年01月01日 星期四 00时00分00秒"},
  };
  for (const auto& c : cases) {
    // The expected text labels any failure inside this iteration.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(library::timeText(c.seconds, c.langId), c.text);
  }
  // Without a loaded table the built-in Chinese one is in use.
  EXPECT_EQ(library::timeText(1797129711), "2026年12月13日 星期日 02时41分51秒");
}

// With twelve names, the first eleven are listed in order, bracketed and comma-separated, the
// twelfth is left out, and the count 12 appears somewhere in the text. Two names give only the
// bracketed list.
TEST(ItemListTexts, TwelveNamesListElevenThenTheCount) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("b" + std::to_string(i));
  const std::string list = library::deleteNameList(names);
  EXPECT_EQ(list.find("[b12]"), std::string::npos);
  // rfind from position 0 can only match at the start, so this checks that the list begins with
  // the eleven names.
  EXPECT_EQ(list.rfind("[b1],[b2],[b3],[b4],[b5],[b6],[b7],[b8],[b9],[b10],[b11]", 0), 0u);
  EXPECT_NE(list.find("12"), std::string::npos);
  EXPECT_EQ(library::deleteNameList({"a", "b"}), "[a],[b]");
}

// Splitting drops empty pieces, so a final bar or a text of bars alone adds no empty name; joining
// writes a bar after every name, the last included.
TEST(ItemListTexts, SelectedNamesRoundTripWithOrWithoutFinalBar) {
  EXPECT_EQ(library::splitSelectedNames("a|b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(library::splitSelectedNames("a|b|"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(library::splitSelectedNames("||"), std::vector<std::string>{});
  EXPECT_EQ(library::joinSelectedNames({"门", "窗"}), "门|窗|");
}

// A slash, a bar or a double quote refuses the name; spaces alone count as empty, just like the
// empty string; Chinese characters and inner spaces pass.
TEST(ItemListTexts, BlockNameChecks) {
  using library::BlockNameCheck;
  const std::pair<const char*, BlockNameCheck> cases[] = {
      {"门 1", BlockNameCheck::Ok},        {"a/b", BlockNameCheck::ForbiddenCharacter},
      {"a|b", BlockNameCheck::ForbiddenCharacter}, {"\"q\"", BlockNameCheck::ForbiddenCharacter},
      {"   ", BlockNameCheck::Empty},      {"", BlockNameCheck::Empty},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(library::checkBlockName(name), expected) << name;
  // The Chinese character counts as two and the Latin letter as one, giving 3.
  EXPECT_EQ(library::ansiLength("门a"), 3u);
}

}  // namespace
