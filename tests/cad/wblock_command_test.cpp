// WBLOCK typed into `cadhost --script`: objects, a block or the whole drawing written to a
// drawing of its own, checked by opening what was written.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

// Each test gets its own temporary home folder; run() starts cadhost with the script and that
// folder, and at() gives a path inside it, so out.dwg never outlives the test.
class WblockCommand : public ::testing::Test {
 protected:
  dvtest::HostRun run(const std::string& script) { return dvtest::runCadhost(script, home_.path()); }
  std::string at(const char* name) { return (home_.path() / name).string(); }
  dvtest::TempDir home_;
};

// A line from 0,0 to 10,0 and a circle at 20,20 of radius 2.
constexpr const char* kDrawing = "LINE 0,0 10,0\n@enter\nCIRCLE 20,20 2\n";

// Every script draws kDrawing, makes block ring at base 19,19 from the last object (the circle),
// draws the circle again, then answers WBLOCK: picked objects at base 5,5 give the circle at
// 15,15; block ring gives its circle at 20-19 = 1,1 with radius 2; "*" writes the line as it
// stands.
TEST_F(WblockCommand, WritesWhatWasChosenAroundItsBasePoint) {
  struct Case {
    const char* name;
    std::string answers;  // after the file name
    std::string expected;
    std::string absent;
  };
  const Case cases[] = {
      {"objects around a picked point", "@enter\n5,5\nL\n@enter\n", "CIRCLE  Layer: \"0\"  Color: BYLAYER  Handle: E  10=(15,15,0)", "LINE"},
      {"a block around its base point", "ring\n", "10=(1,1,0)  40=2", "LINE"},
      {"the whole drawing where it stands", "*\n", "10=(0,0,0)  11=(10,0,0)", "none"},
  };
  for (const Case& c : cases) {
    // Removing the file first keeps an out.dwg from the previous case from raising the prompt for
    // an existing file.
    std::filesystem::remove(at("out.dwg"));
    auto r = run(std::string(kDrawing) + "BLOCK ring 19,19 L\n@enter\nCIRCLE 20,20 2\nWBLOCK\n@type " + at("out.dwg") + "\n" +
                 c.answers + "OPEN\n@type " + at("out.dwg") + "\nLIST ALL\n@enter\n");
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
    // Only the output after OPEN is searched, so the objects found come from the written file;
    // without "Command: OPEN" find returns npos, min clamps it to the size, and the empty text
    // makes the expected check fail.
    const std::string opened = r.output.substr(std::min(r.output.size(), r.output.find("Command: OPEN")));
    EXPECT_NE(opened.find(c.expected), std::string::npos) << c.name << "\n" << r.output;
    EXPECT_EQ(opened.find(c.absent), std::string::npos) << c.name << "\n" << r.output;
  }
}

// Only the exit code is checked here, so the counts rest on the script's @expect lines: the picked
// circle leaves the drawing (1 found) and UNDO 1 brings it back (2 found).
TEST_F(WblockCommand, WrittenObjectsLeaveTheDrawingUntilUndone) {
  auto r = run(std::string(kDrawing) + "WBLOCK\n@type " + at("out.dwg") + "\n@enter\n0,0\nL\n@enter\nLIST ALL\n@enter\n" +
               "@expect 1 found\nUNDO 1\nLIST ALL\n@enter\n@expect 2 found\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The first run writes the line and circle; the second, in a fresh session, answers N to the
// existing-file prompt, so the file keeps its write time and both objects; the third answers Y and
// "*", leaving only that session's circle.
TEST_F(WblockCommand, ExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  auto first = run(std::string(kDrawing) + "WBLOCK\n@type " + at("out.dwg") + "\n*\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto written = std::filesystem::last_write_time(at("out.dwg"));
  auto kept = run("CIRCLE 0,0 1\nWBLOCK\n@type " + at("out.dwg") + "\n@expect already exists\nN\n" +
                  "OPEN\n@type " + at("out.dwg") + "\nLIST ALL\n@enter\n@expect 2 found\n");
  EXPECT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_EQ(std::filesystem::last_write_time(at("out.dwg")), written);
  auto replaced = run("CIRCLE 0,0 1\nWBLOCK\n@type " + at("out.dwg") + "\nY\n*\nOPEN\n@type " + at("out.dwg") +
                      "\nLIST ALL\n@enter\n@expect 1 found\n");
  EXPECT_EQ(replaced.exitCode, 0) << replaced.output;
}

}  // namespace
