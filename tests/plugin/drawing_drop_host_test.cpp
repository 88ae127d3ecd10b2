// Library drawings dropped on the host's drawing as the library window's rows and a file
// manager's drag drop them, through `cadhost --script`'s @drop: inserted where they fall
// by the plug-in's insertion, with its name policy and preset settings, in one undo group.

#include <gtest/gtest.h>

#include <string>

#include "os/codepage.h"
#include "support/cadhost_run.h"
#include "support/module_home.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// 50 wide, 20 high.
constexpr const char* kDoorShape = "LINE 0,0 50,0 50,20\n@enter\n";
constexpr const char* kListAll = "LIST\nALL\n@enter\n";
constexpr const char* kListBlocks = "INSERT\n?\n";
constexpr const char* kBlockDoorHere = "LINE 0,0 1,1\n@enter\nBLOCK door 0,0 L\n@enter\n";
constexpr const char* kClashPrompt = "块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: ";

class DrawingDropHost : public ::testing::Test {
 protected:
  void SetUp() override { dvtest::copyStringTables(home_.path()); }
  void writeIni(const std::string& general, const std::string& insert = "") {
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\n" + general +
                                         "[Insert Settings]\r\n" + insert));
  }
  std::string door() const { return (home_.path() / "door.dwg").string(); }
  // Draws and saves door.dwg, then starts a new drawing to drop it on.
  std::string makeDoor() const { return std::string(kDoorShape) + "SAVEAS " + door() + "\nNEW\n"; }
  std::string dropDoorAt(const std::string& point) const { return "@drop " + door() + " " + point + "\n"; }
  dvtest::HostRun run(const std::string& script) { return dvtest::runCadhost("@load\n" + script, home_.path()); }

  dvtest::TempDir home_;
};

TEST_F(DrawingDropHost, DropInsertsAtThePointWithThePresetSettingsAndOneUndoTakesItBack) {
  writeIni("", "Preset=1\r\nUniform Scale=1\r\nScaleX=2\r\nTimes=10\r\n");
  auto r = run(makeDoor() + dropDoorAt("100,50") + kListAll + "U\n" + kListAll + kListBlocks +
               "@getvar FILEDIA\n@getvar CMDECHO\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("2=\"door\"  10=(100,50,0)  41=2  42=2  43=2  50=0")) << r.output;
  // Placed where it fell: nobody is asked for a point, nor for further copies.
  EXPECT_FALSE(r.has("指定图块插入点")) << r.output;
  EXPECT_FALSE(r.has("多次插入块...")) << r.output;
  EXPECT_TRUE(r.has("0 found")) << r.output;
  EXPECT_TRUE(r.has("\n0 block(s).")) << r.output;
  EXPECT_TRUE(r.has("FILEDIA = 1")) << r.output;
  EXPECT_TRUE(r.has("CMDECHO = 1")) << r.output;
}

TEST_F(DrawingDropHost, ClashingNameFollowsTheNamePolicy) {
  struct Case {
    const char* policy;
    const char* answer;  // to the clash question
    bool asked;
    const char* block;
  };
  const Case cases[] = {
      {"0", "@enter\n", true, "door(2)"},
      {"0", "O\n", true, "door"},
      {"1", "", false, "door(2)"},
      {"2", "", false, "door"},
  };
  for (const Case& c : cases) {
    writeIni(std::string("NamePolicyOnInsertingBlock=") + c.policy + "\r\n", "Preset=1\r\nExplode=1\r\n");
    auto r = run(makeDoor() + kBlockDoorHere + dropDoorAt("30,40") + c.answer + "LIST\nALL\n@enter\n" + kListBlocks);
    EXPECT_EQ(r.exitCode, 0) << c.policy << c.answer << r.output;
    EXPECT_EQ(r.count(kClashPrompt), c.asked ? 1 : 0) << c.policy << c.answer << r.output;
    // Exploded after the drop: the door's lines at the point, and the block kept.
    EXPECT_TRUE(r.has("10=(30,40,0)  11=(80,40,0)")) << c.policy << c.answer << r.output;
    EXPECT_TRUE(r.has(std::string("\n  ") + c.block + "\n")) << c.policy << c.answer << r.output;
  }
}

TEST_F(DrawingDropHost, DropWhileABlockIsPlacedCancelsThePlacementFirst) {
  writeIni("");
  fs::create_directories(home_.path() / "Lib" / "t");
  const std::string window = (home_.path() / "Lib" / "t" / "window.dwg").string();
  auto r = run(std::string("CIRCLE 0,0 5\n") + "SAVEAS " + window + "\nNEW\n" + makeDoor() +
               "QQ\n@library-folder 我的图库\\t\n@library-select window\n@library-command 32813\n@drag 5,5\n" +
               dropDoorAt("100,50") + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("*Cancel*")) << r.output;
  // Only the dropped door: the window being placed is gone.
  EXPECT_TRUE(r.has("1 found")) << r.output;
  EXPECT_TRUE(r.has("2=\"door\"  10=(100,50,0)")) << r.output;
}

TEST_F(DrawingDropHost, WithThePlugInUnloadedTheHostsInsertTakesTheDrop) {
  writeIni("NamePolicyOnInsertingBlock=0\r\n");
  auto r = run(makeDoor() + kBlockDoorHere + "@unload Vello14.arx\n" + dropDoorAt("30,40") + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count(kClashPrompt), 0) << r.output;
  EXPECT_TRUE(r.has("Block door redefined")) << r.output;
  EXPECT_TRUE(r.has("2=\"door\"  10=(30,40,0)")) << r.output;
}

}  // namespace
