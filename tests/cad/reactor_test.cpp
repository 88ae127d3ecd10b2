// The editor's reactors hear of commands and deep clones in the host's order.

#include "drawing_fixture.h"
#include "host_fixture.h"

namespace {

using namespace cadtest;

// Logs each notification as one line of text in arrival order, and gathers the key of every id
// pair a deep clone mapped.
struct Recorder : AcEditorReactor {
  void commandWillStart(const char* c) override { log.push_back(std::string("will ") + c); }
  void commandEnded(const char* c) override { log.push_back(std::string("ended ") + c); }
  void commandCancelled(const char* c) override { log.push_back(std::string("cancelled ") + c); }
  void commandFailed(const char* c) override { log.push_back(std::string("failed ") + c); }
  void beginDeepClone(AcDbDatabase*, AcDbIdMapping& m) override {
    log.push_back("begin clone " + std::to_string(m.deepCloneContext()));
  }
  void endDeepClone(AcDbIdMapping& m) override {
    log.push_back("end clone " + std::to_string(m.deepCloneContext()) + " " + std::to_string(m.size()));
    // The mapping is walked at the end of the clone, when all its pairs are in it; the keys are
    // checked later against the previous set.
    for (AcDbIdMappingIter it(m); !it.done(); it.next()) {
      AcDbIdPair p;
      it.getMap(p);
      keys.push_back(p.key);
    }
  }
  std::vector<std::string> log;
  std::vector<AcDbObjectId> keys;
};

class Reactors : public HostTest {
 protected:
  // Added after the base set-up so the editor exists, and removed before the base tear-down, so
  // the editor keeps no pointer to this member once the test ends.
  void SetUp() override {
    HostTest::SetUp();
    acedEditor()->addReactor(&recorder);
  }
  void TearDown() override {
    acedEditor()->removeReactor(&recorder);
    HostTest::TearDown();
  }
  Recorder recorder;
};

TEST_F(Reactors, ExplodeOfPreselectedReferencesNotifiesInOrder) {
  AcDbObjectId door = defineDoor(db());
  AcDbObjectId a = insertReference(db(), door, {0, 0, 0}, 2);
  AcDbObjectId b = insertReference(db(), door, {50, 0, 0}, 3);
  host().pickfirst() = {a, b};
  type("EXPLODE");
  // Two references give two begin/end clone pairs; each end reports 3 pairs, hence 2 × 3 = 6 keys
  // below.
  const std::vector<std::string> expected = {"will EXPLODE",    "begin clone 1", "end clone 1 3",
                                             "begin clone 1",   "end clone 1 3", "ended EXPLODE"};
  EXPECT_EQ(recorder.log, expected);
  // The pairs' keys are the objects the explode made: the previous set holds them.
  EXPECT_EQ(recorder.keys.size(), 6u);
  for (AcDbObjectId k : recorder.keys)
    EXPECT_NE(std::find(host().previous().begin(), host().previous().end(), k), host().previous().end());
  EXPECT_EQ(count<AcDbBlockReference>(), 0);
  EXPECT_EQ(count<AcDbAttributeDefinition>(), 2);
  AcDbObject* o = nullptr;
  EXPECT_EQ(acdbOpenAcDbObject(o, a, AcDb::kForRead), Acad::eWasErased);
}

TEST_F(Reactors, CancelledAndFailedCommandsSayWhich) {
  // The queued point answers LINE's first prompt and the escape cancels it; NOSUCH logs nothing,
  // and INSERT of an unknown block starts and then fails.
  input.point(0, 0).esc();
  type("LINE");
  type("NOSUCH");
  type("INSERT NOBLOCK");
  const std::vector<std::string> expected = {"will LINE", "cancelled LINE", "will INSERT", "failed INSERT"};
  EXPECT_EQ(recorder.log, expected) << "an unknown command never starts";
}

struct SelfRemover : AcEditorReactor {
  void commandWillStart(const char*) override {
    ++calls;
    // Removal happens inside the notification, so the second REGEN must not reach this reactor and
    // calls stays 1.
    acedEditor()->removeReactor(this);
  }
  int calls = 0;
};

TEST_F(Reactors, AReactorMayRemoveItselfWhileNotified) {
  SelfRemover r;
  acedEditor()->addReactor(&r);
  type("REGEN");
  type("REGEN");
  EXPECT_EQ(r.calls, 1);
  // The recorder still heard both REGENs, a "will" and an "ended" line for each, making 4.
  EXPECT_EQ(recorder.log.size(), 4u);
}

}  // namespace
