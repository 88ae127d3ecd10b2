// SAVEAS, OPEN, INSERT from a file, MSLIDE and DWGPROPS typed into `cadhost --script`, as a
// user would: what is saved comes back, a slide is written, and a damaged file is refused
// with the host's message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

// Each test starts cadhost as a separate run through runCadhost with the fixture's temporary
// directory as its home, so a file written by one run can be read back by the next run of the same
// test.
class FileCommands : public ::testing::Test {
 protected:
  dvtest::HostRun run(const std::string& script) { return dvtest::runCadhost(script, home_.path()); }
  // Builds an absolute path inside the temporary home, so the file name typed in one script and
  // the path checked or typed in the next name the same file.
  std::string at(const char* name) { return (home_.path() / name).string(); }
  dvtest::TempDir home_;
};

TEST_F(FileCommands, SavedDrawingOpensWithItsEntitiesAndSummary) {
  auto saved = run("LAYER M WALLS C 1 WALLS\n@enter\nCIRCLE 5,5 2\nLINE 0,0 10,0\n@enter\n"
                   "DWGPROPS\n@type 门 Door\n@enter\n@type 张三\n@enter\n@enter\n@enter\n@enter\n@enter\n"
                   "@type Owner=Smith\n@enter\n"
                   "SAVEAS\n@type " + at("walls.dwg") + "\n@getvar DWGNAME\n@expect walls.dwg\n");
  // The first run must succeed before the file is checked, so the second run never opens a drawing
  // that was not written; the output is streamed for diagnosis.
  ASSERT_EQ(saved.exitCode, 0) << saved.output;
  ASSERT_TRUE(std::filesystem::exists(at("walls.dwg")));
  // The expected DWGPROPS defaults trace the first script: the typed title comes back, Subject was
  // answered with a bare Enter and so is empty, and the next typed answer became the author.
  auto opened = run("OPEN\n@type " + at("walls.dwg") + "\nLIST ALL\n@enter\n@expect CIRCLE  Layer: \"WALLS\"\n"
                    "@expect LINE\nDWGPROPS\n@expect Title <门 Door>\n@enter\n@expect Subject <>\n@enter\n"
                    "@expect Author <张三>\n@esc\n");
  EXPECT_EQ(opened.exitCode, 0) << opened.output;
}

TEST_F(FileCommands, InsertFromASavedDrawingDefinesTheBlock) {
  auto saved = run("CIRCLE 0,0 3\nSAVEAS\n@type " + at("ring.dwg") + "\n");
  ASSERT_EQ(saved.exitCode, 0) << saved.output;
  // The name=file form of INSERT takes the block RING from ring.dwg; LIST L must then show an
  // INSERT of RING.
  auto inserted = run("INSERT RING=" + at("ring.dwg") + " 10,10 1 1 0\nLIST L\n@enter\n@expect INSERT\n@expect RING\n");
  EXPECT_EQ(inserted.exitCode, 0) << inserted.output;
}

TEST_F(FileCommands, MslideWritesASlideOfTheView) {
  auto r = run("LINE 0,0 100,0 100,50\n@enter\nCOLOR 1\nCIRCLE 50,25 10\nMSLIDE\n@type " + at("view.sld") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The slide is read whole in binary mode, so its control bytes and any zero bytes arrive
  // unchanged.
  std::ifstream in(at("view.sld"), std::ios::binary);
  std::string slide((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(slide.size(), 31u);
  // The expected header is built with an explicit length of 17 because it contains a zero byte
  // that would otherwise end the literal.
  EXPECT_EQ(slide.substr(0, 17), std::string("AutoCAD Slide\r\n\x1a\0", 17));
  EXPECT_NE(slide.find(std::string("\x01\xFF", 2)), std::string::npos);  // the circle's colour record
}

TEST_F(FileCommands, DamagedOrMissingFilesAreRefusedWithTheHostsMessage) {
  // Two damaged files are written: a DWG whose six-character header is followed by 300 filler
  // bytes, and a DXF whose ENTITIES section holds a line that is not a group code.
  std::ofstream(at("bad.dwg"), std::ios::binary) << std::string("AC1014") + std::string(300, '\x11');
  std::ofstream(at("bad.dxf"), std::ios::binary) << "  0\nSECTION\n  2\nENTITIES\nXX\n";
  // One script covers every refusal in a row: each refused OPEN must leave the host ready for the
  // next command, a missing file gets a different message from a damaged one, and INSERT from the
  // damaged DWG is refused as well before Escape ends its prompt.
  auto r = run("OPEN\n@type " + at("bad.dwg") + "\n@expect Corrupted file: " + at("bad.dwg") + "\nOPEN\n@type " +
               at("bad.dxf") + "\n@expect Corrupted file: " + at("bad.dxf") + "\nOPEN\n@type " + at("none.dwg") +
               "\n@expect Can't find file.\nINSERT X=" + at("bad.dwg") + "\n@expect Corrupted file\n@esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
