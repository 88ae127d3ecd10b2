// The explode reactor, attached at load by option bit 0x2000 or by the library window's
// command, gives dimensions exploded out of scaled references overrides that keep their look.

#include <gtest/gtest.h>

#include "support/cadhost_run.h"
#include "support/module_home.h"
#include "support/temp_dir.h"

namespace {

using dvtest::runCadhost;

// A block holding one horizontal dimension 10 long, style STANDARD with DIMSCALE 1 and
// DIMLFAC 1.
const char kDimensionBlock[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n"
    "  0\nTABLE\n  2\nDIMSTYLE\n 70\n1\n  0\nDIMSTYLE\n  2\nSTANDARD\n 70\n0\n 40\n1.0\n144\n1.0\n140\n2.5\n"
    "  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\nDIMPART\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nDIMENSION\n  8\n0\n 10\n0\n 20\n5\n 30\n0\n 11\n5\n 21\n6\n 31\n0\n 70\n0\n  1\n\n  3\nSTANDARD\n"
    " 13\n0\n 23\n0\n 33\n0\n 14\n10\n 24\n0\n 34\n0\n 50\n0\n"
    "  0\nENDBLK\n  8\n0\n"
    "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";

class ExplodeReactorHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
    home_.write("dimpart.dxf", kDimensionBlock);
  }
  void reactorAtLoad() { home_.write("Vello.ini", "[General]\nOptions=0x00002000\n"); }
  // Opens the block's drawing with references at 0,0 (scale `first`) and 100,0 (`second`).
  std::string opening(const std::string& first, const std::string& second = "") {
    std::string s = "OPEN " + (home_ / "dimpart.dxf").string() + "\n";
    s += "INSERT DIMPART 0,0 " + first + " " + first + " 0\n";
    if (!second.empty()) s += "INSERT DIMPART 100,0 " + second + " " + second + " 0\n";
    return s;
  }
  // Picks what crosses a small window on the dimension line of the reference at `x`
  // (scale 2 at 0, scale 3 at 100).
  static std::string crossing(int x) { return x == 0 ? "C 4,8 6,12" : "C 114,13 116,17"; }
  static std::string listAt(int x) { return "LIST " + crossing(x) + "\n@enter\n"; }
  dvtest::HostRun run(const std::string& script) { return runCadhost(script, home_.path()); }
  dvtest::TempDir home_;
};

TEST_F(ExplodeReactorHost, PreselectedReferenceScaledTwoGivesDimscaleTwoAndDimlfacHalf) {
  reactorAtLoad();
  auto r = run("@load\n" + opening("2") + "@preselect L\nEXPLODE\n" + listAt(0));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.has("DIMSCALE=2")) << r.output;
  EXPECT_TRUE(r.has("DIMLFAC=0.5")) << r.output;
}

TEST_F(ExplodeReactorHost, WhereTheReactorChangesNothing) {
  struct Case {
    const char* name;
    bool atLoad;
    std::string script;
  };
  const Case cases[] = {
      {"scale 1", true, opening("1") + "@preselect L\nEXPLODE\n" + listAt(0)},
      {"selected after EXPLODE started", true, opening("2") + "EXPLODE L\n@enter\n" + listAt(0)},
      {"not attached", false, opening("2") + "@preselect L\nEXPLODE\n" + listAt(0)},
  };
  for (const Case& c : cases) {
    if (c.atLoad) reactorAtLoad();
    else std::filesystem::remove(home_ / "Vello.ini");
    auto r = run("@load\n" + c.script);
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("DIMENSION")) << c.name << "\n" << r.output;
    EXPECT_FALSE(r.has("DIMSCALE=")) << c.name << "\n" << r.output;
    EXPECT_FALSE(r.has("DIMLFAC=")) << c.name << "\n" << r.output;
  }
}

TEST_F(ExplodeReactorHost, TwoReferencesGetTheirOwnFactorsInPreselectionOrder) {
  reactorAtLoad();
  // The second reference (scale 3) is pre-selected first.
  auto r = run("@load\n" + opening("2", "3") + "@preselect " + crossing(100) + " " + crossing(0) + "\nEXPLODE\n" + listAt(100) +
               "@expect DIMSCALE=3\n" + listAt(0) + "@expect DIMSCALE=2\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("failure")) << r.output;
}

TEST_F(ExplodeReactorHost, TheWindowCommandDetachesAndAttachesWithItsMessages) {
  reactorAtLoad();
  auto r = run("@load\nQQ\n@library-command 32839\n" + opening("2") + "@preselect L\nEXPLODE\n" + listAt(0) +
               "@expect-not DIMSCALE=\n@library-command 32839\n" + opening("2") +
               "@preselect L\nEXPLODE\n" + listAt(0) + "@expect DIMSCALE=2\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("failure")) << r.output;
}

}  // namespace
