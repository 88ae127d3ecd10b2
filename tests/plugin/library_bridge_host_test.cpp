// The hand-over between the library window and the host, end to end through
// `cadhost --script`: the window's insert and replace commands type their LISP call into the
// host, the handlers do their work and hand back, and the host's variables and the pending
// request are what they were.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "os/codepage.h"
#include "os/module_path.h"
#include "support/module_home.h"
#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The sample door; its block record names it "单开门 M0921" in the list.
constexpr const char* kDoorRow = "单开门 M0921";
// A file name with blanks and Chinese characters, as users name their parts.
constexpr const char* kDoorFile = "门 单扇 900.dwg";

class LibraryBridgeHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
    fs::create_directories(doors());
  }
  fs::path doors() const { return home_ / "Lib" / "门窗"; }
  void copySample(const std::string& from, const std::string& to) {
    fs::copy_file(fs::path(DV_BIN_DIR) / "Lib" / fs::u8path(from), doors() / fs::u8path(to));
  }
  void writeIni(const std::string& general) {
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\n" + general));
  }
  dvtest::HostRun run(const std::string& script, const std::string& options = "") {
    return dvtest::runCadhost(script, home_.path(), options);
  }

  dvtest::TempDir home_;
};

// Opens the window on the doors and chooses the command on the door.
std::string chooseOnDoor(int command) {
  return "QQ\n@library-folder 我的图库\\门窗\n@library-select " + std::string(kDoorRow) +
         "\n@library-command " + std::to_string(command) + "\n";
}

const char* const kGuardedVariables = "@getvar ATTREQ\n@getvar ATTDIA\n@getvar FILEDIA\n@getvar CMDECHO\n";

void expectVariablesUntouched(const dvtest::HostRun& r) {
  for (const char* line : {"ATTREQ = 1", "ATTDIA = 0", "FILEDIA = 1", "CMDECHO = 1"})
    EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
}

TEST_F(LibraryBridgeHost, InsertClosesTheWindowAndLeavesNoRequestPending) {
  copySample("门窗/单开门.dwg", kDoorFile);
  writeIni("ReturnAfterInserting=0\r\n");
  auto r = run("@load\n" + chooseOnDoor(32813) +
               "@point 100,50\n"
               "@windows\n@modal\n@library-pending\n" +
               kGuardedVariables +
               // By hand, with the drawing still there: no request, nothing happens.
               "(_kbxInsertBlk \"" + kDoorFile + "\")\n"
               "INSERT\n?\nLIST\nALL\n@enter\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("Command: (_kbxInsertBlk \"门 单扇 900.dwg\")"), 2) << r.output;
  EXPECT_FALSE(r.has("window \"Drawvault\"")) << r.output;
  EXPECT_TRUE(r.has("host modal: no")) << r.output;
  EXPECT_TRUE(r.has("library pending request: 0")) << r.output;
  expectVariablesUntouched(r);
  // The file name reached the handler unchanged: the block is named after it. The call typed
  // by hand placed nothing.
  EXPECT_TRUE(r.has("\n  门 单扇 900")) << r.output;
  EXPECT_EQ(r.count("\nINSERT  Layer:"), 1) << r.output;
  EXPECT_EQ(r.count("指定图块插入点"), 1) << r.output;
}

TEST_F(LibraryBridgeHost, ReturnAfterInsertingBringsTheWindowBack) {
  struct Case {
    const char* options;
    const char* modal;
  };
  for (const Case& c : {Case{"0x00001116", "host modal: yes"}, Case{"0x00000116", "host modal: no"}}) {
    copySample("门窗/单开门.dwg", kDoorFile);
    writeIni(std::string("ReturnAfterInserting=1\r\nOptions=") + c.options + "\r\n");
    auto r = run("@load\n" + chooseOnDoor(32813) + "@point 100,50\n@windows\n@modal\n@library-pending\n" +
                 kGuardedVariables + "INSERT\n?\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("window \"Drawvault\""), 1) << c.options << "\n" << r.output;
    EXPECT_TRUE(r.has(c.modal)) << c.options << "\n" << r.output;
    EXPECT_TRUE(r.has("library pending request: 0")) << r.output;
    EXPECT_TRUE(r.has("\n  门 单扇 900")) << r.output;
    expectVariablesUntouched(r);
    fs::remove(doors() / fs::u8path(kDoorFile));
  }
}

TEST_F(LibraryBridgeHost, ReplaceCommandsHandTheirCallsOverAndRestoreTheVariables) {
  copySample("门窗/单开门.dwg", kDoorFile);
  writeIni("ReturnAfterInserting=1\r\n");
  auto r = run("@load\n" + chooseOnDoor(32816) +
               // Nothing selected: nothing replaced.
               "@enter\n"
               "@library-pending\n" + kGuardedVariables +
               "@library-command 32817\n"
               "@esc\n"
               "@library-pending\n" + kGuardedVariables);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("Command: (_kbxRepBlks \"门 单扇 900.dwg\")")) << r.output;
  EXPECT_TRUE(r.has("0 个图块成功替换。")) << r.output;
  EXPECT_TRUE(r.has("Command: (_kbxRepBlks2 \"门 单扇 900.dwg\")")) << r.output;
  EXPECT_EQ(r.count("library pending request: 0"), 2) << r.output;
  for (const char* line : {"ATTREQ = 1", "ATTDIA = 0", "FILEDIA = 1", "CMDECHO = 1"})
    EXPECT_EQ(r.count(line), 2) << line << "\n" << r.output;
}

TEST_F(LibraryBridgeHost, AsAPlainR14HostDrawingsNewerThanR14OrUnknownAreRefusedWith61218) {
  // A door stamped as a later release, and a file that is no drawing at all.
  copySample("门窗/单开门.dwg", "new.dwg");
  {
    std::fstream f(doors() / "new.dwg", std::ios::in | std::ios::out | std::ios::binary);
    f.write("AC1015", 6);
  }
  home_.write("Lib/门窗/bad.dwg", "not a drawing at all");
  copySample("Old/Title-R12.dwg", "Title-R12.dwg");
  writeIni("ReturnAfterInserting=0\r\n");
  auto r = run("@load\nQQ\n@library-folder 我的图库\\门窗\n"
               "@library-select 单开门 M0921\n@library-command 32813\n"
               "@library-select bad\n@library-command 32816\n"
               "@library-pending\n@messages\n"
               // An R12 drawing is older than R14: it is handed over.
               "@library-select Title-R12\n@library-command 32813\n@esc\n",
               "--reader-limit 14");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("message 61218: 未知图块文件或者其版本高于 R14.0。"), 2) << r.output;
  EXPECT_TRUE(r.has("library pending request: 0")) << r.output;
  EXPECT_FALSE(r.has("(_kbxInsertBlk \"new.dwg\")")) << r.output;
  EXPECT_FALSE(r.has("_kbxRepBlks")) << r.output;
  EXPECT_TRUE(r.has("Command: (_kbxInsertBlk \"Title-R12.dwg\")")) << r.output;
}

TEST_F(LibraryBridgeHost, HandOverNeedsExactlyOneSelectedDrawing) {
  copySample("门窗/单开门.dwg", kDoorFile);
  copySample("门窗/双开门.dwg", "双开门.dwg");
  writeIni("");
  auto r = run("@load\nQQ\n@library-folder " + (home_ / "Lib" / "门窗").string() +
               "\n@library-enabled 32813\n"
               "@library-select 单开门 M0921\n@library-enabled 32813\n@library-enabled 32816\n@library-enabled 32817\n"
               "@library-select 单开门 M0921|双开门 M1521\n@library-enabled 32817\n@library-rows\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("library command 32813: disabled"), 1) << r.output;
  for (const char* id : {"32813", "32816", "32817"})
    EXPECT_TRUE(r.has(std::string("library command ") + id + ": enabled")) << id << "\n" << r.output;
  EXPECT_EQ(r.count("library command 32817: disabled"), 1) << r.output;
  EXPECT_TRUE(r.has("library row: 单开门 M0921 (门 单扇 900.dwg) selected")) << r.output;
  EXPECT_TRUE(r.has("library row: 双开门 M1521 (双开门.dwg) selected")) << r.output;
}

TEST_F(LibraryBridgeHost, UnloadingRemovesTheLibraryVerbs) {
  auto r = run("@load\n@library-pending\n@unload Vello14.arx\n@library-pending\n");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.count("library pending request: 0"), 1) << r.output;
  EXPECT_TRUE(r.has("unknown verb @library-pending")) << r.output;
}

TEST_F(LibraryBridgeHost, PackageMemberIsInsertedFromItsExtractedCopyWhichGoesAtUnload) {
  // A package in the library holding the door in a folder; packages show in the tree with
  // option bit 0x20.
  const fs::path staging = home_ / "staging";
  fs::create_directories(staging / "Doors");
  const std::string member = "pkgdoor-" + std::to_string(::getpid()) + ".dwg";
  fs::copy_file(fs::path(DV_BIN_DIR) / "Lib" / fs::u8path("门窗/单开门.dwg"), staging / "Doors" / member);
  const std::string zip = "cd '" + staging.string() + "' && zip -qr '" + (doors() / "parts.zip").string() + "' Doors";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  writeIni("ReturnAfterInserting=0\r\nOptions=0x00001136\r\n");
  auto r = run("@load\nQQ\n@library-folder 我的图库\\门窗\\parts.zip\\Doors\n"
               "@library-select " + std::string(kDoorRow) + "\n@library-command 32813\n"
               "@point 10,10\n@library-pending\nLIST L\n@enter\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("Command: (_kbxInsertBlk \"" + member + "\")")) << r.output;
  EXPECT_TRUE(r.has("2=\"" + member.substr(0, member.size() - 4) + "\"  10=(10,10,0)")) << r.output;
  EXPECT_TRUE(r.has("library pending request: 0")) << r.output;
  // The window closed before the host read the member; the copy lived until the unload.
  EXPECT_FALSE(fs::exists(os::tempDirectory() / "~blocks" / member));
}

}  // namespace
