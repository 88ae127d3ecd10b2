// Replacing blocks of the drawing by a library block as a user does it, through
// `cadhost --script`: the library window's "replace selected" (32816) and "replace by name"
// (32817), with the drawing checked through the host's own LIST and INSERT ?. The references
// are selected as the host's own commands select: typed, picked with the mouse in the shown
// window (`--window`, @click), or picked before the command.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "os/codepage.h"
#include "support/module_home.h"
#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kListAll = "LIST\nALL\n@enter\n";
constexpr const char* kListBlocks = "INSERT\n?\n";
// A block "old" of one circle, referenced at 100,100 and 200,100.
constexpr const char* kTwoOldReferences =
    "CIRCLE 0,0 5\nBLOCK old 0,0 L\n@enter\nINSERT old 100,100 1 1 0\nINSERT old 200,100 1 1 0\n";

class ReplacementHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
    fs::create_directories(home_.path() / "Lib" / "t");
  }
  void writeIni(const std::string& insert = "") {
    home_.write("Vello.ini",
                os::toCp936("[General]\r\nListStyle=0x00000001\r\n[Insert Settings]\r\n" + insert));
  }
  // The library drawing "new": one line from 0,0 to 10,0; the script goes on in a new drawing.
  std::string libraryDrawing() const {
    return "LINE 0,0 10,0\n@enter\nSAVEAS " + (home_.path() / "Lib" / "t" / "new.dwg").string() + "\nNEW\n";
  }
  dvtest::HostRun run(const std::string& script) {
    return dvtest::runCadhost("@load\n" + libraryDrawing() + script, home_.path());
  }
  // The same with the host window shown (offscreen), so that @click goes through the
  // drawing view's mouse handling.
  dvtest::HostRun runWindowed(const std::string& script) {
    const fs::path file = home_.path() / "windowed.scr";
    std::ofstream(file) << "@load\n" + libraryDrawing() + script;
    const std::string cmd = "DRAWVAULT_HOME='" + home_.path().string() +
                            "' LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 QT_QPA_PLATFORM=offscreen '" +
                            std::string(DV_BIN_DIR) + "/cadhost' --script '" + file.string() + "' --window 2>&1";
    dvtest::HostRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  dvtest::TempDir home_;
};

std::string chooseInWindow(int command) {
  return "QQ\n@library-folder 我的图库\\t\n@library-select new\n@library-command " + std::to_string(command) + "\n";
}

TEST_F(ReplacementHost, OnlyBlockReferencesAmongTheSelectedAreReplaced) {
  // The sample socket drawing ends in a hatch that lies around 0,-0.5, beside the hidden
  // template at the origin: the pick must find the hatch, not the template.
  fs::copy_file(fs::path(DV_BIN_DIR) / "Lib" / "电气符号" / "插座.dwg", home_.path() / "socket.dwg");
  writeIni();
  auto r = run("OPEN " + (home_.path() / "socket.dwg").string() + "\n" + kTwoOldReferences + chooseInWindow(32816) +
               "@point 100,100\n@point 200,100\n@point 0,-0.5\n@enter\n" + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("选择需要替换的图块...")) << r.output;
  EXPECT_TRUE(r.has("2 个图块成功替换。")) << r.output;
  EXPECT_TRUE(r.has("2=\"new\"  10=(100,100,0)")) << r.output;
  EXPECT_TRUE(r.has("2=\"new\"  10=(200,100,0)")) << r.output;
  EXPECT_FALSE(r.has("2=\"old\"")) << r.output;
  EXPECT_TRUE(r.has("\nHATCH  Layer:")) << r.output;
}

TEST_F(ReplacementHost, ReplacementKeepsLayerColourAndPointButTakesTheLibraryScaleAndRotation) {
  writeIni("Preset=1\r\nUniform Scale=1\r\nScaleX=2\r\nRotation=90\r\n");
  auto r = run("LAYER M A\n@enter\nCOLOR 1\nCIRCLE 0,0 5\nBLOCK old 0,0 L\n@enter\nINSERT old 100,100 3 3 0\n"
               "LAYER S 0\n@enter\nCOLOR BYLAYER\n" +
               chooseInWindow(32816) + "@point 100,100\n@enter\n" + kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("1 个图块成功替换。")) << r.output;
  EXPECT_TRUE(r.has("INSERT  Layer: \"A\"  Color: 1  ")) << r.output;
  EXPECT_TRUE(r.has("2=\"new\"  10=(100,100,0)  41=2  42=2  43=2  50=90")) << r.output;
  EXPECT_TRUE(r.has("1 found")) << r.output;
}

TEST_F(ReplacementHost, CancelledSelectionReplacesNothingAndLeavesNoTemplate) {
  writeIni();
  auto r = run(std::string(kTwoOldReferences) + chooseInWindow(32816) + "@esc\n" + kListAll + kListBlocks);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("0 个图块成功替换。")) << r.output;
  EXPECT_EQ(r.count("2=\"old\""), 2) << r.output;
  // The template and the definition made for it are gone; the drawing's own block stays.
  EXPECT_TRUE(r.has("Defined blocks.\n  old\n1 block(s).")) << r.output;
}

TEST_F(ReplacementHost, QuestionMarkListsEveryBlockButTheSpacesWithTheirCount) {
  writeIni();
  auto r = run(std::string(kTwoOldReferences) + "LINE 0,0 1,1\n@enter\nBLOCK Zed 0,0 L\n@enter\n" +
               chooseInWindow(32817) + "?\n@enter\n@esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("输入需要列出的块名<*>: ")) << r.output;
  EXPECT_TRUE(r.has("old\nZed\n共 2 个图块。")) << r.output;
  EXPECT_FALSE(r.has("MODEL_SPACE")) << r.output;
  EXPECT_FALSE(r.has("PAPER_SPACE")) << r.output;
}

TEST_F(ReplacementHost, NameEnteredTwiceIsRedefinedTwice) {
  writeIni();
  auto r = run(std::string(kTwoOldReferences) + chooseInWindow(32817) + "nosuch\nold\nOLD\n@esc\nEXPLODE\nALL\n@enter\n" +
               kListAll);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("没有找到图块。")) << r.output;
  EXPECT_EQ(r.count("替换成功"), 2) << r.output;
  // Both references of "old" now show the library's line.
  EXPECT_TRUE(r.has("LINE  Layer: \"0\"  Color: BYLAYER  Handle:")) << r.output;
  EXPECT_TRUE(r.has("10=(100,100,0)  11=(110,100,0)")) << r.output;
  EXPECT_TRUE(r.has("10=(200,100,0)  11=(210,100,0)")) << r.output;
  EXPECT_FALSE(r.has("\nCIRCLE")) << r.output;
}

TEST_F(ReplacementHost, ReferencesAreSelectedByLastPickOrPreselectionAsInTheHostsCommands) {
  // Each way selects the reference at 200,100 alone; the circle's outline passes 205,100.
  struct Case {
    const char* how;
    std::string before;  // at the command prompt, before QQ
    std::string select;  // at "Select objects:"
    bool window;
  };
  const Case cases[] = {
      {"Last", "", "L\n@enter\n", false},
      {"pre-selected by typing", "@preselect 200,100\n", "", false},
      {"picked with the mouse", "ZOOM E\n", "@click 205,100\n@enter\n", true},
      {"pre-selected with the mouse", "ZOOM E\n@click 205,100\n", "", true},
  };
  writeIni();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string script = std::string(kTwoOldReferences) + c.before + chooseInWindow(32816) + c.select + kListAll;
    auto r = c.window ? runWindowed(script) : run(script);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("\n1 个图块成功替换。")) << r.output;
    EXPECT_TRUE(r.has("2=\"old\"  10=(100,100,0)")) << r.output;
    EXPECT_TRUE(r.has("2=\"new\"  10=(200,100,0)")) << r.output;
  }
}

TEST_F(ReplacementHost, MessagesStandOnLinesOfTheirOwnAndRequestsCancelNothingAloud) {
  writeIni();
  auto r = run(std::string(kTwoOldReferences) + chooseInWindow(32816) + "@esc\n" + chooseInWindow(32816) +
               "@point 100,100\n@enter\n" + chooseInWindow(32817) + "old\nQQ\n@esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("Select objects: *Cancel*\n0 个图块成功替换。")) << r.output;
  EXPECT_TRUE(r.has("Select objects: \n1 个图块成功替换。")) << r.output;
  EXPECT_TRUE(r.has("或者[?]: old\n替换成功")) << r.output;
  EXPECT_TRUE(r.has("或者[?]: QQ\n没有找到图块。")) << r.output;
  // The two Escapes before each request find nothing running: only the user's two count.
  EXPECT_EQ(r.count("*Cancel*"), 2) << r.output;
}

}  // namespace
