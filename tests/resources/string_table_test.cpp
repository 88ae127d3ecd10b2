// The string tables: the built-in Chinese and English tables, the two shipped table files, and the
// parser's tolerance of damaged files.

#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"

namespace {

using res::StringTable;

// DV_SOURCE_DIR comes from the build, so the tests read the table files from the source tree, not
// from the working folder.
const std::filesystem::path kSourceTables = std::filesystem::path(DV_SOURCE_DIR) / "src/resources";

// Reads a file's bytes unchanged, so a shipped copy and its source can be compared exactly.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parts of a text a translation must keep: placeholders ("%1", "%d", "%s", "%lf", ...)
// in order, and the line breaks and tabs, which split prompts into status text and tooltip
// and lay out message boxes.
struct TextShape {
  // Placeholders are kept in the order found, so a translation that swaps two of them gives a
  // different shape.
  std::vector<std::string> placeholders;
  long lineBreaks = 0;
  long tabs = 0;
  bool operator==(const TextShape&) const = default;
};

TextShape shapeOf(std::string_view text) {
  // printf conversions, "%%" and the "%1"-style name placeholders, in order.
  TextShape shape;
  const std::string s(text);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' at the very end of the text has nothing after it and counts for nothing, as in "50%".
    if (s[i] != '%' || i + 1 >= s.size()) continue;
    size_t j = i + 1;
    // "%%" is one literal percent sign; i moves past both characters so the second is not taken as
    // the start of another placeholder.
    if (s[j] == '%') {
      shape.placeholders.push_back("%%");
      i = j;
      continue;
    }
    // Digits right after '%' form a name placeholder taken whole, so "%12" is one placeholder; i
    // is set to its last digit because the loop's ++i follows.
    if (isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      shape.placeholders.push_back(s.substr(i, j - i));
      i = j - 1;
      continue;
    }
    while (j < s.size() && std::string_view("-+ #0").find(s[j]) != std::string_view::npos) ++j;
    while (j < s.size() && isDigit(s[j])) ++j;
    if (j < s.size() && s[j] == '.') {
      ++j;
      while (j < s.size() && isDigit(s[j])) ++j;
    }
    while (j < s.size() && std::string_view("hlL").find(s[j]) != std::string_view::npos) ++j;
    // Without a known conversion letter nothing is recorded and i stays put, so the scan resumes
    // at the next character.
    if (j < s.size() && std::string_view("diouxXeEfgGcsp").find(s[j]) != std::string_view::npos) {
      shape.placeholders.push_back(s.substr(i, j - i + 1));
      i = j;
    }
  }
  // Line breaks and tabs are counted over the whole text, inside placeholders or not.
  shape.lineBreaks = std::count(s.begin(), s.end(), '\n');
  shape.tabs = std::count(s.begin(), s.end(), '\t');
  return shape;
}

// Renders a shape for failure messages, e.g. "%s %d | 2 line breaks, 0 tabs".
std::string describe(const TextShape& shape) {
  std::string out;
  for (const auto& p : shape.placeholders) out += p + " ";
  return out + "| " + std::to_string(shape.lineBreaks) + " line breaks, " + std::to_string(shape.tabs) + " tabs";
}

TEST(BuiltInStringTable, HoldsTheQuotedChineseTexts) {
  // builtIn() with no argument gives the Chinese table.
  const StringTable& table = StringTable::builtIn();
  EXPECT_EQ(table.langId(), 0x0804);
  const struct {
    int id;
    std::string text;
  } cases[] = {
      {57344, "Drawvault"},
      {61275, "应用程序内部错误。"},
      {61298, "*** 请键入'QQ'命令启动Drawvault ***"},
      {61382, "\n块 '%s' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: "},
      {61405, "文件'%1'已经存在，\n您确实要覆盖它吗？\n\n点击‘是’覆盖，点击‘否’忽略，点击‘取消’中止操作。"},
      {61214, "%1 不能包含以下字符:\n\t\\ / : * ? \" < > |"},
      {32788, "显示最近浏览过的文件列表。\n历史文件夹列表 "},  // the trailing blank is part of it
      {32836, "\n上一级目录"},
      {61240, "正在显示(ESC键取消) - "},
  };
  for (const auto& c : cases) {
    // find answers an empty optional for an unknown id, while text() answers an empty string for
    // it.
    const auto text = table.find(c.id);
    ASSERT_TRUE(text.has_value()) << c.id;
    EXPECT_EQ(*text, c.text) << c.id;
  }
  EXPECT_FALSE(table.find(1).has_value());
  EXPECT_EQ(table.text(1), "");
}

TEST(BuiltInStringTable, IsTheChineseTableFile) {
  const auto file = StringTable::loadFile(kSourceTables / "ResChs.str");
  ASSERT_TRUE(file.has_value());
  // The built-in Chinese table must hold exactly the entries of the source file, id for id and
  // text for text.
  EXPECT_EQ(StringTable::builtIn().entries(), file->entries());
  EXPECT_EQ(StringTable::builtIn().langId(), file->langId());
}

TEST(BuiltInStringTable, EnglishIsTheEnglishTableFileAndServesEveryEnglishId) {
  const auto file = StringTable::loadFile(kSourceTables / "ResEnu.str");
  ASSERT_TRUE(file.has_value());
  // All three English language ids are served by one English table whose own id is 0x0409.
  for (std::uint16_t id : {0x0409, 0x0809, 0x0C09}) {
    EXPECT_EQ(StringTable::builtIn(id).entries(), file->entries()) << id;
    EXPECT_EQ(StringTable::builtIn(id).langId(), 0x0409) << id;
  }
  // Any other id, 0 included, gets the very same object as the default table, compared by address.
  for (std::uint16_t id : {0x0804, 0x0404, 0x0407, 0})
    EXPECT_EQ(&StringTable::builtIn(id), &StringTable::builtIn()) << id;
}

TEST(ShippedStringTables, AreCopiedBesideTheModule) {
  for (const char* name : {"ResChs.str", "ResEnu.str"}) {
    // DV_BIN_DIR is where the built module lives; the copies there must match the sources byte for
    // byte.
    EXPECT_EQ(readAll(std::filesystem::path(DV_BIN_DIR) / name), readAll(kSourceTables / name)) << name;
  }
}

TEST(ShippedStringTables, EnglishAndChineseHaveTheSameIdsAndPlaceholders) {
  const auto chs = StringTable::loadFile(kSourceTables / "ResChs.str");
  const auto enu = StringTable::loadFile(kSourceTables / "ResEnu.str");
  ASSERT_TRUE(chs.has_value());
  ASSERT_TRUE(enu.has_value());
  EXPECT_EQ(chs->langId(), 0x0804);
  EXPECT_EQ(enu->langId(), 0x0409);
  // A lower bound on the size keeps the loops below from passing on a table that loaded almost
  // nothing.
  EXPECT_GT(chs->size(), 100u);

  // Each Chinese entry needs an English one with the same placeholders in the same order and the
  // same counts of line breaks and tabs.
  for (const auto& [id, text] : chs->entries()) {
    const auto english = enu->find(id);
    if (!english) {
      ADD_FAILURE() << "English table lacks id " << id;
      continue;
    }
    EXPECT_EQ(shapeOf(*english), shapeOf(text))
        << "id " << id << ": English " << describe(shapeOf(*english)) << " vs Chinese " << describe(shapeOf(text));
    // An English text may be empty only where the Chinese one is empty too.
    EXPECT_FALSE(english->empty() && !text.empty()) << id;
  }
  // The reverse check: no id exists only in English.
  for (const auto& [id, text] : enu->entries()) {
    EXPECT_TRUE(chs->find(id).has_value()) << "Chinese table lacks id " << id;
  }
}

TEST(StringTableParse, RefusesTextsThatAreNotStringTables) {
  // Each text lacks something a table needs: the exact header with version 1 on the first line,
  // then a LANGID line with a 0x hex value of at most 16 bits.
  const std::string cases[] = {
      "",
      "LANGID 0x0804\n100\tx\n",                                 // no header
      "DRAWVAULT STRING TABLE 2\nLANGID 0x0804\n100\tx\n",       // unknown version
      "DRAWVAULT STRING TABLE 1\n100\tx\n",                      // no language line
      "DRAWVAULT STRING TABLE 1\nLANGID 0x08041\n100\tx\n",      // language beyond 16 bits
      "DRAWVAULT STRING TABLE 1\nLANGID 0804\n",                 // language without 0x
      "DRAWVAULT STRING TABLE 1",                                // header only
      std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10),           // binary
      "# DRAWVAULT STRING TABLE 1\nLANGID 0x0804\n",             // header commented out
  };
  // parse answers an empty optional rather than a partial table.
  for (const auto& text : cases) EXPECT_FALSE(StringTable::parse(text).has_value()) << text;
}

TEST(StringTableParse, SkipsBadLinesAndKeepsTheGoodOnes) {
  // Each bad line is dropped on its own while the table around it still parses: ids must be plain
  // digits from 1 to 65535 followed by a tab, and the text must be valid UTF-8 without NUL. The
  // std::string length constructor keeps the NUL byte, at which a plain literal would end.
  const std::string text =
      "\xEF\xBB\xBF"  // a byte-order mark from an editor
      "DRAWVAULT STRING TABLE 1\r\n"
      "# comment\r\n"
      "\r\n"
      "LANGID 0x0409\r\n"
      "100\tfirst\r\n"
      "0\tid zero\n"
      "65536\tid too large\n"
      "-5\tnegative\n"
      "+7\tsigned\n"
      "1234567\ttoo many digits\n"
      "200 no tab\n"
      " 201\tleading blank\n"
      "202\tbad \xC3 UTF-8\n"
      "203\toverlong \xC0\xAF slash\n"
      "204\tsurrogate \xED\xA0\x80\n"
      + std::string("205\tNUL \0 inside\n", 16) +
      "100\tsecond line for 100\n"
      "300\t\n"
      "65535\tlast id\n"
      "301\tends without line feed";
  const auto table = StringTable::parse(text);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->langId(), 0x0409);
  // Only these four lines survive; an empty text after the tab is a valid entry, and the last line
  // counts without a line feed.
  const std::map<int, std::string> expected = {
      {100, "first"}, {300, ""}, {301, "ends without line feed"}, {65535, "last id"}};
  EXPECT_EQ(table->entries(), expected);
}

TEST(StringTableParse, UnescapesLineBreaksTabsAndBackslashes) {
  const auto table = StringTable::parse(
      "DRAWVAULT STRING TABLE 1\nLANGID 0x0804\n"
      "1\ta\\nb\\tc\\\\d\n"
      "2\tC:\\Lib\\x\n"     // unknown escapes stay as written
      "3\tends in \\\n"     // a lone final backslash stays
      "4\ttrailing blanks  \n"
      "5\t\\\\n is not a line break\n"
      "6\treal\ttab\n");
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->text(1), "a\nb\tc\\d");
  EXPECT_EQ(table->text(2), "C:\\Lib\\x");
  EXPECT_EQ(table->text(3), "ends in \\");
  EXPECT_EQ(table->text(4), "trailing blanks  ");
  EXPECT_EQ(table->text(5), "\\n is not a line break");
  // Only the first tab separates id from text; later tabs belong to the text.
  EXPECT_EQ(table->text(6), "real\ttab");
}

TEST(StringTableParse, SurvivesRandomBytesAfterAValidHeader) {
  // A fixed seed makes every run parse the same bytes.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 400);
  for (int round = 0; round < 500; ++round) {
    std::string text = "DRAWVAULT STRING TABLE 1\nLANGID 0x0804\n";
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      // Plenty of digits, tabs, backslashes and line feeds, so that lines look almost right.
      const int b = byte(random);
      // Values below 40 are folded onto the 14 characters of digits, tab, line feed, backslash and
      // n, while the rest stay raw bytes: 17 gives '7', 200 stays byte 200.
      text += b < 40 ? "0123456789\t\n\\n"[b % 14] : static_cast<char>(b);
    }
    const auto table = StringTable::parse(text);
    // With a valid header no body, however broken, makes parse refuse the text.
    ASSERT_TRUE(table.has_value());
    for (const auto& [id, s] : table->entries()) {
      // Whatever lines get through keep their ids in range and their texts free of NUL.
      EXPECT_GE(id, 1);
      EXPECT_LE(id, 65535);
      EXPECT_EQ(s.find('\0'), std::string::npos);
    }
  }
}

TEST(StringTableLoadFile, AShippedTableMissingOrDamagedIsReadAsItsBuiltInCopy) {
  dvtest::TempDir dir;
  // For the two shipped file names a missing file yields the built-in copy rather than nothing.
  EXPECT_EQ(StringTable::loadFile(dir / "ResEnu.str")->text(2001), "&File");
  EXPECT_EQ(StringTable::loadFile(dir / "ResChs.str")->text(2001), "文件(&F)");
  // A damaged English file likewise gives the English built-in table.
  EXPECT_EQ(StringTable::loadFile(dir.write("ResEnu.str", "MZ garbage"))->langId(), 0x0409);
  // A file that is there and is a table wins over the built-in copy.
  const auto edited = StringTable::loadFile(dir.write("ResChs.str", "DRAWVAULT STRING TABLE 1\nLANGID 0x0804\n2001\t档案\n"));
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(edited->text(2001), "档案");
  // Only the file's one entry is there; it is not merged with the built-in copy.
  EXPECT_EQ(edited->size(), 1u);
}

TEST(StringTableLoadFile, AnswersNothingForMissingFoldersAndGarbage) {
  dvtest::TempDir dir;
  // For any other name, a missing file, a folder or garbage gives an empty optional.
  EXPECT_FALSE(StringTable::loadFile(dir / "missing.str").has_value());
  EXPECT_FALSE(StringTable::loadFile(dir.path()).has_value());
  EXPECT_FALSE(StringTable::loadFile(dir.write("garbage.str", std::string(5000, '\xFF'))).has_value());
  // A LANGID of three hex digits, 0x409, is accepted.
  const auto table = StringTable::loadFile(dir.write("ok.str", "DRAWVAULT STRING TABLE 1\nLANGID 0x409\n7\tseven\n"));
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->langId(), 0x0409);
  EXPECT_EQ(table->text(7), "seven");
}

}  // namespace
