// Drawings of other programs through the user's path, `cadhost --script`: inserted, their
// attribute prompts and values are the drawing's texts; opened, every entity is there and
// listed by its kind; OPEN and INSERT read through one warm helper.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

// DV_CORPUS_DIR comes from the build; every drawing read below lives in its dwg folder.
const std::filesystem::path kCorpus = std::filesystem::path(DV_CORPUS_DIR) / "dwg";

// The helper that reads drawings runs under node, so the tests skip when `node --version` cannot
// run or exits nonzero.
bool nodeInstalled() { return std::system("node --version > /dev/null 2>&1") == 0; }

class RealDrawingScript : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCorpus)) GTEST_SKIP() << "no corpus";
    if (!nodeInstalled()) GTEST_SKIP() << "no node";
  }
  // Passes the fixture's temporary directory to runCadhost; the last test also writes its helper
  // script and log there.
  dvtest::HostRun run(const std::string& script) { return dvtest::runCadhost(script, home_.path()); }
  // Turns a corpus file name into a normalised path string that can be pasted into a script line.
  std::string corpus(const char* file) { return (kCorpus / file).lexically_normal().string(); }
  dvtest::TempDir home_;
};

TEST_F(RealDrawingScript, InsertedDrawingsPromptAndListTheirOwnTexts) {
  // Each @expect waits for an attribute prompt whose text and default come from the inserted
  // drawing; @enter takes the default, so LIST then shows those defaults as the values. The second
  // insert asks once with default 3, and the remaining @enter lines answer the rest of INSERT.
  const std::string script = "INSERT r14=" + corpus("example_r14.dwg") + " 0,0 1 1 0\n" +
                             "@expect atrib <at>:\n"
                             "@enter\n"
                             "@expect invitilo <valoro>:\n"
                             "@enter\n"
                             "LIST L\n"
                             "@enter\n"
                             "@expect ATTRIB  Tag: \"ATRIBUTO\"  Value: \"at\"\n"
                             "@expect ATTRIB  Tag: \"ETIKEDO\"  Value: \"valoro\"\n"
                             "INSERT r11=" + corpus("r11__entities-2d.dwg") + " 0,0 1 1 0\n" +
                             "@expect PROMPT <3>:\n"
                             "@enter\n"
                             "@enter\n";
  auto r = run(script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The output must not contain "[object" anywhere.
  EXPECT_FALSE(r.has("[object")) << r.output;
}

TEST_F(RealDrawingScript, AnOpenedDrawingHasEveryEntityListedByItsKind) {
  const std::string script = "OPEN " + corpus("example_r14.dwg") + "\n" +
                             "LIST ALL\n"
                             "@enter\n"
                             "@expect 65 found\n";  // 63 in model space, 2 viewports
  auto r = run(script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // LIST prints each entity as its kind, two spaces and "Layer: " at the start of a line, so every
  // kind here must appear in that form at least once.
  for (const char* kind : {"XLINE", "RAY", "SPLINE", "WIPEOUT", "3DSOLID", "TOLERANCE", "ACAD_TABLE", "MULTILEADER",
                           "MLINE", "VIEWPORT", "HATCH", "ELLIPSE", "3DFACE"})
    EXPECT_TRUE(r.has(std::string("\n") + kind + "  Layer: ")) << kind;
  // Exact counts: 9 dimensions and 10 block references among the 65 entities found.
  EXPECT_EQ(r.count("\nDIMENSION  Layer: "), 9);
  EXPECT_EQ(r.count("\nINSERT  Layer: "), 10);
}

// A fake warm helper that notes each start and each request, and answers a one-line drawing.
TEST_F(RealDrawingScript, OpenAndInsertReadThroughOneWarmHelper) {
  // The helper writes to this log, which is read back after the run to see how many processes
  // started and what each was asked.
  const auto log = home_.path() / "helper.log";
  // Escaped text for printf: one ENTITIES section holding a LINE on layer 0 from 0,0 to 5,5.
  const std::string dxf = "  0\\nSECTION\\n  2\\nENTITIES\\n  0\\nLINE\\n  8\\n0\\n 10\\n0\\n 20\\n0\\n 11\\n5\\n 21\\n5\\n"
                          "  0\\nENDSEC\\n  0\\nEOF\\n";
  // Logs "start" once per process and "read <line>" once per request; each answer is "0", the
  // body's length, a newline, then the body. Appending x after printf and stripping it keeps the
  // trailing newline that command substitution would drop, so the length is right.
  const auto helper = home_.write("serve.sh",
                                  "echo start >> '" + log.string() + "'\n"
                                  "while IFS= read -r line; do\n"
                                  "  echo \"read $line\" >> '" + log.string() + "'\n"
                                  "  body=$(printf '" + dxf + "'; echo x); body=${body%x}\n"
                                  "  printf '0 %s\\n%s' \"${#body}\" \"$body\"\n"
                                  "done\n");
  // The helper never opens these files; they only need a version tag and some bytes, and each
  // answer is the same single line.
  const auto a = home_.write("a.dwg", "AC1015" + std::string(300, '\x01'));
  const auto b = home_.write("b.dwg", "AC1018" + std::string(300, '\x02'));
  // CADHOST_NODE points at /bin/sh so the script above runs as the helper; both variables are
  // unset after the run so later tests see the real ones.
  setenv("CADHOST_NODE", "/bin/sh", 1);
  setenv("CADHOST_DWG_HELPER", helper.c_str(), 1);
  auto r = run("OPEN " + a.string() + "\nINSERT b=" + b.string() + " 0,0 1 1 0\nOPEN " + a.string() +
               "\nLIST ALL\n@enter\n@expect LINE  Layer: \"0\"\n");
  unsetenv("CADHOST_NODE");
  unsetenv("CADHOST_DWG_HELPER");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // One "start" and three reads in order (OPEN a, INSERT b, OPEN a again): one helper process
  // serves all three commands, and each request is the drawing's quoted path.
  EXPECT_EQ(text.str(), "start\nread \"" + a.string() + "\"\nread \"" + b.string() + "\"\nread \"" + a.string() +
                            "\"\n");
}

}  // namespace
