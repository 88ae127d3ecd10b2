// The settings store on a real "Vello.ini": defaults, option bits, window state, texts in
// code page 936, generic keys, the bar layout and the path check.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/settings_keys.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "settings_fixture.h"

namespace {

using dvtest::SettingsFileTest;
using library::settings::FrameRect;

void expectAllDefaults(const library::SettingsStore& s) {
  EXPECT_EQ(s.optionBits(), 0x1116u);
  EXPECT_FALSE(s.optionsDirty());
  EXPECT_EQ(s.thumbnailSize(), (library::ThumbnailSize{180, 150}));
  EXPECT_EQ(s.thumbnailBackground(), 0u);
  EXPECT_EQ(s.lastPath(), "");
  EXPECT_EQ(s.lastItems(), "");
  FrameRect frame{1, 2, 3, 4};
  double ratio = 0;
  EXPECT_EQ(s.loadWindowState(&frame, &ratio), 0);
  EXPECT_TRUE(frame.isEmpty());
  EXPECT_DOUBLE_EQ(ratio, 0.4);
  EXPECT_EQ(s.listStyle(), 0u);
  EXPECT_FALSE(s.editShellFolder());
  EXPECT_EQ(s.generalInt(library::settings::general::kFileFilter), 1);
  EXPECT_EQ(s.generalInt(library::settings::general::kMaximumOfHistoryList), 20);
  EXPECT_EQ(s.blockBarInt("Preview Scale"), 2);
  EXPECT_EQ(s.blockBarInt("ShowAnony"), 0);
  EXPECT_EQ(s.blockBarInt("Thumbnails"), 0);
  EXPECT_EQ(s.preset(), 0);
  EXPECT_TRUE(s.shortcuts().empty());
  EXPECT_TRUE(s.loadBarState().empty());
}

TEST_F(SettingsFileTest, MissingFileReadsDefaultsAndCreatesNothing) {
  expectAllDefaults(store_);
  EXPECT_FALSE(std::filesystem::exists(home_ / "Vello.ini"));
}

TEST_F(SettingsFileTest, DamagedFileReadsDefaults) {
  const std::string damaged[] = {
      std::string("\x00\xff\xfe[\x01=\x80\x80\n\x9f\xa0\x00\x00=\xff", 16),  // binary garbage
      "[Gene",                                                               // cut in a header
      "[General]\r\nOptio",                                                  // cut in a key
      "[Image]\nSize",                                                       // key without value
      std::string(2000, '\xff'),                                             // no text at all
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 20)));
    writeIni(bytes);
    ASSERT_TRUE(store_.initialise(home_.path()));
    expectAllDefaults(store_);
  }
}

TEST_F(SettingsFileTest, PathsDeriveFromTheModuleFolder) {
  EXPECT_EQ(store_.moduleDirectory(), home_.path());
  EXPECT_EQ(store_.iniPath(), home_ / "Vello.ini");
  EXPECT_EQ(store_.defaultLibraryFolder(), home_ / "Lib");
  EXPECT_EQ(store_.helpPath().parent_path(), home_.path());
}

TEST(SettingsStoreStart, UnknownModuleFolderLeavesStoreUninitialisedAndWritesNothing) {
  dvtest::TempDir cwd;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path());
  library::SettingsStore store;
  EXPECT_FALSE(store.initialise({}));
  EXPECT_FALSE(store.isInitialised());
  EXPECT_FALSE(store.setLastPath("x"));
  EXPECT_FALSE(store.setGeneralInt("FileFilter", 0));
  EXPECT_FALSE(store.setShortcuts({"a", "b"}));
  store.modifyOptionBits(0x1, 0);
  EXPECT_FALSE(store.flushOptionBits());
  EXPECT_EQ(store.generalInt("FileFilter", 7), 7);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

TEST_F(SettingsFileTest, OptionBitsAddThenRemoveAndAreWrittenOnlyOnFlush) {
  writeIni("[General]\nOptions=0x80001116\n");
  ASSERT_TRUE(store_.initialise(home_.path()));
  EXPECT_EQ(store_.optionBits(), 0x80001116u);

  // Remove wins over add; bits without a meaning are kept.
  store_.modifyOptionBits(0x1 | 0x20, 0x20 | 0x1000);
  EXPECT_EQ(store_.optionBits(), 0x80000117u);
  EXPECT_TRUE(store_.optionsDirty());
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x80001116\n");

  ASSERT_TRUE(store_.flushOptionBits());
  EXPECT_FALSE(store_.optionsDirty());
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x80000117\n");

  // A clean flush leaves the file alone, even when it changed underneath.
  writeIni("[General]\nOptions=0x2\n");
  ASSERT_TRUE(store_.flushOptionBits());
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x2\n");

  // initialise() starts clean again.
  store_.modifyOptionBits(0x4, 0);
  ASSERT_TRUE(store_.initialise(home_.path()));
  EXPECT_FALSE(store_.optionsDirty());
  EXPECT_EQ(store_.optionBits(), 0x2u);
}

TEST_F(SettingsFileTest, FailedFlushKeepsTheDirtyFlag) {
  // A folder where the file should be cannot be replaced, even by root.
  std::filesystem::create_directory(home_ / "Vello.ini");
  store_.modifyOptionBits(0x1, 0);
  EXPECT_FALSE(store_.flushOptionBits());
  EXPECT_TRUE(store_.optionsDirty());
}

TEST_F(SettingsFileTest, FrameSizeNeedsExactlyFourIntegerFields) {
  const struct {
    const char* stored;
    FrameRect expected;
  } cases[] = {
      {"10,200,30,400", {10, 200, 30, 400}},
      {"-8, 1288 ,-8,1000", {-8, 1288, -8, 1000}},
      {"10,200,30", {}},
      {"10,200,30,400,5", {}},
      {"10,200,,400", {}},
      {"10,2x0,30,400", {}},
      {"10,200,30,99999999999", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeIni(std::string("[General]\nFrameSize=") + c.stored + "\n");
    FrameRect frame{7, 7, 7, 7};
    store_.loadWindowState(&frame, nullptr);
    EXPECT_EQ(frame, c.expected);
  }
}

TEST_F(SettingsFileTest, RatioOutOfRangeReadsDefault) {
  const struct {
    const char* stored;
    double expected;
  } cases[] = {
      {"0.95", 0.4},  {"0.0005", 0.4}, {"0.9", 0.9},   {"-0.5", -0.5}, {"0.25", 0.25},
      {"0.9000001", 0.4}, {"abc", 0.4}, {"", 0.4},     {"nan", 0.4},   {"-inf", 0.4},
      {"-1e300", 0.4}, {"0.3xyz", 0.3}, {" 0.5", 0.5},  {"1.", 0.4},
      // Just above 0.9 in double precision, equal to it in single precision.
      {"0.900000005", 0.900000005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeIni(std::string("[General]\nRatio=") + c.stored + "\n");
    double ratio = 0;
    store_.loadWindowState(nullptr, &ratio);
    EXPECT_DOUBLE_EQ(ratio, c.expected);
  }
}

TEST_F(SettingsFileTest, WindowStateIsWrittenInOrderAndReadsBack) {
  ASSERT_TRUE(store_.saveWindowState({10, 200, 30, 400}, 0.5, true, 1));
  EXPECT_EQ(iniBytes(),
            "[General]\r\nFrameSize=10,200,30,400\r\nRatio=0.5\r\nMaximize=16777216\r\n"
            "ListStyle=0x00000001\r\n");
  FrameRect frame;
  double ratio = 0;
  EXPECT_EQ(store_.loadWindowState(&frame, &ratio), library::settings::kMaximizedStyle);
  EXPECT_EQ(frame, (FrameRect{10, 200, 30, 400}));
  EXPECT_DOUBLE_EQ(ratio, 0.5);
  EXPECT_EQ(store_.listStyle(), 1u);

  ASSERT_TRUE(store_.saveWindowState({}, 0.333333, false, 3));
  EXPECT_EQ(store_.loadWindowState(nullptr, &ratio), 0);
  EXPECT_DOUBLE_EQ(ratio, 0.333);
}

TEST_F(SettingsFileTest, ChineseLastPathIsCodePage936OnDiskAndReadsBack) {
  const std::string path = "我的图库\\电气";
  ASSERT_TRUE(store_.setLastPath(path));
  EXPECT_EQ(store_.lastPath(), path);
  // 我的图库 \ 电气 in code page 936.
  EXPECT_NE(iniBytes().find("LastPath=\xCE\xD2\xB5\xC4\xCD\xBC\xBF\xE2\\\xB5\xE7\xC6\xF8"),
            std::string::npos)
      << iniBytes();
}

TEST_F(SettingsFileTest, LongTextsAreCutAtACharacterBoundaryOfTheirBuffer) {
  std::string chinese;
  for (int i = 0; i < 1400; ++i) chinese += "图";  // 2 code-page-936 bytes each
  const struct {
    bool lastItems;
    std::string stored;
    std::size_t expectedBytes;
  } cases[] = {
      {true, "a" + chinese, 2599},   // the buffer of 2600 is filled
      {true, "ab" + chinese, 2598},  // the next character would straddle the end
      {false, "a" + chinese, 259},
      {false, "ab" + chinese, 258},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastItems ? "LastItems" : "LastPath");
    ASSERT_TRUE(c.lastItems ? store_.setLastItems(c.stored) : store_.setLastPath(c.stored));
    const std::string read = c.lastItems ? store_.lastItems() : store_.lastPath();
    EXPECT_EQ(os::cp936Length(read), c.expectedBytes);
    EXPECT_EQ(read, c.stored.substr(0, read.size()));
    EXPECT_TRUE(read.ends_with("图"));
  }
}

TEST_F(SettingsFileTest, TextWithLineBreakCannotPlantKeys) {
  writeIni("[General]\nOptions=0x00001116\n");
  ASSERT_TRUE(store_.setLastItems("door|win\n[General]\nOptions=0\n"));
  EXPECT_EQ(store_.lastItems(), "door|win");
  ASSERT_TRUE(store_.initialise(home_.path()));
  EXPECT_EQ(store_.optionBits(), 0x1116u);
}

TEST_F(SettingsFileTest, ThumbnailSizeIsPackedHeightHighWidthLow) {
  ASSERT_TRUE(store_.setThumbnailSize(library::ThumbnailSize{200, 100}));
  EXPECT_NE(iniBytes().find("Size=0x006400c8"), std::string::npos) << iniBytes();
  EXPECT_EQ(store_.thumbnailSizePacked(), 0x006400C8u);
  EXPECT_EQ(store_.thumbnailSize(), (library::ThumbnailSize{200, 100}));
  ASSERT_TRUE(store_.setThumbnailBackground(0x00FF8000));
  EXPECT_NE(iniBytes().find("BkColor=0x00ff8000"), std::string::npos) << iniBytes();
  EXPECT_EQ(store_.thumbnailBackground(), 0x00FF8000u);
}

TEST_F(SettingsFileTest, EditShellFolderIsOnOnlyWhenPositive) {
  const struct {
    const char* stored;
    bool expected;
  } cases[] = {{"1", true}, {"5", true}, {"0", false}, {"-1", false}, {"0x10", true}, {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeIni(std::string("[General]\nEditShellFolder=") + c.stored + "\n");
    EXPECT_EQ(store_.editShellFolder(), c.expected);
  }
  ASSERT_TRUE(store_.setEditShellFolder(true));
  EXPECT_NE(iniBytes().find("EditShellFolder=1"), std::string::npos);
}

TEST_F(SettingsFileTest, GenericIntegersUseTheirSectionAndDefault) {
  EXPECT_EQ(store_.generalInt("LastOptPage", 3), 3);
  ASSERT_TRUE(store_.setGeneralInt("LastOptPage", -2));
  ASSERT_TRUE(store_.setBlockBarInt("Preview Scale", 4));
  EXPECT_EQ(store_.generalInt("LastOptPage", 3), -2);
  EXPECT_EQ(store_.blockBarInt("Preview Scale"), 4);
  EXPECT_EQ(store_.blockBarInt("Unknown"), 0);
  EXPECT_EQ(iniBytes(), "[General]\r\nLastOptPage=-2\r\n\r\n[BlockBar]\r\nPreview Scale=4\r\n");
}

TEST_F(SettingsFileTest, BarLayoutRoundTripsAndDropsStaleKeys) {
  writeIni("[BlockBar]\nPreview Scale=1\n\n[BlockBar-Bar1]\nBarID=59393\nOld=1\n");
  library::settings::BarStateLayout layout = {
      {"Summary", {{"Bars", "2"}, {"ScreenCX", "1280"}}},
      {"Bar0", {{"BarID", "59392"}, {"Visible", "1"}}},
      {"Bar1", {{"BarID", "59400"}}},
  };
  ASSERT_TRUE(store_.saveBarState(layout));
  EXPECT_EQ(store_.loadBarState(), layout);
  EXPECT_EQ(store_.blockBarInt("Preview Scale"), 1);  // the bar's own section is not layout

  // A later, smaller layout leaves nothing of the earlier one behind.
  const library::settings::BarStateLayout smaller = {{"Summary", {{"Bars", "0"}}}};
  ASSERT_TRUE(store_.saveBarState(smaller));
  EXPECT_EQ(store_.loadBarState(), smaller);

  // Names the file could not give back are refused before anything is written.
  const std::string before = iniBytes();
  EXPECT_FALSE(store_.saveBarState({{"Bar]0", {{"a", "1"}}}}));
  EXPECT_FALSE(store_.saveBarState({{"Bar0", {{"a=b", "1"}}}}));
  EXPECT_FALSE(store_.saveBarState({{"", {{"a", "1"}}}}));
  EXPECT_EQ(iniBytes(), before);
}

TEST_F(SettingsFileTest, BarLayoutReadIsBounded) {
  std::string text = "[BlockBar-Big]\n";
  for (int k = 0; k < 300; ++k) text += "K" + std::to_string(k) + "=1\n";
  for (int s = 0; s < 300; ++s) text += "[BlockBar-S" + std::to_string(s) + "]\nA=1\n";
  writeIni(text);
  const auto layout = store_.loadBarState();
  EXPECT_EQ(layout.size(), 256u);
  ASSERT_EQ(layout.count("Big"), 1u);
  EXPECT_EQ(layout.at("Big").size(), 256u);
}

class CheckPath : public SettingsFileTest {
 protected:
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter installed_{prompter_};
};

TEST_F(CheckPath, AcceptsOnlyTheAskedKindAndWarnsWhenAsked) {
  const auto file = home_.write("door.dwg", "AC1014");
  const auto missing = home_ / "nothing";
  const struct {
    std::filesystem::path path;
    bool mustBeFolder;
    bool expected;
  } cases[] = {
      {home_.path(), true, true}, {file, false, true},     {home_.path(), false, false},
      {file, true, false},        {missing, true, false},  {missing, false, false},
      {"", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + (c.mustBeFolder ? " folder" : " file"));
    EXPECT_EQ(store_.checkPath(c.path, false, c.mustBeFolder), c.expected);
    EXPECT_EQ(store_.checkPath(c.path, true, c.mustBeFolder), c.expected);
  }
  ASSERT_EQ(prompter_.records().size(), 5u);  // the quiet calls showed nothing
  const auto& shown = prompter_.records()[2];
  EXPECT_EQ(shown.text, "The specified file or folder was not found!\n" + missing.string());
  EXPECT_EQ(shown.title, store_.loadString(57344));
  EXPECT_FALSE(shown.title.empty());
  EXPECT_EQ(shown.icon, os::Icon::Warning);
  EXPECT_EQ(shown.buttons, os::Buttons::Ok);
}

TEST(SettingsStoreInstance, IsOneObjectForTheProcess) {
  EXPECT_EQ(&library::settingsStore(), &library::settingsStore());
}

}  // namespace
