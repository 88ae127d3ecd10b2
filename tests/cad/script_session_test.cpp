// The script language of `cadhost --script`, run in-process: verbs added by applications,
// input verbs, and the failures a run reports.

#include <gtest/gtest.h>

#include <sstream>

#include "cad/aced.h"
#include "cad/acscript.h"
#include "cad/ads.h"
#include "cad/host/host.h"
#include "cad/host/script_session.h"
#include "drawing_fixture.h"
#include "support/temp_dir.h"

namespace {

using cadhost::Host;

// Wraps the failure count that ScriptSession::run returns.
struct Run {
  int failures;
};

// Each call builds a new session over the text, but the host document persists for the whole test,
// so a later run sees what earlier runs drew.
Run runScript(const std::string& text) {
  std::istringstream in(text);
  cadhost::ScriptSession session(in, "test");
  return Run{session.run()};
}

class ScriptSession : public ::testing::Test {
 protected:
  // Every test starts with a fresh document, closed again after the test.
  void SetUp() override { Host::instance().newDocument("Script.dwg"); }
  void TearDown() override { Host::instance().closeCurrentDocument(); }
};

TEST_F(ScriptSession, AVerbAnApplicationAddsDrivesItsWindowAsAUserWould) {
  std::vector<std::string> seen;
  // The handler records its argument, prints it, and returns RTERROR for an empty argument, which
  // the run counts as a failure.
  ASSERT_TRUE(acedAddScriptVerb("select-folder", [&](const std::string& arg) {
    seen.push_back(arg);
    ads_printf("\nselected %s", arg.c_str());
    return arg.empty() ? RTERROR : RTNORM;
  }));
  // Registration refuses a name already taken, a verb the language defines itself and a name
  // containing a space.
  EXPECT_FALSE(acedAddScriptVerb("select-folder", [](const std::string&) { return RTNORM; })) << "taken";
  EXPECT_FALSE(acedAddScriptVerb("expect", [](const std::string&) { return RTNORM; })) << "the language's own";
  EXPECT_FALSE(acedAddScriptVerb("Bad Name", [](const std::string&) { return RTNORM; }));

  // The argument is everything after the verb name, spaces and backslashes kept, and @expect
  // matches the printed text exactly.
  EXPECT_EQ(runScript("@select-folder 库\\门 窗\n@expect selected 库\\门 窗\n").failures, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"库\\门 窗"});
  EXPECT_EQ(runScript("@select-folder\n").failures, 1) << "a verb that reports failure fails the run";
  EXPECT_TRUE(acedRemoveScriptVerb("select-folder"));
  // Once removed, the verb is unknown and the line fails the run.
  EXPECT_EQ(runScript("@select-folder x\n").failures, 1) << "gone";
}

TEST_F(ScriptSession, PromptsAreAnsweredByTheLinesAndVerbsThatFollow) {
  const char* script =
      "LINE\n"
      "@point 0,0\n"
      "@getvar CMDECHO\n"  // a verb between answers runs and the prompt keeps waiting
      "10,0 10,10\n"
      "@enter\n"
      "@expect To point: 10,10\n"
      "CIRCLE 5,5\n"
      "@esc\n"
      "@expect *Cancel*\n"
      "@type (nosuch \"a b\")\n"
      "@expect no function definition: NOSUCH\n";
  // No failures and two entities: "10,0 10,10" answers two prompts, so LINE draws 0,0–10,0 and
  // 10,0–10,10, and the cancelled CIRCLE adds nothing.
  EXPECT_EQ(runScript(script).failures, 0);
  AcDbDatabase* db = Host::instance().currentDatabase();
  EXPECT_EQ(Host::instance().allEntities().size(), 2u);
  (void)db;
}

TEST_F(ScriptSession, UnknownVerbsAndPromptsLeftWaitingFailTheRun) {
  // Each script below counts one failure per failing line or per prompt still waiting when the
  // script ends.
  EXPECT_EQ(runScript("@nosuch\n").failures, 1);
  EXPECT_EQ(runScript("LINE 0,0\n").failures, 1) << "the script ends while \"To point:\" waits";
  // Two failures: a point with four coordinates and a drag with a non-numeric coordinate.
  EXPECT_EQ(runScript("@point 1,2,3,4\n@drag 1,x\n").failures, 2);
  EXPECT_EQ(runScript("@expect never printed\n").failures, 1);
}

TEST_F(ScriptSession, DropVerbInsertsTheDrawingOnceTheHostIsIdleCancellingAWaitingPrompt) {
  dvtest::TempDir dir;
  AcDbDatabase door(true, true);
  // A one-line drawing saved under a name with a space, so @drop must keep the path whole.
  cadtest::appendToModelSpace(&door, std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  const std::string file = (dir / "door with blank.dwg").string();
  ASSERT_EQ(door.saveAs(file.c_str()), Acad::eOk);

  // LINE waits for its next point when the drawing comes.
  EXPECT_EQ(runScript("LINE 0,0\n@drop " + file + " 20,30\n@expect *Cancel*\n").failures, 0);
  const auto ids = Host::instance().allEntities();
  // LINE had only its first point when it was cancelled, so the only entity is the dropped
  // reference, placed at 20,30.
  ASSERT_EQ(ids.size(), 1u) << "the reference only, no line";
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, ids[0], AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(ref->position().isEqualTo(AcGePoint3d(20, 30, 0)));
  ref->close();

  // Three drops that fail: a file that is not a drawing, no insertion point, and a host in a modal
  // state; the count staying at 1 shows none of them inserted anything.
  EXPECT_EQ(runScript("@drop " + (dir / "notes.txt").string() + " 1,1\n").failures, 1) << "no drawing";
  EXPECT_EQ(runScript("@drop " + file + "\n").failures, 1) << "no point";
  acedGetAcadFrame()->BeginModalState();
  EXPECT_EQ(runScript("@drop " + file + " 1,1\n").failures, 1) << "the modal host takes no input";
  acedGetAcadFrame()->EndModalState();
  EXPECT_EQ(Host::instance().allEntities().size(), 1u);
}

}  // namespace
