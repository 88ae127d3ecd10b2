// Inserting library blocks as a user does it, through `cadhost --script`: the library
// drawings are drawn and saved by the script itself, the user opens the library window,
// chooses Insert on one of them, answers the host's prompts, and the drawing is checked with
// the host's own LIST, INSERT ? and @getvar.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os/codepage.h"
#include "support/module_home.h"
#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// 50 wide, 20 high, flat: the extents the size rules are measured against.
constexpr const char* kDoorShape = "LINE 0,0 50,0 50,20\n@enter\n";
constexpr const char* kListAll = "LIST\nALL\n@enter\n";
constexpr const char* kListBlocks = "INSERT\n?\n";

class InsertionHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
    fs::create_directories(home_.path() / "Lib" / "t");
  }
  // `general` and `insert` are extra lines of the sections "General" and "Insert Settings".
  void writeIni(const std::string& general, const std::string& insert = "") {
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\n" + general +
                                         "[Insert Settings]\r\n" + insert));
  }
  // Saves the script's current drawing as a library drawing and starts a new one.
  std::string saveAsLibrary(const std::string& name) const {
    return "SAVEAS " + (home_.path() / "Lib" / "t" / (name + ".dwg")).string() + "\nNEW\n";
  }
  dvtest::HostRun run(const std::string& script) { return dvtest::runCadhost("@load\n" + script, home_.path()); }

  dvtest::TempDir home_;
};

// Opens the library window on the test folder and chooses Insert on the drawing.
std::string insertFromWindow(const std::string& row) {
  return "QQ\n@library-folder 我的图库\\t\n@library-select " + row + "\n@library-command 32813\n";
}

TEST_F(InsertionHost, ClashingNamesAreAskedForAndNumberedPastBothDrawings) {
  struct Case {
    const char* name;
    std::string inLibraryDrawing;  // drawn into door.dwg before it is saved
    std::string inCurrentDrawing;  // drawn into the drawing the door goes into
    const char* expectedBlock;
  };
  const std::string blockDoor = "LINE 0,0 1,1\n@enter\nBLOCK door 0,0 L\n@enter\n";
  const std::string blockDoor2 = "LINE 0,0 1,1\n@enter\nBLOCK door(2) 0,0 L\n@enter\n";
  const Case cases[] = {
      {"free name", "", "", "door"},
      {"door taken", "", blockDoor, "door(2)"},
      {"door(2) taken here too", "", blockDoor + blockDoor2, "door(3)"},
      {"door(2) taken in the library drawing", blockDoor2, blockDoor, "door(3)"},
  };
  for (const Case& c : cases) {
    writeIni("NamePolicyOnInsertingBlock=0\r\n");
    const bool clash = c.inCurrentDrawing.find("BLOCK door ") != std::string::npos;
    auto r = run(std::string(kDoorShape) + c.inLibraryDrawing + saveAsLibrary("door") + c.inCurrentDrawing +
                 insertFromWindow("door") + (clash ? "@enter\n" : "") + "@point 100,50\n" + kListAll);
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
    EXPECT_EQ(r.count("块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: "), clash ? 1 : 0)
        << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has(std::string("2=\"") + c.expectedBlock + "\"  10=(100,50,0)")) << c.name << "\n" << r.output;
    fs::remove(home_.path() / "Lib" / "t" / "door.dwg");
  }
}

TEST_F(InsertionHost, DrawingHoldingItsOwnNameIsAskedWithoutOverwriteEvenWhenPolicyOverwrites) {
  // The sample washer drawing holds a block WASHER, as the file is named.
  fs::copy_file(fs::path(DV_BIN_DIR) / "Lib" / "Fasteners" / "WASHER.dwg", home_.path() / "Lib" / "t" / "WASHER.dwg");
  writeIni("NamePolicyOnInsertingBlock=2\r\n");
  auto r = run(insertFromWindow("WASHER") + "R\nring\n@point 10,10\n" + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("块'WASHER'引用其本身。指定其它名称[自动更名(A)/重命名(R)]<自动更名>: ")) << r.output;
  EXPECT_FALSE(r.has("覆盖(O)")) << r.output;
  EXPECT_TRUE(r.has("输入图块名: ")) << r.output;
  EXPECT_TRUE(r.has("2=\"ring\"  10=(10,10,0)")) << r.output;
}

TEST_F(InsertionHost, PresetOffInsertsUnscaledAndUnrotatedYetExplodes) {
  writeIni("", "Preset=0\r\nUniform Scale=1\r\nScaleX=3\r\nRotation=45\r\nTimes=10\r\nExplode=1\r\n");
  auto r = run(kDoorShape + saveAsLibrary("door") + insertFromWindow("door") + "@point 100,50\n" + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("\nINSERT  Layer:")) << r.output;
  // The door's lines at the picked point, at their own size and angle.
  EXPECT_TRUE(r.has("10=(100,50,0)  11=(150,50,0)")) << r.output;
  EXPECT_TRUE(r.has("10=(150,50,0)  11=(150,70,0)")) << r.output;
  // Nor does the count of the record ask for more placements.
  EXPECT_FALSE(r.has("多次插入块...")) << r.output;
}

TEST_F(InsertionHost, BySizeFactorsFollowTheWantedExtents) {
  struct Case {
    const char* settings;
    const char* factors;
  };
  // The door is 50 by 20 and flat: a wanted height meets an extent of 0 and leaves Z at 1.
  const Case cases[] = {
      {"Proportional=0\r\nLength=100\r\nWidth=10\r\nHeight=10\r\n", "41=2  42=0.5  43=1"},
      {"Proportional=1\r\nLength=100\r\nWidth=10\r\nHeight=10\r\n", "41=2  42=2  43=2"},
      {"Proportional=0\r\nLength=0\r\nWidth=0\r\nHeight=0\r\n", "41=1  42=1  43=1"},
  };
  for (const Case& c : cases) {
    writeIni("", std::string("Preset=1\r\nBy Size=1\r\n") + c.settings);
    auto r = run(kDoorShape + saveAsLibrary("door") + insertFromWindow("door") + "@point 0,0\n" + kListAll);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has(std::string("2=\"door\"  10=(0,0,0)  ") + c.factors + "  50=0")) << c.factors << "\n" << r.output;
    fs::remove(home_.path() / "Lib" / "t" / "door.dwg");
  }
}

TEST_F(InsertionHost, MinimumHeightPromptOffersTheLastHeightEntered) {
  // Each insertion defines the block anew.
  writeIni("NamePolicyOnInsertingBlock=2\r\n");
  // A block whose smallest text is 2 high: the first prompt offers that.
  const std::string again = insertFromWindow("label") + "H\n";
  auto r = run("TEXT 0,0 2 0 Label\n" + saveAsLibrary("label") + again + "2.5\n@point 0,0\n" + again +
               "3\n@point 0,100\n" + again + "@enter\n@point 0,200\n" + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("输入最小文字高度<2>: "), 1) << r.output;
  EXPECT_EQ(r.count("输入最小文字高度<2.5>: "), 1) << r.output;
  EXPECT_EQ(r.count("输入最小文字高度<3>: "), 1) << r.output;
  // The factors make the smallest text as high as entered; Enter kept 3.
  EXPECT_TRUE(r.has("10=(0,0,0)  41=1.25  42=1.25  43=1.25")) << r.output;
  EXPECT_TRUE(r.has("10=(0,100,0)  41=1.5  42=1.5  43=1.5")) << r.output;
  EXPECT_TRUE(r.has("10=(0,200,0)  41=1.5  42=1.5  43=1.5")) << r.output;
}

TEST_F(InsertionHost, RepeatedInsertionEndedByEnterKeepsWhatWasPlaced) {
  writeIni("", "Preset=1\r\nTimes=10\r\n");
  auto r = run(kDoorShape + saveAsLibrary("door") + insertFromWindow("door") +
               "@point 100,0\n@point 200,0\n@enter\n" + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("多次插入块..."), 1) << r.output;
  EXPECT_TRUE(r.has("2 found")) << r.output;
  EXPECT_TRUE(r.has("2=\"door\"  10=(100,0,0)")) << r.output;
  EXPECT_TRUE(r.has("2=\"door\"  10=(200,0,0)")) << r.output;
}

TEST_F(InsertionHost, EscapeAtTheFirstPromptLeavesNoReference) {
  writeIni("");
  auto r = run(kDoorShape + saveAsLibrary("door") + insertFromWindow("door") + "@esc\n" + kListAll + kListBlocks);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("0 found")) << r.output;
  // The definition stays until the insertion is undone.
  EXPECT_TRUE(r.has("\n  door\n1 block(s).")) << r.output;
}

TEST_F(InsertionHost, OneUndoRemovesTheWholeInsertion) {
  // An exploding insertion changes the drawing in several steps; one UNDO takes them all,
  // and with them the definition it created, and leaves the host's variables alone.
  writeIni("", "Preset=1\r\nExplode=1\r\n");
  auto r = run(kDoorShape + saveAsLibrary("door") + insertFromWindow("door") + "@point 100,50\n" + kListAll +
               "UNDO 1\n" + kListAll + kListBlocks + "@getvar FILEDIA\n@getvar CMDECHO\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("10=(100,50,0)  11=(150,50,0)")) << r.output;
  EXPECT_TRUE(r.has("0 found")) << r.output;
  EXPECT_TRUE(r.has("\n0 block(s).")) << r.output;
  EXPECT_TRUE(r.has("FILEDIA = 1")) << r.output;
  EXPECT_TRUE(r.has("CMDECHO = 1")) << r.output;
}

TEST_F(InsertionHost, HandlersPutTheUsersVariablesBack) {
  // Values other than the host's defaults, so that a reset would show. The insertion takes
  // the route through the host's INSERT, which asks for attributes.
  writeIni("ReturnAfterInserting=1\r\n", "Preset=1\r\nAttReq=1\r\n");
  const char* variables = "@getvar ATTREQ\n@getvar ATTDIA\n@getvar FILEDIA\n@getvar CMDECHO\n";
  auto r = run(kDoorShape + saveAsLibrary("door") +
               "(setvar \"ATTREQ\" 0)\n(setvar \"ATTDIA\" 1)\n(setvar \"FILEDIA\" 0)\n(setvar \"CMDECHO\" 0)\n" +
               insertFromWindow("door") + "@point 0,0\n" + variables +
               "@library-command 32816\n@esc\n" + variables +
               "@library-command 32817\n@esc\n" + variables + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("2=\"door\"  10=(0,0,0)")) << r.output;
  EXPECT_TRUE(r.has("0 个图块成功替换。")) << r.output;
  EXPECT_TRUE(r.has("(_kbxRepBlks2 \"door.dwg\")")) << r.output;
  for (const char* line : {"ATTREQ = 0", "ATTDIA = 1", "FILEDIA = 0", "CMDECHO = 0"})
    EXPECT_EQ(r.count(line), 3) << line << "\n" << r.output;
}

TEST_F(InsertionHost, LaterReleasesAndDxfPartsAreInsertedThroughTheWindow) {
  // The host reads drawings of every release with its reading helper, and DXF files itself:
  // the library hands them over as it does its own R14 drawings.
  const fs::path corpus(DV_CORPUS_DIR);
  if (!fs::exists(corpus / "dwg-newer") || !fs::exists(corpus / "dxf")) GTEST_SKIP() << "no corpus";
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Node.js for the host's reading helper";
  fs::copy_file(corpus / "dwg-newer" / "2013__Line.dwg", home_.path() / "Lib" / "t" / "line2013.dwg");
  fs::copy_file(corpus / "dxf" / "Relay-2p2w.dxf", home_.path() / "Lib" / "t" / "relay.dxf");
  writeIni("NamePolicyOnInsertingBlock=0\r\nReturnAfterInserting=0\r\n");
  auto r = run(insertFromWindow("line2013") + "@point 100,50\n" + insertFromWindow("relay") + "@point 300,50\n" +
               kListAll + kListBlocks);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("61218")) << r.output;
  EXPECT_TRUE(r.has("2=\"line2013\"  10=(100,50,0)")) << r.output;
  EXPECT_TRUE(r.has("2=\"relay\"  10=(300,50,0)")) << r.output;
}

}  // namespace
