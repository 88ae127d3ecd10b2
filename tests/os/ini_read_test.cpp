// Reading INI files with the semantics of the platform's profile functions.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "os/ini_file.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

// iniWith rewrites Vello.ini with the given bytes and returns an IniFile on it, so calls in a loop
// reuse one path.
class IniRead : public ::testing::Test {
 protected:
  os::IniFile iniWith(std::string_view bytes) {
    ostest::writeBytes(folder_ / "Vello.ini", bytes);
    return os::IniFile(folder_ / "Vello.ini");
  }
  ostest::TempFolder folder_;
};

TEST_F(IniRead, NamesCompareIgnoringCase) {
  const auto ini = iniWith("[General]\r\nOptions=0x00001116\r\n");
  EXPECT_EQ(ini.value("general", "OPTIONS"), "0x00001116");
  EXPECT_EQ(ini.value("GENERAL", "options"), "0x00001116");
}

TEST_F(IniRead, FirstMatchingSectionAndFirstMatchingKeyWin) {
  // In [A], "k" and "K" are the same key, so the first line, "1", wins; [a] is a second section of
  // the same name and is never searched.
  const auto ini = iniWith("[A]\nk=1\nK=2\n[B]\nk=b\n[a]\nk=3\nonlyLater=4\n");
  EXPECT_EQ(ini.value("A", "k"), "1");
  EXPECT_EQ(ini.value("B", "k"), "b");
  // Only the first section of a name is searched.
  EXPECT_EQ(ini.value("A", "onlyLater"), std::nullopt);
}

TEST_F(IniRead, BlanksAroundHeadersNamesAndValuesAreIgnored) {
  // Blanks are trimmed around the header name, the key and the value, but the blank inside "a b"
  // is kept; the caller's names are trimmed too.
  const auto ini = iniWith("  [ Insert Settings ]  \n\t ScaleX \t=  2.5  \r\nBaseName= a b \n");
  EXPECT_EQ(ini.value("Insert Settings", "ScaleX"), "2.5");
  EXPECT_EQ(ini.value(" Insert Settings ", " scalex "), "2.5");
  EXPECT_EQ(ini.value("Insert Settings", "BaseName"), "a b");
}

TEST_F(IniRead, OnlyKeyLinesOfTheSectionCount) {
  // Only "k=inside" and "empty=" count: the key line before any header, the ';' comment, the line
  // without '=' and the line with an empty key are all skipped.
  const auto ini = iniWith(
      "k=outside\n"
      "[S]\n"
      ";k=comment\n"
      "k\n"
      "=no key\n"
      "k=inside\n"
      "empty=\n"
      "[T]\n"
      "x=1\n");
  EXPECT_EQ(ini.value("S", "k"), "inside");
  // An empty value is found as "", unlike a missing key, which gives nullopt.
  EXPECT_EQ(ini.value("S", "empty"), "");
  EXPECT_EQ(ini.value("S", "x"), std::nullopt);
  EXPECT_EQ(ini.value("S", ";k"), std::nullopt);
}

TEST_F(IniRead, MissingFileSectionOrKeyGivesNothing) {
  const auto ini = iniWith("[General]\nOptions=1\n");
  EXPECT_EQ(ini.value("Image", "Size"), std::nullopt);
  EXPECT_EQ(ini.value("General", "Ratio"), std::nullopt);
  // An empty section or key name never matches.
  EXPECT_EQ(ini.value("", "Options"), std::nullopt);
  EXPECT_EQ(ini.value("General", ""), std::nullopt);
  const os::IniFile missing(folder_ / "none.ini");
  EXPECT_EQ(missing.value("General", "Options"), std::nullopt);
  EXPECT_TRUE(missing.lines().empty());
}

TEST_F(IniRead, Cp936BytesAreReadAsChinese) {
  // [图块] / 门=库\门.dwg
  const auto ini = iniWith("[\xCD\xBC\xBF\xE9]\r\n\xC3\xC5=\xBF\xE2\\\xC3\xC5.dwg\r\n");
  // The file's bytes are decoded as CP936 before matching, so the caller's UTF-8 names find the
  // Chinese header and key.
  EXPECT_EQ(ini.value("图块", "门"), "库\\门.dwg");
}

// A second byte of a double-byte character can be an ASCII letter: 0xCD 0x41 and
// 0xCD 0x61 are different characters and must not compare equal as "a" and "A" would.
TEST_F(IniRead, CaseFoldingLeavesSecondBytesAlone) {
  const auto ini = iniWith("[S]\n\xCD\x41=upper\n\xCD\x61=lower\n");
  // Folding the 0x41 second byte to lower case would turn this key into the 0xCD61 one and return
  // "lower".
  EXPECT_EQ(ini.value("S", "\u866F"), "upper");  // 0xCD41
  EXPECT_EQ(ini.value("S", "\u86A2"), "lower");  // 0xCD61
}

TEST_F(IniRead, ReadStringCutsToTheBufferWithoutSplittingCharacters) {
  const auto ini = iniWith("[General]\nLastPath=\xCD\xBC\xBF\xE9\xBF\xE2\n");  // 图块库
  EXPECT_EQ(ini.readString("General", "LastPath", "", 260), "图块库");
  // The buffer size includes the terminating NUL: 6 leaves 5 usable bytes, and 图块库 needs 6, so the
  // cut stops after 图块 (4 bytes) instead of splitting 库.
  EXPECT_EQ(ini.readString("General", "LastPath", "", 6), "图块");  // 5 bytes usable
  EXPECT_EQ(ini.readString("General", "LastPath", "", 5), "图块");
  EXPECT_EQ(ini.readString("General", "LastPath", "", 4), "图");
  EXPECT_EQ(ini.readString("General", "LastPath", "", 0), "");
  EXPECT_EQ(ini.readString("General", "LastItems", "fallback", 260), "fallback");
  // The fallback is cut the same way: 5 leaves 4 bytes, "fall".
  EXPECT_EQ(ini.readString("General", "LastItems", "fallback", 5), "fall");
}

TEST_F(IniRead, ReadIntAcceptsDecimalAndHexadecimal) {
  struct Case {
    const char* value;
    int expected;
  };
  // Parsing stops at the first character that is not a digit ("12abc" gives 12, "0x1G" gives 1), a
  // sign may precede the hex prefix, and values wrap to 32 bits, so 0xFFFFFFFF and 4294967295 both
  // read as -1.
  const Case cases[] = {
      {"10", 10},         {"-7", -7},      {"+5", 5},         {"0x1116", 4374},   {"0XfF", 255},
      {"0x00001116", 4374}, {"0xFFFFFFFF", -1}, {"4294967295", -1}, {"12abc", 12},   {"abc", 0},
      {"0x", 0},          {"-0x10", -16},  {"0x1G", 1},       {"16777216", 16777216},
  };
  for (const auto& c : cases) {
    const auto ini = iniWith("[General]\nN=" + std::string(c.value) + "\n");
    EXPECT_EQ(ini.readInt("General", "N", 99), c.expected) << c.value;
  }
  const auto ini = iniWith("[General]\nEmpty=\n");
  // An empty value gives the default, 99, while "abc" above gives 0.
  EXPECT_EQ(ini.readInt("General", "Empty", 99), 99);
  EXPECT_EQ(ini.readInt("General", "Missing", -1), -1);
}

TEST_F(IniRead, LinesAreDecodedWithoutLineEnds) {
  // CRLF, a bare LF, and a final line with no line end all split lines; "\n\r\n" leaves one empty
  // line between "a=1" and "last".
  const auto ini = iniWith("[\xCD\xBC]\r\na=1\n\r\nlast");
  const std::vector<std::string> expected = {"[图]", "a=1", "", "last"};
  EXPECT_EQ(ini.lines(), expected);
}

TEST_F(IniRead, GarbageYieldsNoMatchAndDoesNotDerailLaterSections) {
  // A fixed seed makes the 200000 random bytes the same on every run.
  std::mt19937 random(7);
  std::string garbage;
  for (int i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>(random()));
  garbage += "\0\0[\0]\0=\0\n"s;
  // 1 << 20 = 1048576 lead bytes on one line, so a lead byte must not pull the next line into its
  // character.
  garbage += std::string(1 << 20, '\xD6');  // a 1 MB line of lead bytes
  garbage += "\n[\xFF\n=\xFF\n\xD6\n";
  const auto ini = iniWith(garbage + "[Good]\r\nkey=value\r\n");
  EXPECT_EQ(ini.value("Good", "key"), "value");
  EXPECT_EQ(ini.value("General", "Options"), std::nullopt);
  EXPECT_EQ(ini.readInt("Good", "nothing", 5), 5);
  EXPECT_FALSE(ini.lines().empty());
  // The last line comes back without its CRLF, which shows the reader recovered at [Good].
  EXPECT_EQ(ini.lines().back(), "key=value");
}

TEST_F(IniRead, FileThatIsNotARegularFileReadsAsMissing) {
  std::filesystem::create_directory(folder_ / "dir.ini");
  const os::IniFile directory(folder_ / "dir.ini");
  EXPECT_EQ(directory.value("General", "Options"), std::nullopt);
  EXPECT_TRUE(directory.lines().empty());
  // A FIFO must not block the reader waiting for a writer.
  ASSERT_EQ(mkfifo((folder_ / "fifo.ini").c_str(), 0600), 0);
  const os::IniFile fifo(folder_ / "fifo.ini");
  EXPECT_EQ(fifo.value("General", "Options"), std::nullopt);
  EXPECT_TRUE(fifo.lines().empty());
}

}  // namespace
