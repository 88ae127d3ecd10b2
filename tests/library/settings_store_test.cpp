// The settings store on a real "Vello.ini": defaults, option bits, window state, texts in
// code page 936, generic keys, the bar layout and the path check.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "library/settings_keys.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "settings_fixture.h"

namespace {

using dvtest::SettingsFileTest;
using library::settings::FrameRect;

// The full set of defaults read when a key is missing or unusable. The frame starts non-empty so
// an overwrite can be seen.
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
  // SetUp's initialise and all the reads above leave the module folder without a file.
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
    // Only the first 20 bytes go into the trace, which keeps the 2000-byte case short.
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 20)));
    // Each damaged file is written over the last one. initialise must still succeed, and every
    // value falls back to its default.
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
  // Running in an empty folder shows that a store without a module folder also writes nothing
  // relative to the working directory.
  std::filesystem::current_path(cwd.path());
  library::SettingsStore store;
  // An empty path fails. After that every setter returns false, and getters give their defaults,
  // so FileFilter reads 1.
  EXPECT_FALSE(store.initialise({}));
  EXPECT_FALSE(store.isInitialised());
  EXPECT_FALSE(store.setLastPath("x"));
  EXPECT_FALSE(store.setGeneralInt("FileFilter", 0));
  EXPECT_FALSE(store.setShortcuts({"a", "b"}));
  store.modifyOptionBits(0x1, 0);
  EXPECT_FALSE(store.flushOptionBits());
  EXPECT_EQ(store.generalInt(library::settings::general::kFileFilter), 1);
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
  // The file is not touched until the flush.
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x80001116\n");

  ASSERT_TRUE(store_.flushOptionBits());
  EXPECT_FALSE(store_.optionsDirty());
  // The flushed value keeps the file's existing "\n" line ending and is written as eight hex
  // digits.
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x80000117\n");

  // A clean flush leaves the file alone, even when it changed underneath.
  writeIni("[General]\nOptions=0x2\n");
  ASSERT_TRUE(store_.flushOptionBits());
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x2\n");

  // initialise() starts clean again.
  store_.modifyOptionBits(0x4, 0);
  // initialise drops the pending 0x4 and rereads 0x2 from disk.
  ASSERT_TRUE(store_.initialise(home_.path()));
  EXPECT_FALSE(store_.optionsDirty());
  EXPECT_EQ(store_.optionBits(), 0x2u);
}

TEST_F(SettingsFileTest, FailedFlushKeepsTheDirtyFlag) {
  // A folder where the file should be cannot be replaced, even by root.
  std::filesystem::create_directory(home_ / "Vello.ini");
  store_.modifyOptionBits(0x1, 0);
  // The write fails, and the pending bits stay dirty so a later flush can still write them.
  EXPECT_FALSE(store_.flushOptionBits());
  EXPECT_TRUE(store_.optionsDirty());
}

// Spaces around fields are allowed. Three or five fields, an empty field, a non-digit or a value
// beyond int all give an empty frame.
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
    // The frame starts as all 7s, so a rejected value visibly resets it to empty; a null ratio
    // pointer is allowed.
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
    // Only the ratio is asked for, and a null frame pointer is allowed.
    store_.loadWindowState(nullptr, &ratio);
    EXPECT_DOUBLE_EQ(ratio, c.expected);
  }
}

TEST_F(SettingsFileTest, WindowStateIsWrittenInOrderAndReadsBack) {
  // A new file is written with "\r\n" line endings in the order FrameSize, Ratio, Maximize,
  // ListStyle. A maximized window is stored as 16777216, which load returns as kMaximizedStyle.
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

  // The ratio is stored with three decimals, so 0.333333 reads back as 0.333; a window that is not
  // maximized loads as 0.
  ASSERT_TRUE(store_.saveWindowState({}, 0.333333, false, 3));
  EXPECT_EQ(store_.loadWindowState(nullptr, &ratio), 0);
  EXPECT_DOUBLE_EQ(ratio, 0.333);
}

TEST_F(SettingsFileTest, ChineseLastPathIsCodePage936OnDiskAndReadsBack) {
  const std::string path = "我的图库\\电气";
  ASSERT_TRUE(store_.setLastPath(path));
  // lastPath gives back UTF-8 while the file holds code page 936 bytes.
  EXPECT_EQ(store_.lastPath(), path);
  // 我的图库 \ 电气 in code page 936.
  EXPECT_NE(iniBytes().find("LastPath=\xCE\xD2\xB5\xC4\xCD\xBC\xBF\xE2\\\xB5\xE7\xC6\xF8"),
            std::string::npos)
      << iniBytes();
}

TEST_F(SettingsFileTest, LongTextsAreCutAtACharacterBoundaryOfTheirBuffer) {
  std::string chinese;
  for (int i = 0; i < 1400; ++i) chinese += "图";  // 2 code-page-936 bytes each
  // Trace: LastItems holds at most 2599 code-page bytes, so "a" plus 1299 two-byte characters is
  // 2599 and "ab" plus 1298 is 2598. LastPath holds 259, giving 1+2·129 = 259 and 2+2·128 = 258.
  // Each input carries 2800 bytes of 图, so every case is cut.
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
    // The stored value is a prefix of the input and ends on a whole 图, never on half of one.
    EXPECT_EQ(read, c.stored.substr(0, read.size()));
    EXPECT_TRUE(read.ends_with("图"));
  }
}

TEST_F(SettingsFileTest, TextWithLineBreakCannotPlantKeys) {
  writeIni("[General]\nOptions=0x00001116\n");
  // The text is cut at its first line break, so the planted section never reaches the file;
  // reinitialising shows Options unchanged.
  ASSERT_TRUE(store_.setLastItems("door|win\n[General]\nOptions=0\n"));
  EXPECT_EQ(store_.lastItems(), "door|win");
  ASSERT_TRUE(store_.initialise(home_.path()));
  EXPECT_EQ(store_.optionBits(), 0x1116u);
}

TEST_F(SettingsFileTest, ThumbnailSizeIsPackedHeightHighWidthLow) {
  // Width 200 (0xC8) goes in the low half and height 100 (0x64) in the high half; the file gets
  // lower-case hex.
  ASSERT_TRUE(store_.setThumbnailSize(library::ThumbnailSize{200, 100}));
  EXPECT_NE(iniBytes().find("Size=0x006400c8"), std::string::npos) << iniBytes();
  EXPECT_EQ(store_.thumbnailSizePacked(), 0x006400C8u);
  EXPECT_EQ(store_.thumbnailSize(), (library::ThumbnailSize{200, 100}));
  ASSERT_TRUE(store_.setThumbnailBackground(0x00FF8000));
  EXPECT_NE(iniBytes().find("BkColor=0x00ff8000"), std::string::npos) << iniBytes();
  EXPECT_EQ(store_.thumbnailBackground(), 0x00FF8000u);
}

// A hand-edited or damaged file must not size a thumbnail, a history or a loop: every
// ranged key reads as its default when the stored value lies outside its range.
TEST_F(SettingsFileTest, StoredValuesOutsideTheirRangesReadAsDefaults) {
  using namespace library::settings;
  using Read = double (*)(const library::SettingsStore&);
  const Read size = [](const library::SettingsStore& s) { return double(s.thumbnailSizePacked()); };
  const Read bk = [](const library::SettingsStore& s) { return double(s.thumbnailBackground()); };
  const Read history = [](const library::SettingsStore& s) { return double(s.generalInt(general::kMaximumOfHistoryList)); };
  const Read policy = [](const library::SettingsStore& s) { return double(s.generalInt(general::kNamePolicyOnInsertingBlock)); };
  const Read filter = [](const library::SettingsStore& s) { return double(s.generalInt(general::kFileFilter)); };
  const Read packing = [](const library::SettingsStore& s) { return double(s.generalInt(general::kFileFilterOfPacking)); };
  const Read page = [](const library::SettingsStore& s) { return double(s.generalInt(general::kLastOptPage)); };
  const Read lang = [](const library::SettingsStore& s) { return double(s.generalInt(general::kLangId)); };
  const Read times = [](const library::SettingsStore& s) { return double(s.insertTimes()); };
  const Read preset = [](const library::SettingsStore& s) { return double(s.preset()); };
  const Read rotation = [](const library::SettingsStore& s) { return s.insertSettings().rotation; };
  const Read width = [](const library::SettingsStore& s) { return s.insertSettings().width; };
  const Read scaleZ = [](const library::SettingsStore& s) { return s.insertSettings().scaleZ; };
  const Read previewScale = [](const library::SettingsStore& s) { return double(s.blockBarInt("Preview Scale")); };
  // The reader spells the key in lower case while the file says "Thumbnails", so key lookup
  // ignores case.
  const Read details = [](const library::SettingsStore& s) { return double(s.blockBarInt("thumbnails")); };
  // From the cases: the Size default 0x009600B4 is width 180 and height 150, and each side must
  // lie from 1 to 4096. BkColor may be at most 0x00FFFFFF and history 1 to 99. Times rejects 0,
  // negatives and 0x7FFFFFFF. Rotation keeps -360 but not 720, and Preview Scale takes 1, 2 and 4
  // but not 0, 3 or 8.
  const struct {
    const char* section;
    const char* key;
    const char* stored;
    Read read;
    double expected;
  } cases[] = {
      {"Image", "Size", "0x7FFF7FFF", size, 0x009600B4},  // 32767 × 32767
      {"Image", "Size", "0xFFFFFFFF", size, 0x009600B4},
      {"Image", "Size", "0x10011000", size, 0x009600B4},  // 4096 wide, 4097 high
      {"Image", "Size", "0x00961001", size, 0x009600B4},  // 4097 wide
      {"Image", "Size", "0x00960000", size, 0x009600B4},  // no width
      {"Image", "Size", "0x000000B4", size, 0x009600B4},  // no height
      {"Image", "Size", "-1", size, 0x009600B4},
      {"Image", "Size", "0x10001000", size, 0x10001000},  // the largest
      {"Image", "Size", "0x00010001", size, 0x00010001},  // the smallest
      {"Image", "BkColor", "0x01000000", bk, 0},
      {"Image", "BkColor", "0x00FFFFFF", bk, 0x00FFFFFF},
      {"General", "MaximumOfHistoryList", "0", history, 20},
      {"General", "MaximumOfHistoryList", "100", history, 20},
      {"General", "MaximumOfHistoryList", "99", history, 99},
      {"General", "NamePolicyOnInsertingBlock", "3", policy, 0},
      {"General", "NamePolicyOnInsertingBlock", "2", policy, 2},
      {"General", "FileFilter", "2", filter, 1},
      {"General", "FileFilter", "0", filter, 0},
      {"General", "FileFilterOfPacking", "-1", packing, 0},
      {"General", "FileFilterOfPacking", "2", packing, 2},
      {"General", "LastOptPage", "16", page, 0},
      {"General", "LangId", "0x10804", lang, -1},
      {"General", "LangId", "0x0804", lang, 0x0804},
      {"Insert Settings", "Times", "0", times, 1},
      {"Insert Settings", "Times", "0x7FFFFFFF", times, 1},
      {"Insert Settings", "Times", "-7", times, 1},
      {"Insert Settings", "Times", "10", times, 10},
      {"Insert Settings", "Preset", "0x100", preset, 0},
      {"Insert Settings", "Rotation", "720", rotation, 0},
      {"Insert Settings", "Rotation", "1e308", rotation, 0},
      {"Insert Settings", "Rotation", "-360", rotation, -360},
      {"Insert Settings", "Width", "-0.5", width, 0},
      {"Insert Settings", "Width", "2e9", width, 0},
      {"Insert Settings", "ScaleZ", "1e7", scaleZ, 1},
      {"BlockBar", "Preview Scale", "3", previewScale, 2},
      {"BlockBar", "Preview Scale", "8", previewScale, 2},
      {"BlockBar", "Preview Scale", "0", previewScale, 2},
      {"BlockBar", "Preview Scale", "1", previewScale, 1},
      {"BlockBar", "Preview Scale", "4", previewScale, 4},
      {"BlockBar", "Thumbnails", "2", details, 0},
      {"BlockBar", "Thumbnails", "1", details, 1},
  };
  // Each case rewrites the whole file, so only that case's one key is present.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
    writeIni(std::string("[") + c.section + "]\n" + c.key + "=" + c.stored + "\n");
    EXPECT_DOUBLE_EQ(c.read(store_), c.expected);
  }
  // The file now holds only a BlockBar key, so the thumbnail size falls back to its default.
  EXPECT_EQ(store_.thumbnailSize(), (library::ThumbnailSize{180, 150}));
}

TEST_F(SettingsFileTest, BitSetsAndFlagsKeepEveryValue) {
  // Bit sets and flags have no range. 0xFFFFFFFF, a negative Maximize and a negative Explode are
  // all taken as stored.
  writeIni("[General]\nOptions=0xFFFFFFFF\nListStyle=0x80000003\nMaximize=-5\nReturnAfterInserting=7\n"
           "[Insert Settings]\nExplode=-1\n[BlockBar]\nShowAnony=9\n");
  ASSERT_TRUE(store_.initialise(home_.path()));
  EXPECT_EQ(store_.optionBits(), 0xFFFFFFFFu);
  EXPECT_EQ(store_.listStyle(), 0x80000003u);
  // loadWindowState returns the Maximize value itself, here -5.
  EXPECT_EQ(store_.loadWindowState(nullptr, nullptr), -5);
  EXPECT_EQ(store_.generalInt(library::settings::general::kReturnAfterInserting), 7);
  EXPECT_TRUE(store_.insertExplodes());
  EXPECT_EQ(store_.blockBarInt("ShowAnony"), 9);
}

TEST_F(SettingsFileTest, SettersRefuseValuesOutsideTheRangeAndLeaveTheFile) {
  writeIni("[General]\nMaximumOfHistoryList=30\n");
  // Every refused setter must leave these bytes exactly as they are.
  const std::string before = iniBytes();
  EXPECT_FALSE(store_.setThumbnailSize(library::ThumbnailSize{0, 150}));
  EXPECT_FALSE(store_.setThumbnailSize(library::ThumbnailSize{180, 4097}));
  EXPECT_FALSE(store_.setThumbnailSize(library::ThumbnailSize{65536 + 180, 150}));  // 180 once masked
  EXPECT_FALSE(store_.setThumbnailSize(0x7FFF7FFFu));
  EXPECT_FALSE(store_.setThumbnailBackground(0x01000000u));
  EXPECT_FALSE(store_.setGeneralInt("MaximumOfHistoryList", 100));
  EXPECT_FALSE(store_.setGeneralInt("LastPath", 1));  // not an integer key
  EXPECT_FALSE(store_.setBlockBarInt("Preview Scale", 3));
  EXPECT_FALSE(store_.setBlockBarInt("Unknown", 1));
  EXPECT_EQ(iniBytes(), before);

  // 4096 by 1 lies at both edges of the allowed size.
  ASSERT_TRUE(store_.setThumbnailSize(library::ThumbnailSize{4096, 1}));
  EXPECT_EQ(store_.thumbnailSize(), (library::ThumbnailSize{4096, 1}));
  // Name lookup ignores case, and the existing key is updated in place under its own spelling.
  ASSERT_TRUE(store_.setGeneralInt("maximumofhistorylist", 99));  // the file's spelling stays
  EXPECT_EQ(store_.generalInt(library::settings::general::kMaximumOfHistoryList), 99);
  EXPECT_NE(iniBytes().find("MaximumOfHistoryList=99"), std::string::npos) << iniBytes();
}

TEST_F(SettingsFileTest, EditShellFolderIsOnOnlyWhenPositive) {
  // "0x10" is read as hex 16 and counts as on; "x" reads as 0.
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
  using library::settings::general::kLastOptPage;
  EXPECT_EQ(store_.generalInt(kLastOptPage), 0);
  ASSERT_TRUE(store_.setGeneralInt("LastOptPage", 3));
  ASSERT_TRUE(store_.setBlockBarInt("Preview Scale", 4));
  EXPECT_EQ(store_.generalInt(kLastOptPage), 3);
  EXPECT_EQ(store_.blockBarInt("Preview Scale"), 4);
  EXPECT_EQ(store_.blockBarInt("Unknown"), 0);
  // A new file uses "\r\n" and puts a blank line between sections.
  EXPECT_EQ(iniBytes(), "[General]\r\nLastOptPage=3\r\n\r\n[BlockBar]\r\nPreview Scale=4\r\n");

  // The name form is bounded by the table as well, with the caller's fallback; a name the
  // table lacks has no range and reads as the fallback.
  writeIni("[General]\nmaximumofhistorylist=500\nLastOptPage=2\nUnknown=3\n");
  // 500 is out of range, so the caller's 7 is returned, not the table's 20.
  EXPECT_EQ(store_.generalInt("MaximumOfHistoryList", 7), 7);
  EXPECT_EQ(store_.generalInt("lastoptpage", 7), 2);
  EXPECT_EQ(store_.generalInt("Unknown", 5), 5);
}

TEST_F(SettingsFileTest, BarLayoutRoundTripsAndDropsStaleKeys) {
  // Layout sections are stored as "BlockBar-" plus their name. The existing Bar1 section with its
  // stale Old key is replaced, not merged.
  writeIni("[BlockBar]\nPreview Scale=1\n\n[BlockBar-Bar1]\nBarID=59393\nOld=1\n");
  library::settings::BarStateLayout layout = {
      {"Summary", {{"Bars", "2"}, {"ScreenCX", "1280"}}},
      {"Bar0", {{"BarID", "59392"}, {"Visible", "1"}}},
      {"Bar1", {{"BarID", "59400"}}},
  };
  ASSERT_TRUE(store_.saveBarState(layout));
  EXPECT_EQ(store_.loadBarState(), layout);
  // [BlockBar] has no suffix, so it is not a layout section and survives the save.
  EXPECT_EQ(store_.blockBarInt("Preview Scale"), 1);  // the bar's own section is not layout

  // A later, smaller layout leaves nothing of the earlier one behind.
  const library::settings::BarStateLayout smaller = {{"Summary", {{"Bars", "0"}}}};
  // Saving the smaller layout removes the Bar0 and Bar1 sections.
  ASSERT_TRUE(store_.saveBarState(smaller));
  EXPECT_EQ(store_.loadBarState(), smaller);

  // Names the file could not give back are refused before anything is written.
  const std::string before = iniBytes();
  // A ']' in a section name, an '=' in a key or an empty section name could not be read back from
  // the file.
  EXPECT_FALSE(store_.saveBarState({{"Bar]0", {{"a", "1"}}}}));
  EXPECT_FALSE(store_.saveBarState({{"Bar0", {{"a=b", "1"}}}}));
  EXPECT_FALSE(store_.saveBarState({{"", {{"a", "1"}}}}));
  EXPECT_EQ(iniBytes(), before);
}

TEST_F(SettingsFileTest, BarLayoutReadIsBounded) {
  // 301 sections are written, the first with 300 keys. The read keeps 256 sections and 256 keys in
  // each.
  std::string text = "[BlockBar-Big]\n";
  for (int k = 0; k < 300; ++k) text += "K" + std::to_string(k) + "=1\n";
  for (int s = 0; s < 300; ++s) text += "[BlockBar-S" + std::to_string(s) + "]\nA=1\n";
  writeIni(text);
  const auto layout = store_.loadBarState();
  EXPECT_EQ(layout.size(), 256u);
  // Big is the first section in the file and is among those kept.
  ASSERT_EQ(layout.count("Big"), 1u);
  EXPECT_EQ(layout.at("Big").size(), 256u);
}

class CheckPath : public SettingsFileTest {
 protected:
  os::ScriptedPrompter prompter_;
  // Declared after prompter_, so it is built after it and torn down before it. For the fixture's
  // whole life every prompt goes to the script.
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
  // Each case runs first quiet, then loud, and only a loud call that fails shows a prompt. Five
  // cases fail, which gives five records.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + (c.mustBeFolder ? " folder" : " file"));
    EXPECT_EQ(store_.checkPath(c.path, false, c.mustBeFolder), c.expected);
    EXPECT_EQ(store_.checkPath(c.path, true, c.mustBeFolder), c.expected);
  }
  ASSERT_EQ(prompter_.records().size(), 5u);  // the quiet calls showed nothing
  // In order, the loud failures are the folder asked as a file, the file asked as a folder, then
  // the missing path asked as a folder, so record 2 names the missing path.
  const auto& shown = prompter_.records()[2];
  EXPECT_EQ(shown.text, "The specified file or folder was not found!\n" + missing.string());
  EXPECT_EQ(shown.title, store_.loadString(57344));
  EXPECT_FALSE(shown.title.empty());
  EXPECT_EQ(shown.icon, os::Icon::Warning);
  EXPECT_EQ(shown.buttons, os::Buttons::Ok);
}

TEST(SettingsStoreInstance, IsOneObjectForTheProcess) {
  // settingsStore() returns the same object on every call.
  EXPECT_EQ(&library::settingsStore(), &library::settingsStore());
}

// --- stores sharing one file ---------------------------------------------------------------

TEST_F(SettingsFileTest, TwoStoresFlushingOptionBitsKeepEachOthersChanges) {
  writeIni("[General]\nOptions=0x00001116\n");
  library::SettingsStore first;
  library::SettingsStore second;
  ASSERT_TRUE(first.initialise(home_.path()));
  ASSERT_TRUE(second.initialise(home_.path()));
  first.modifyOptionBits(0x1, 0x1000);
  second.modifyOptionBits(0x20, 0x2);
  // Trace: first applies +0x1 and −0x1000 to the file's 0x1116, giving 0x117. Second then applies
  // +0x20 and −0x2 to that 0x117, giving 0x135, so neither store's change is lost.
  ASSERT_TRUE(first.flushOptionBits());
  ASSERT_TRUE(second.flushOptionBits());
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x00000135\n");
  EXPECT_EQ(second.optionBits(), 0x135u);  // the cache takes the other store's bits too

  // A bit set back to what was read is a change as well.
  first.modifyOptionBits(0, 0x1);
  first.modifyOptionBits(0x1, 0);
  second.modifyOptionBits(0, 0x1);
  // Second flushes before first this time, so first writes onto a file that second has already
  // changed.
  ASSERT_TRUE(second.flushOptionBits());
  ASSERT_TRUE(first.flushOptionBits());
  EXPECT_EQ(iniBytes(), "[General]\nOptions=0x00000134\n");
}

TEST_F(SettingsFileTest, TwoStoresChangingTheCommonFoldersKeepEachOthersPairs) {
  // Shortcuts are a flat list of alias, path, alias, path.
  writeIni("[ShortCut]\nAlias0=Doors\nPath0=Lib\\Doors\n");
  library::SettingsStore first;
  library::SettingsStore second;
  ASSERT_TRUE(first.initialise(home_.path()));
  ASSERT_TRUE(second.initialise(home_.path()));
  auto mine = first.shortcuts();
  auto theirs = second.shortcuts();
  mine.insert(mine.end(), {"Bolts", "Lib\\Bolts"});
  // Second drops the Doors pair and appends Pipes, while first kept Doors and appended Bolts. The
  // stored result drops Doors and keeps both additions.
  theirs.erase(theirs.begin(), theirs.begin() + 2);
  theirs.insert(theirs.end(), {"Pipes", "Lib\\Pipes"});
  ASSERT_TRUE(first.setShortcuts(mine));
  ASSERT_TRUE(second.setShortcuts(theirs));
  EXPECT_EQ(store_.shortcuts(), (std::vector<std::string>{"Bolts", "Lib\\Bolts", "Pipes", "Lib\\Pipes"}));

  // With nothing changed meanwhile the list is stored as given, its order included.
  auto reordered = store_.shortcuts();
  // Swapping the first two entries with the next two swaps the Bolts and Pipes pairs.
  std::swap_ranges(reordered.begin(), reordered.begin() + 2, reordered.begin() + 2);
  ASSERT_TRUE(store_.setShortcuts(reordered));
  EXPECT_EQ(store_.shortcuts(), reordered);
}

// Two processes adding common folders and setting the preset at the same time: every
// folder and the last preset stay.
TEST_F(SettingsFileTest, TwoProcessesChangingSettingsLoseNothing) {
  constexpr int kRounds = 25;
  // Each process uses its own store on the same file. Every round rereads the list and appends one
  // alias unique to that process and round, with its path.
  const auto work = [this](const std::string& who) {
    library::SettingsStore store;
    if (!store.initialise(home_.path())) return false;
    for (int i = 0; i < kRounds; ++i) {
      auto list = store.shortcuts();
      list.push_back(who + std::to_string(i));
      list.push_back("Lib\\" + who);
      if (!store.setShortcuts(list)) return false;
      if (who == "child" && !store.setPreset(i + 1)) return false;
      if (who == "parent" && !store.setLastPath(who + std::to_string(i))) return false;
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips destructors, so the child never tears down the fixture the parent still uses; its
  // result travels as the exit code.
  if (child == 0) ::_exit(work("child") ? 0 : 1);
  EXPECT_TRUE(work("parent"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::vector<std::string> aliases;
  const auto list = store_.shortcuts();
  // Aliases sit at the even positions of the list.
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) aliases.push_back(list[i]);
  std::vector<std::string> expected;
  for (const char* who : {"child", "parent"}) {
    for (int i = 0; i < kRounds; ++i) expected.push_back(who + std::to_string(i));
  }
  std::sort(aliases.begin(), aliases.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(aliases, expected);
  // The child's last preset is kRounds, and the parent's last path ends in kRounds - 1.
  EXPECT_EQ(store_.preset(), kRounds);
  EXPECT_EQ(store_.lastPath(), "parent" + std::to_string(kRounds - 1));
}

}  // namespace
