// `cadhost --script` run headless, as CI runs it: a script builds a small drawing (layers,
// colours, a block with an attribute) and inspects it through the command line.

#include <gtest/gtest.h>

#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

using dvtest::runCadhost;

// Each test gets a temporary home directory of its own, which is passed with the script to
// runCadhost.
class CadhostScript : public ::testing::Test {
 protected:
  // The script and the fixture's home directory are passed on to runCadhost.
  dvtest::HostRun run(const std::string& script) { return runCadhost(script, home_.path()); }
  dvtest::TempDir home_;
};

TEST_F(CadhostScript, BuildsADrawingAndInspectsItThroughTheCommandLine) {
  // UNDO M sets a mark, and UNDO B rolls back to it, so the second reference at 40,40 is gone and
  // only one reference is found. Exploding the last reference gives back its line, circle and
  // attribute definition on layer WALLS.
  const char* script = R"(# layers and colours
LAYER M WALLS C 1 WALLS
@enter
COLOR 3
LINE 0,0 10,0 10,5
@enter
CIRCLE 5,5 2
COLOR BYLAYER
# a block with an attribute
ATTDEF
@enter
NO
@type Door number
1
2,2 2.5 0
BLOCK DOOR 0,0 ALL
@enter
INSERT DOOR 20,20 1 1 0
@type 门-42
LIST L
@enter
@expect INSERT  Layer: "WALLS"  Color: BYLAYER
@expect ATTRIB  Tag: "NO"  Value: "门-42"
# a second one, undone back to the mark
UNDO M
INSERT DOOR 40,40 2 2 90
@enter
UNDO B
LIST ALL
@enter
@expect 1 found
@expect-not 10=(40,40,0)
# exploded: the definitions come out, placed where the reference showed them
@preselect L
EXPLODE
LIST ALL
@enter
@expect LINE  Layer: "WALLS"  Color: 3
@expect CIRCLE  Layer: "WALLS"  Color: 3
@expect ATTDEF  Layer: "WALLS"  Color: BYLAYER
@getvar CLAYER
@expect CLAYER = "WALLS"
)";
  auto r = run(script);
  // Exit code 0, with no "failure" in the output, means every @expect line matched.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.has("failure")) << r.output;
}

TEST_F(CadhostScript, BadInputGetsTheHostsMessagesNotACrash) {
  // Each malformed line must produce the host message given by the @expect line after it, and the
  // run still ends normally.
  const char* script = R"(NOSUCH
@expect Unknown command "NOSUCH".  Press F1 for help.
(foo "unbalanced
@expect ; error: malformed string on input
(foo (nested))
@expect ; error: nested expressions are not supported here
(foo 1e99999)
@expect ; error: bad argument type
CIRCLE 1e999,0
@expect Invalid point.
0,0 -5
@expect Value must be positive.
99999999999999999999999999999999
@expect Diameter/<Radius>: 99999999999999999999999999999999
UNDO 999999999
@expect Requires an integer between 1 and 32767
INSERT
@type 
INSERT NODOOR
@expect Block NODOOR not found.
)";
  auto r = run(script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(CadhostScript, APromptLeftWaitingOrAnUnknownVerbFailsTheRun) {
  auto waiting = run("LINE 0,0\n");
  // A script that ends while a prompt waits exits with 1 and names that prompt.
  EXPECT_EQ(waiting.exitCode, 1) << waiting.output;
  EXPECT_TRUE(waiting.has("the script ended while a prompt waited: \"To point:\"")) << waiting.output;
  auto verb = run("@frobnicate\n");
  // An unknown @ verb also exits with 1.
  EXPECT_EQ(verb.exitCode, 1) << verb.output;
  EXPECT_TRUE(verb.has("unknown verb @frobnicate")) << verb.output;
}

}  // namespace
