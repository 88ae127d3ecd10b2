// The undo journal through the host's UNDO command, as the block operations use it.

#include "cad/db/undo_journal.h"
#include "drawing_fixture.h"
#include "host_fixture.h"

namespace {

using namespace cadtest;

// The helpers drive the host through ads_command as a program would; an ASSERT failing inside one
// of these void helpers returns from the helper only, and the test goes on.
class Undo : public HostTest {
 protected:
  void undo(const char* option) { ASSERT_EQ(ads_command(RTSTR, ".UNDO", RTSTR, option, RTNONE), RTNORM); }
  void line(double y) {
    ads_point a = {0, y, 0}, b = {10, y, 0};
    // The empty-string answer ends LINE after its first segment, so each call adds exactly one
    // line.
    ASSERT_EQ(ads_command(RTSTR, ".LINE", RTPOINT, a, RTPOINT, b, RTSTR, "", RTNONE), RTNORM);
  }
  void circle() {
    ads_point c = {5, 5, 0};
    ASSERT_EQ(ads_command(RTSTR, ".CIRCLE", RTPOINT, c, RTREAL, 2.0, 0), RTNORM);
  }
};

// Trace: line(0) comes before the mark, the group holds line(1) and the circle, and line(2)
// follows, giving 3 lines; the first UNDO 1 leaves 2 lines and the circle, and the second takes
// the whole group, leaving only line(0).
TEST_F(Undo, OneUndoRemovesAWholeGroup) {
  line(0);
  undo("MARK");
  undo("BEGIN");
  line(1);
  circle();
  undo("END");
  line(2);
  ASSERT_EQ(count<AcDbLine>(), 3);
  undo("1");
  EXPECT_EQ(count<AcDbLine>(), 2) << "the last command alone";
  EXPECT_EQ(count<AcDbCircle>(), 1);
  undo("1");
  EXPECT_EQ(count<AcDbLine>(), 1) << "the group, both of its commands";
  EXPECT_EQ(count<AcDbCircle>(), 0);
}

// The group holds a LINE command plus direct changes: colour 1 on the reference, TEXTSIZE set to
// 9, a second reference and the erasing of the first; UNDO BACK must reverse all of them, back to
// the mark.
TEST_F(Undo, BackReturnsToTheMarkWithChangedObjectsAndVariables) {
  AcDbObjectId door = defineDoor(db());
  AcDbObjectId ref = insertReference(db(), door, {0, 0, 0});
  resbuf size{};
  // TEXTSIZE is read before the mark so its restored value can be compared afterwards.
  ads_getvar("TEXTSIZE", &size);
  undo("MARK");
  undo("BEGIN");
  line(1);
  // Changes made by a program between the commands belong to the group too.
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, ref, AcDb::kForWrite), Acad::eOk);
  e->setColorIndex(1);
  e->close();
  AcDbObject* o = nullptr;
  resbuf nine{};
  nine.restype = RTREAL;
  nine.resval.rreal = 9;
  ASSERT_EQ(ads_setvar("TEXTSIZE", &nine), RTNORM);
  insertReference(db(), door, {50, 0, 0});
  ASSERT_EQ(acdbOpenAcDbObject(o, ref, AcDb::kForWrite), Acad::eOk);
  o->erase();
  o->close();
  undo("END");
  undo("BACK");

  EXPECT_EQ(count<AcDbLine>(), 0);
  // A count of one means two things: the erased original is back and the reference inserted inside
  // the group is gone.
  ASSERT_EQ(count<AcDbBlockReference>(), 1) << "the reference made before the mark stays";
  ASSERT_EQ(acdbOpenAcDbEntity(e, ref, AcDb::kForRead), Acad::eOk);
  // 256 is ByLayer, the colour the reference had before the group set it to 1.
  EXPECT_EQ(e->colorIndex(), 256);
  e->close();
  resbuf now{};
  ads_getvar("TEXTSIZE", &now);
  EXPECT_EQ(now.resval.rreal, size.resval.rreal);
  EXPECT_TRUE(saw("Mark encountered")) << output;
}

TEST_F(Undo, SessionVariablesAreNotTakenBack) {
  // A program switches FILEDIA off around its group and back on after it: one UNDO must take
  // back the group, not the switching back.
  auto setInt = [](const char* name, int v) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(v);
    return ads_setvar(name, &rb);
  };
  ASSERT_EQ(setInt("FILEDIA", 0), RTNORM);
  undo("MARK");
  undo("BEGIN");
  line(1);
  undo("END");
  ASSERT_EQ(setInt("FILEDIA", 1), RTNORM);
  type("UNDO 1");
  EXPECT_EQ(count<AcDbLine>(), 0);
  resbuf now{};
  ads_getvar("FILEDIA", &now);
  // FILEDIA was 0 when the group was recorded but keeps the 1 set afterwards.
  EXPECT_EQ(now.resval.rint, 1);
}

// UNDO 5 with one command to take back removes it and reports that everything is undone; a
// non-number answer to UNDO's prompt is refused with the integer message.
TEST_F(Undo, UndoPastTheBeginningSaysEverythingIsUndone) {
  line(0);
  type("UNDO 5");
  EXPECT_EQ(count<AcDbLine>(), 0);
  EXPECT_TRUE(saw("Everything has been undone")) << output;
  type("UNDO x");
  EXPECT_TRUE(saw("Requires an integer")) << output;
}

}  // namespace
