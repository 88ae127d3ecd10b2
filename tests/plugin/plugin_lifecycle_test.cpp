// The plug-in as the host sees it: loading, the QQ command, LISP dispatch and unloading,
// driven end to end through `cadhost --script`.

#include <gtest/gtest.h>

#include "os/ini_file.h"
#include "support/module_home.h"
#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

using dvtest::runCadhost;

// Each test starts a separate cadhost process on its own temporary home, so no INI, Lib.dat or
// loaded module carries over from another test.
class PluginLifecycle : public ::testing::Test {
 protected:
  // The module folder: the INI file and "Lib.dat" live there; the language tables are
  // copied in as an installation has them.
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
  }
  // Writes the text as given, without the code-page conversion; every INI text passed here is
  // plain ASCII.
  void writeIni(const std::string& text) { home_.write("Vello.ini", text); }
  dvtest::HostRun run(const std::string& script) { return runCadhost(script, home_.path()); }

  dvtest::TempDir home_;
};

TEST_F(PluginLifecycle, LoadPrintsStartupLineAndQQTwiceOpensOneWindow) {
  // QQ is typed twice, and a single window line shows the second QQ does not open a second window.
  auto r = run("@load\nQQ\nQQ\n@windows\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("*** 请键入'QQ'命令启动Drawvault ***")) << r.output;
  EXPECT_EQ(r.count("window \"Drawvault\""), 1) << r.output;
}

TEST_F(PluginLifecycle, UnloadRemovesCommandsAndLispFunctions) {
  // After the unload, each entry point is tried again: both commands must be unknown and both LISP
  // functions undefined.
  auto r = run(
      "@load\nQQ\n@unload Vello14.arx\n@windows\nQQ\nZVREPORT\n(_kbxInsertBlk \"door.dwg\")\n"
      "(_kbxMakeNewBlk \"door.dwg\")\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("window \"Drawvault\""), 0) << r.output;
  EXPECT_TRUE(r.has("Unknown command \"QQ\"")) << r.output;
  EXPECT_TRUE(r.has("Unknown command \"ZVREPORT\"")) << r.output;
  EXPECT_TRUE(r.has("no function definition: _KBXINSERTBLK")) << r.output;
  EXPECT_TRUE(r.has("no function definition: _KBXMAKENEWBLK")) << r.output;
  EXPECT_FALSE(r.has("left")) << "the host had to clean up after the plug-in:\n" << r.output;
}

TEST_F(PluginLifecycle, LoadUnloadLoadAgainWorks) {
  auto r = run("@load\n@unload Vello14.arx\n@load\nQQ\n@windows\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The startup line appears twice, showing the second @load ran the full start again rather than
  // finding leftover state.
  EXPECT_EQ(r.count("*** 请键入'QQ'命令启动Drawvault ***"), 2) << r.output;
  EXPECT_EQ(r.count("window \"Drawvault\""), 1) << r.output;
}

// A folder of a few hundred drawings keeps the thumbnail worker painting while the module is
// unloaded or the host ends; neither may crash, and what the session changed is kept.
TEST_F(PluginLifecycle, UnloadOrExitWhileThumbnailsArePaintedIsSafeAndSavesTheSession) {
  const auto folder = home_.path() / "Lib" / "Big";
  std::filesystem::create_directories(folder);
  const auto sample = std::filesystem::path(DV_BIN_DIR) / "Lib" / "Fasteners" / "WASHER.dwg";
  for (int i = 0; i < 400; ++i) std::filesystem::copy_file(sample, folder / ("part" + std::to_string(i) + ".dwg"));
  const std::string show = "@load\nQQ\n@library-folder 我的图库\\Big\n";
  // The first ending unloads the module mid-paint, and the empty ending lets the script end with
  // the window still open. Each ending runs three rounds.
  for (const std::string& end : {std::string("@unload Vello14.arx\n"), std::string()}) {
    for (int round = 0; round < 3; ++round) {
      // The INI is deleted before each round, so the LastPath read afterwards can only have been
      // saved by that round's run.
      std::filesystem::remove(home_.path() / "Vello.ini");
      const auto r = run(show + end);
      ASSERT_EQ(r.exitCode, 0) << (end.empty() ? "host end" : "unload") << ", round " << round << ":\n" << r.output;
      const os::IniFile ini(home_.path() / "Vello.ini");
      EXPECT_EQ(ini.readString("General", "LastPath", "", 260), "我的图库\\Big") << r.output;
    }
  }
}

TEST_F(PluginLifecycle, FunctionCodeOutsideTheTableFailsWithRtError) {
  // Codes 4 and -1 both fall outside the table and give the error. Code 1 lies inside it and, with
  // no request pending, returns void.
  auto r = run("@load\n@invoke 4 \"door.dwg\"\n@invoke -1\n@invoke 1 \"door.dwg\"\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("; result: error Received nonexistent function code."), 2) << r.output;
  EXPECT_EQ(r.count("; result: void"), 1) << r.output;
}

TEST_F(PluginLifecycle, NothingIsCalledWithoutACurrentDrawing) {
  // With no current drawing, even code 9 gives none instead of the table error, so the drawing
  // check comes before the code check.
  auto r = run("@load\n@close\n@invoke 1 \"door.dwg\"\n@invoke 9\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("; result: none"), 2) << r.output;
}

TEST_F(PluginLifecycle, HandTypedRequestWithoutPendingRequestDoesNothing) {
  // _kbxRepBlks2 is given a number instead of a file name, and even that produces no error while
  // no request is pending.
  auto r = run("@load\n(_kbxInsertBlk \"door.dwg\")\n(_kbxRepBlks \"door.dwg\")\n(_kbxRepBlks2 7)\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("error")) << r.output;
  EXPECT_FALSE(r.has("not available")) << r.output;
}

TEST_F(PluginLifecycle, FunctionsAreDefinedInEveryDrawingOpenedLater) {
  // The call is made in a drawing created after @load, so the functions must be defined for later
  // drawings too, not just the first.
  auto r = run("@load\n@new Second.dwg\n(_kbxInsertBlk \"door.dwg\")\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("no function definition")) << r.output;
}

TEST_F(PluginLifecycle, ModalOptionDisablesHostUntilLibraryWindowCloses) {
  // The default option bits include 0x1000.
  auto r = run("@load\nQQ\n@modal\n@close-window Drawvault\n@modal\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The search for "no" starts after the first "yes", so the order is checked as well: modal while
  // open, usable again after close.
  auto first = r.output.find("host modal: yes");
  ASSERT_NE(first, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("host modal: no", first), std::string::npos) << r.output;
}

TEST_F(PluginLifecycle, WithoutModalOptionHostStaysUsable) {
  // This value lacks the 0x1000 bit that the default includes; everything else in the test is
  // unchanged.
  writeIni("[General]\r\nOptions=0x00000116\r\n");
  auto r = run("@load\nQQ\n@modal\n");
  EXPECT_TRUE(r.has("host modal: no")) << r.output;
}

TEST_F(PluginLifecycle, StoredMaximizeShowsWindowMaximized) {
  writeIni("[General]\r\nMaximize=16777216\r\n");
  auto r = run("@load\nQQ\n@windows\n");
  EXPECT_TRUE(r.has("window \"Drawvault\" maximized")) << r.output;
}

TEST_F(PluginLifecycle, EnglishLanguageIdSelectsEnglishTable) {
  writeIni("[General]\r\nLangId=0x0409\r\n");
  auto r = run("@load\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The Chinese startup line is absent while QQ is still printed: another table supplied the text,
  // and the command keeps its name.
  EXPECT_FALSE(r.has("请键入")) << r.output;
  EXPECT_TRUE(r.has("QQ")) << r.output;
}

TEST_F(PluginLifecycle, ZvreportOpensTheReportDialog) {
  auto r = run("@load\nZVREPORT\n@windows\n");
  EXPECT_TRUE(r.has("window \"报告\"")) << r.output;
}

}  // namespace
