// Emptying a section by the line-level rewrite the settings store relies on for its
// common-folder list.

#include <gtest/gtest.h>

#include <string>

#include "os/ini_file.h"
#include "temp_folder.h"

namespace {

class IniEmptySection : public ::testing::Test {
 protected:
  std::filesystem::path ini() const { return folder_ / "Vello.ini"; }
  void given(std::string_view bytes) { ostest::writeBytes(ini(), bytes); }
  std::string onDisk() const { return ostest::readBytes(ini()); }
  ostest::TempFolder folder_;
};

// Lines before the section lose their leading and trailing blanks, the section keeps only
// its header, exactly one empty line precedes the next section (written trimmed), and
// everything after that is copied byte for byte.
TEST_F(IniEmptySection, RewritesLinesAsTheSettingsStoreExpects) {
  given(
      "  [General]  \r\n"
      "   Options=0x1116   \r\n"
      "\t\r\n"
      "[ShortCut]\r\n"
      "Alias0=A\r\n"
      "Path0=B\r\n"
      "\r\n"
      "\r\n"
      "  [Image]  \r\n"
      "  Size = 1  \r\n"
      "\r\n"
      "[Find]\r\n"
      "x=1");
  os::IniFile file(ini());
  ASSERT_TRUE(file.emptySection("ShortCut"));
  EXPECT_EQ(onDisk(),
            "[General]\r\n"
            "Options=0x1116\r\n"
            "\r\n"
            "[ShortCut]\r\n"
            "\r\n"
            "[Image]\r\n"
            "  Size = 1  \r\n"
            "\r\n"
            "[Find]\r\n"
            "x=1");
  EXPECT_EQ(file.value("ShortCut", "Alias0"), std::nullopt);
  EXPECT_EQ(file.value("Image", "Size"), "1");
}

TEST_F(IniEmptySection, MissingFileBecomesTheHeaderAlone) {
  os::IniFile file(ini());
  ASSERT_TRUE(file.emptySection("ShortCut"));
  EXPECT_EQ(onDisk(), "[ShortCut]\r\n");
}

TEST_F(IniEmptySection, MissingSectionIsAddedAtTheEnd) {
  given(" [General] \nOptions=1 \n");
  os::IniFile file(ini());
  ASSERT_TRUE(file.emptySection("ShortCut"));
  EXPECT_EQ(onDisk(), "[General]\nOptions=1\n[ShortCut]\n");
}

TEST_F(IniEmptySection, LastSectionLeavesOnlyItsHeader) {
  given("[General]\r\nOptions=1\r\n[ShortCut]\r\nAlias0=A\r\nPath0=B\r\n");
  os::IniFile file(ini());
  ASSERT_TRUE(file.emptySection("ShortCut"));
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\n[ShortCut]\r\n");
}

// The header is found by the same rule the reader uses (any case, blanks inside the
// brackets), so the emptied section is the one later reads see; it gets the caller's
// spelling.
TEST_F(IniEmptySection, HeaderIsMatchedAsTheReaderMatchesIt) {
  given("[ shortcut ]\r\nAlias0=A\r\nPath0=B\r\n\r\n[General]\r\nOptions=1\r\n");
  os::IniFile file(ini());
  ASSERT_TRUE(file.emptySection("ShortCut"));
  EXPECT_EQ(onDisk(), "[ShortCut]\r\n\r\n[General]\r\nOptions=1\r\n");
}

// The common-folder list is written as "empty the section, then write each pair": the
// result holds exactly the pairs written, and every other section keeps its values.
TEST_F(IniEmptySection, WritingPairsAfterwardsLeavesExactlyThosePairs) {
  given(
      "[General]\r\nOptions=0x00001116\r\n\r\n"
      "[ShortCut]\r\nAlias0=Old\r\nPath0=C:\\Old\\\r\nAlias1=Older\r\nPath1=C:\\Older\\\r\n\r\n"
      "[Image]\r\nSize=0x009600b4\r\n");
  os::IniFile file(ini());
  ASSERT_TRUE(file.emptySection("ShortCut"));
  ASSERT_TRUE(file.write("ShortCut", "Alias0", "门窗"));
  ASSERT_TRUE(file.write("ShortCut", "Path0", "D:\\门窗\\"));
  EXPECT_EQ(file.lines(), (std::vector<std::string>{"[General]", "Options=0x00001116", "", "[ShortCut]",
                                                    "Alias0=门窗", "Path0=D:\\门窗\\", "", "[Image]",
                                                    "Size=0x009600b4"}));
  EXPECT_EQ(file.value("ShortCut", "Alias1"), std::nullopt);
}

TEST_F(IniEmptySection, FailureLeavesTheFileAsItWas) {
  std::filesystem::create_directory(ini());
  os::IniFile directory(ini());
  EXPECT_FALSE(directory.emptySection("ShortCut"));
  EXPECT_TRUE(std::filesystem::is_directory(ini()));
  EXPECT_FALSE(directory.emptySection(""));
  EXPECT_EQ(ostest::countTempFiles(folder_.path()), 0);

  os::IniFile orphan(folder_ / "missing-folder" / "Vello.ini");
  EXPECT_FALSE(orphan.emptySection("ShortCut"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing-folder"));
}

}  // namespace
