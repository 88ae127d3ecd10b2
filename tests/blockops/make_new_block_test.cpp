// New library blocks as a user makes them, through `cadhost --script`: the user draws, opens
// the library window, chooses New block (or New and replace on a drawing), selects objects
// and picks a base point in the host; the drawing is checked with the host's LIST, the new
// file by opening it, and the list with @library-rows.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "os/codepage.h"
#include "support/cadhost_run.h"
#include "support/module_home.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// Two lines and a circle; the circle is the last object drawn.
constexpr const char* kDrawing = "LINE 0,0 50,0 50,20\n@enter\nCIRCLE 100,100 5\n";
constexpr const char* kListAll = "LIST\nALL\n@enter\n";
// What LIST shows of the drawing above, handles included.
constexpr const char* kDrawingListed[] = {
    "LINE  Layer: \"0\"  Color: BYLAYER  Handle: E  10=(0,0,0)  11=(50,0,0)",
    "LINE  Layer: \"0\"  Color: BYLAYER  Handle: F  10=(50,0,0)  11=(50,20,0)",
    "CIRCLE  Layer: \"0\"  Color: BYLAYER  Handle: 10  10=(100,100,0)  40=5",
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class MakeNewBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
    fs::create_directories(folder());
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\n"));
  }
  fs::path folder() const { return home_.path() / "Lib" / "t"; }
  dvtest::HostRun run(const std::string& script) { return dvtest::runCadhost("@load\n" + script, home_.path()); }
  // The drawing as the script draws it, and the library window open on the test folder.
  static std::string drawAndOpen(const std::string& extra = "") {
    return kDrawing + extra + "QQ\n@library-folder 我的图库\\t\n";
  }
  // The part of the output after `marker`: what the script printed from there on.
  static std::string after(const dvtest::HostRun& r, const std::string& marker) {
    const auto at = r.output.find(marker);
    return at == std::string::npos ? std::string() : r.output.substr(at);
  }
  // Files of the folder other than the drawings the test expects (scratch files left over).
  int filesIn(const fs::path& dir) const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }

  dvtest::TempDir home_;
};

TEST_F(MakeNewBlock, WritesTheSelectionAroundTheBasePointAndLeavesTheDrawingAsItWas) {
  struct Case {
    const char* name;
    const char* selection;          // answers to "Select objects:"
    std::vector<std::string> file;  // what LIST shows of the new drawing
  };
  const Case cases[] = {
      {"everything", "ALL\n@enter\n",
       {"10=(-90,-90,0)  11=(-40,-90,0)", "10=(-40,-90,0)  11=(-40,-70,0)", "CIRCLE  Layer: \"0\"  Color: BYLAYER  Handle: 10  10=(10,10,0)  40=5"}},
      {"the circle alone", "L\n@enter\n", {"CIRCLE  Layer: \"0\"  Color: BYLAYER  Handle: E  10=(10,10,0)  40=5"}},
  };
  for (const Case& c : cases) {
    const fs::path written = folder() / "newblk.dwg";
    auto r = run(drawAndOpen() + "@library-command 32810\n" + c.selection + "@point 90,90\n@library-pending\n" +
                 "@getvar USERI1\n" + kListAll + "OPEN " + written.string() + "\n" + kListAll);
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("(_kbxMakeNewBlk \"newblk.dwg\")")) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("指定插入点: ")) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("library pending request: 0")) << c.name << "\n" << r.output;
    // The drawing holds the same objects with the same handles as before.
    const std::string drawing = after(r, "USERI1 = 0");
    const std::string file = after(r, "Command: OPEN");
    const std::string drawingOnly = drawing.substr(0, drawing.size() - file.size());
    EXPECT_NE(drawingOnly.find("3 found"), std::string::npos) << c.name << "\n" << r.output;
    for (const char* line : kDrawingListed) EXPECT_NE(drawingOnly.find(line), std::string::npos) << c.name << ": " << line << "\n" << r.output;
    // The new drawing holds the selection alone, moved so that the base point is its origin.
    EXPECT_NE(file.find(std::to_string(c.file.size()) + " found"), std::string::npos) << c.name << "\n" << r.output;
    for (const auto& line : c.file) EXPECT_NE(file.find(line), std::string::npos) << c.name << ": " << line << "\n" << r.output;
    EXPECT_EQ(filesIn(folder()), 1) << c.name;
    fs::remove(written);
  }
}

TEST_F(MakeNewBlock, NoSelectionOrNoBasePointWritesNothingAndChangesNothing) {
  struct Case {
    const char* name;
    const char* answers;
  };
  const Case cases[] = {
      {"nothing selected", "@enter\n"},
      {"base point cancelled", "L\n@enter\n@esc\n"},
      {"selection cancelled", "@esc\n"},
  };
  for (const Case& c : cases) {
    auto r = run(drawAndOpen() + "@library-command 32810\n" + c.answers + "@library-pending\n@library-rows\n" +
                 "@getvar USERI1\n" + kListAll);
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
    EXPECT_EQ(filesIn(folder()), 0) << c.name;
    EXPECT_TRUE(r.has("library pending request: 0")) << c.name << "\n" << r.output;
    EXPECT_FALSE(r.has("library row:")) << c.name << "\n" << r.output;
    const std::string drawing = after(r, "USERI1 = 0");
    for (const char* line : kDrawingListed) EXPECT_NE(drawing.find(line), std::string::npos) << c.name << ": " << line << "\n" << r.output;
  }
}

TEST_F(MakeNewBlock, NewRowsAreNumberedAndNamedForTheUserToRename) {
  // Two new blocks in a row: the second file and row name get a number, the rows are the
  // new drawings, and the last one is selected for its name to be typed.
  const std::string makeOne = "@library-command 32810\nL\n@enter\n@point 90,90\n";
  auto r = run(drawAndOpen() + makeOne + makeOne + "@library-rows\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("(_kbxMakeNewBlk \"newblk-1.dwg\")")) << r.output;
  EXPECT_TRUE(r.has("library row: 新建图块 (newblk.dwg)\n")) << r.output;
  EXPECT_TRUE(r.has("library row: 新建图块 (1) (newblk-1.dwg) selected")) << r.output;
  EXPECT_TRUE(fs::is_regular_file(folder() / "newblk.dwg"));
  EXPECT_TRUE(fs::is_regular_file(folder() / "newblk-1.dwg"));
}

TEST_F(MakeNewBlock, VariablesTheWorkSetsAreGivenBack) {
  const char* variables = "@getvar FILEDIA\n@getvar CMDECHO\n@getvar RASTERPREVIEW\n";
  auto r = run(drawAndOpen("(setvar \"FILEDIA\" 0)\n(setvar \"RASTERPREVIEW\" 2)\n") +
               "@library-command 32810\nL\n@enter\n@point 0,0\n" + variables);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* line : {"FILEDIA = 0", "CMDECHO = 1", "RASTERPREVIEW = 2"}) EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
}

TEST_F(MakeNewBlock, NewAndReplaceIsOfferedForOneSelectedDrawingOnly) {
  auto r = run(drawAndOpen("SAVEAS " + (folder() / "door.dwg").string() + "\n") +
               "@library-enabled 32810\n@library-enabled 32815\n@library-select door\n@library-enabled 32815\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("library command 32810: enabled")) << r.output;
  EXPECT_TRUE(r.has("library command 32815: disabled\n")) << r.output;
  EXPECT_TRUE(r.has("library command 32815: enabled")) << r.output;
}

// The drawing "door.dwg" of the test folder holds two lines; the user replaces it by a
// circle, with the base point picked or cancelled.
class NewAndReplace : public MakeNewBlock {
 protected:
  fs::path door() const { return folder() / "door.dwg"; }
  void saveDoor() {
    auto r = run("LINE 0,0 50,0 50,20\n@enter\nSAVEAS " + door().string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  std::string replaceDoor(const std::string& basePoint) const {
    return "@load\nCIRCLE 100,100 5\nQQ\n@library-folder 我的图库\\t\n@library-select door\n@library-command 32815\nL\n@enter\n" +
           basePoint + "@library-pending\n@library-rows\nOPEN " + door().string() + "\n" + kListAll;
  }
};

TEST_F(NewAndReplace, ReadOnlyDrawingIsReplacedAndItsRowReadAgain) {
  saveDoor();
  const std::string old = readFile(door());
  // Run as an ordinary user, so that the read-only bits count: the old drawing is read-only
  // and not the user's, in a folder the user may write.
  ::chmod(home_.path().c_str(), 0777);
  for (const auto& e : fs::recursive_directory_iterator(home_.path())) ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
  ::chmod(door().c_str(), 0444);
  dvtest::runUnprivileged([&] {
    auto r = dvtest::runCadhost(replaceDoor("@point 100,100\n"), home_.path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("(_kbxMakeNewBlk \"door.dwg\")")) << r.output;
    EXPECT_TRUE(r.has("library pending request: 0")) << r.output;
    EXPECT_TRUE(r.has("library row: door (door.dwg) selected")) << r.output;
    // The circle alone, its centre at the base point.
    EXPECT_TRUE(r.has("1 found\nSelect objects: \nCIRCLE  Layer: \"0\"  Color: BYLAYER  Handle: E  10=(0,0,0)  40=5")) << r.output;
  });
  EXPECT_TRUE(readFile(door()) != old);
  EXPECT_EQ(filesIn(folder()), 1);
}

TEST_F(NewAndReplace, CancelledBasePointKeepsTheOldDrawing) {
  saveDoor();
  const std::string old = readFile(door());
  auto r = dvtest::runCadhost(replaceDoor("@esc\n"), home_.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("library pending request: 0")) << r.output;
  // The door as it was saved: its two lines.
  EXPECT_TRUE(r.has("2 found")) << r.output;
  EXPECT_TRUE(r.has("10=(50,0,0)  11=(50,20,0)")) << r.output;
  EXPECT_TRUE(readFile(door()) == old);
  EXPECT_EQ(filesIn(folder()), 1);
}

}  // namespace
