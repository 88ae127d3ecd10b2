// Insertion of library blocks, in this process against the host stand-in: the name policy,
// the placement of the new reference, the placement prompt and the insert command's loop.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <fstream>
#include <functional>

#include "blockops/block_reference_ops.h"
#include "blockops/insert_block_file.h"
#include "blockops/library_block_commands.h"
#include "blockops/name_policy.h"
#include "blockops/place_block.h"
#include "cad/drawing_fixture.h"
#include "cad/host_fixture.h"
#include "library/settings_store.h"
#include "support/temp_dir.h"

namespace {

using namespace blockops;
using cadtest::QueuedInput;

// A library drawing built in memory and written as the host writes drawings.
class LibraryDrawing {
 public:
  // Each builder returns `*this` so that calls chain, as in `d.text(...).text(...).nested(...)`.
  LibraryDrawing& line(const AcGePoint3d& a, const AcGePoint3d& b) {
    cadtest::appendToModelSpace(&db_, std::make_unique<AcDbLine>(a, b));
    return *this;
  }
  LibraryDrawing& text(const AcGePoint3d& at, double height) {
    cadtest::appendToModelSpace(&db_, std::make_unique<AcDbText>(at, "T", db_.textstyle(), height));
    return *this;
  }
  // A constant definition adds no attribute to references of the block (see
  // `AttributesFollowTheScaleAndRotationOfTheNewReference`).
  LibraryDrawing& attribute(const char* tag, const char* value, const AcGePoint3d& at, bool constant = false) {
    auto def = std::make_unique<AcDbAttributeDefinition>(at, value, tag, tag, db_.textstyle());
    def->setConstant(constant);
    cadtest::appendToModelSpace(&db_, std::move(def));
    return *this;
  }
  // A block of that name (the fixture's door) used once in the drawing.
  LibraryDrawing& nested(const char* name, const AcGePoint3d& at = {}) {
    cadtest::insertReference(&db_, cadtest::defineDoor(&db_, name), at);
    return *this;
  }
  // The path is returned even if saving fails, so the insertion under test fails on an unreadable
  // file.
  std::string save(const std::filesystem::path& path) {
    EXPECT_EQ(db_.saveAs(path.c_str()), Acad::eOk);
    return path.string();
  }

 private:
  AcDbDatabase db_{true, true};
};

struct ReferenceInfo {
  std::string block;
  AcGePoint3d position;
  AcGeScale3d scale;
  double rotation = 0;
  AcGeVector3d normal;
  int color = 0;
  struct Attribute {
    std::string tag, value;
    AcGePoint3d position;
    double height = 0;
  };
  std::vector<Attribute> attributes;
};

// Every object opened for reading is closed before return. A reference that fails to open gives a
// default `info` with an empty block name, and an attribute that fails to open is skipped.
ReferenceInfo describe(AcDbObjectId id) {
  ReferenceInfo info;
  AcDbBlockReference* ref = nullptr;
  if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) return info;
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, ref->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
    info.block = block->name();
    block->close();
  }
  info.position = ref->position();
  info.scale = ref->scaleFactors();
  info.rotation = ref->rotation();
  info.normal = ref->normal();
  info.color = ref->colorIndex();
  for (auto it = ref->attributeIterator(); !it->done(); it->step()) {
    AcDbAttribute* a = nullptr;
    if (acdbOpenObject(a, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    info.attributes.push_back({a->tag(), a->textString(), a->position(), a->height()});
    a->close();
  }
  ref->close();
  return info;
}

void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

void expectScale(const AcGeScale3d& actual, double x, double y, double z) {
  EXPECT_NEAR(actual.sx, x, 1e-12);
  EXPECT_NEAR(actual.sy, y, 1e-12);
  EXPECT_NEAR(actual.sz, z, 1e-12);
}

// Reads `resval.rint`, so this is only meant for integer system variables.
int intVar(const char* name) {
  resbuf rb{};
  ads_getvar(name, &rb);
  return rb.resval.rint;
}

// A failing `ASSERT_EQ` returns from this helper only; the test goes on with the failure recorded.
void setIntVar(const char* name, int value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(value);
  ASSERT_EQ(ads_setvar(name, &rb), RTNORM);
}

class Insertion : public cadtest::HostTest {
 protected:
  // Every test starts from the default placement values and a settings file with name policy 0 and
  // no insert keys.
  void SetUp() override {
    HostTest::SetUp();
    resetPlacementDefaults();
    configure("");
  }
  void TearDown() override {
    // Re-initialising with an empty path keeps later tests from reading this test's settings file.
    library::settingsStore().initialise({});
    HostTest::TearDown();
  }

  // Settings: `insertKeys` are lines of section "Insert Settings".
  void configure(const std::string& insertKeys, int namePolicy = 0) {
    // Name policy 0 asks at a clash, 1 renames automatically and 2 overwrites, as the policy tests
    // below expect.
    dir_.write("Vello.ini", "[General]\nNamePolicyOnInsertingBlock=" + std::to_string(namePolicy) +
                                "\n[Insert Settings]\n" + insertKeys);
    ASSERT_TRUE(library::settingsStore().initialise(dir_.path()));
  }
  // door.dwg: a line (0,0)-(50,20), nothing else unless `more` adds it.
  std::string door(const std::function<void(LibraryDrawing&)>& more = {}, const std::string& file = "door.dwg") {
    // The block takes its name from the file's stem, so `door.dwg` becomes block "door".
    LibraryDrawing d;
    d.line({0, 0, 0}, {50, 20, 0});
    if (more) more(d);
    return d.save(dir_ / file);
  }
  void freshDrawing() {
    // A new document with cleared `output` lets each case's `saw` checks see only that case's
    // prompts.
    host().closeCurrentDocument();
    host().newDocument("Test.dwg");
    output.clear();
  }
  // Only entities that open as block references are counted, so exploded lines are left out.
  std::vector<AcDbObjectId> references() {
    std::vector<AcDbObjectId> ids;
    for (AcDbObjectId id : modelSpace()) {
      AcDbBlockReference* r = nullptr;
      if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk) continue;
      r->close();
      ids.push_back(id);
    }
    return ids;
  }
  bool hasBlock(const std::string& name) { return HasBlock(db(), name); }
  // UNDO 1 takes back one undo group, which lets the tests check what a single insertion leaves
  // after one undo.
  void undoOnce() { ASSERT_EQ(ads_command(RTSTR, ".UNDO", RTSTR, "1", RTNONE), RTNORM); }

  dvtest::TempDir dir_;
};

// ---- name of the new block ----

TEST_F(Insertion, DrawingWithoutTheBlockIsAskedNothing) {
  bool isNew = false;
  AcDbObjectId block = InsertBlockFile(door(), false, &isNew);
  ASSERT_FALSE(block.isNull());
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(hasBlock("door"));
  EXPECT_FALSE(saw("已经存在")) << output;
  EXPECT_EQ(input.unanswered, 0);
}

// The next free name avoids names in both the drawing and the library file: with "door(2)" nested
// in the library, the result is "door(3)".
TEST_F(Insertion, EnterAtTheClashPromptTakesTheNextFreeName) {
  struct Case {
    std::vector<const char*> inDrawing, inLibrary;
    const char* expected;
  };
  const Case cases[] = {
      {{"door"}, {}, "door(2)"},
      {{"door", "door(2)"}, {}, "door(3)"},
      {{"door"}, {"door(2)"}, "door(3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    freshDrawing();
    for (const char* name : c.inDrawing) cadtest::defineDoor(db(), name);
    const std::string path = door([&](LibraryDrawing& d) {
      for (const char* name : c.inLibrary) d.nested(name);
    });
    // Enter takes the clash prompt's default, automatic renaming.
    input.enter();
    bool isNew = false;
    ASSERT_FALSE(InsertBlockFile(path, false, &isNew).isNull());
    EXPECT_TRUE(saw("\n块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: ")) << output;
    EXPECT_TRUE(hasBlock(c.expected));
    EXPECT_TRUE(isNew);
  }
}

// The library drawing nests a block of its own name, so overwriting would make the definition
// contain itself; "O" is refused even under policy 2, and the following Enter renames.
TEST_F(Insertion, SelfReferenceOffersNoOverwriteEvenWhenThePolicyOverwrites) {
  configure("", 2);
  const std::string path = door([](LibraryDrawing& d) { d.nested("door"); });
  input.text("O").enter();
  ASSERT_FALSE(InsertBlockFile(path, false).isNull());
  EXPECT_TRUE(saw("\n块'door'引用其本身。指定其它名称[自动更名(A)/重命名(R)]<自动更名>: ")) << output;
  EXPECT_TRUE(saw("Invalid option keyword")) << "overwrite is not among the choices";
  EXPECT_TRUE(hasBlock("door(2)"));
}

TEST_F(Insertion, RenameAndCustomBothLeadToTheNamePrompt) {
  struct Case {
    std::function<void(QueuedInput&)> answers;
    const char* expected;
    bool invalidShown;
  };
  // "R" and "C" both reach the name prompt. In the first case "a/b" is refused with the
  // invalid-name message before "gate" is taken.
  const Case cases[] = {
      {[](QueuedInput& in) { in.text("R").enter().text("a/b").text("gate"); }, "gate", true},
      {[](QueuedInput& in) { in.text("C").text("gate"); }, "gate", false},
      // Escape at the name prompt goes back to the clash prompt, where Enter renames.
      {[](QueuedInput& in) { in.text("C").esc().enter(); }, "door(2)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    freshDrawing();
    cadtest::defineDoor(db(), "door");
    c.answers(input);
    ASSERT_FALSE(InsertBlockFile(door(), false).isNull());
    EXPECT_TRUE(saw("\n输入图块名: ")) << output;
    EXPECT_EQ(saw("无效的图块名。"), c.invalidShown) << output;
    EXPECT_TRUE(hasBlock(c.expected));
    // An empty event queue shows that every queued answer was consumed.
    EXPECT_TRUE(input.events.empty());
  }
}

TEST_F(Insertion, PoliciesThatDoNotAsk) {
  struct Case {
    int policy;
    const char* expected;
    bool isNew;
  };
  for (const Case& c : {Case{1, "door(2)", true}, Case{2, "door", false}}) {
    SCOPED_TRACE(c.policy);
    freshDrawing();
    configure("", c.policy);
    cadtest::defineDoor(db(), "door");
    // `isNew` starts as the opposite of the expected value, which proves the call writes it.
    bool isNew = !c.isNew;
    ASSERT_FALSE(InsertBlockFile(door(), false, &isNew).isNull());
    EXPECT_TRUE(hasBlock(c.expected));
    EXPECT_EQ(isNew, c.isNew);
    EXPECT_FALSE(saw("已经存在")) << output;
  }
}

TEST_F(Insertion, CancelAtTheClashPromptInsertsNothing) {
  cadtest::defineDoor(db(), "door");
  input.esc();
  // Passing `true` also asks for a reference; Escape at the clash prompt yields a null id with no
  // renamed block and no reference.
  EXPECT_TRUE(InsertBlockFile(door(), true).isNull());
  EXPECT_FALSE(hasBlock("door(2)"));
  EXPECT_TRUE(references().empty());
}

TEST_F(Insertion, NumberedNamesLongerThan132BytesAreRefused) {
  // 129 bytes plus "(2)" makes 132 and is accepted; 130 plus 3 makes 133, so `MakeUniqueBlockName`
  // fails and leaves the name as it was.
  const std::string fits(129, 'a'), tooLong(130, 'a');
  cadtest::defineDoor(db(), fits.c_str());
  cadtest::defineDoor(db(), tooLong.c_str());
  std::string name = fits;
  EXPECT_TRUE(MakeUniqueBlockName(name, nullptr));
  EXPECT_EQ(name, fits + "(2)");
  name = tooLong;
  EXPECT_FALSE(MakeUniqueBlockName(name, nullptr));
  EXPECT_EQ(name, tooLong);
}

TEST_F(Insertion, LongFileNameIsCutToABlockNameOnACharacterBoundary) {
  std::string chinese;
  for (int i = 0; i < 70; ++i) chinese += "门";
  // 1 + 2 * 66 bytes would be 133: the name keeps 65 of the characters.
  std::string expected = "a";
  for (int i = 0; i < 65; ++i) expected += "门";
  ASSERT_FALSE(InsertBlockFile(door({}, "a" + chinese + ".dwg"), false).isNull());
  EXPECT_TRUE(hasBlock(expected));
}

// File names may hold what block names may not; the block takes a name with those
// characters replaced, and the user is told.
TEST_F(Insertion, FileNamesWithCharactersABlockNameMayNotHoldAreInsertedUnderACleanName) {
  struct Case {
    std::string file, block;
  };
  // Each character a block name may not hold becomes an underscore, and the output reports the
  // change as `"old" -> "new"`.
  const Case cases[] = {
      {"door;left.dwg", "door_left"},   {"a\"b\".dwg", "a_b_"},     {"x:y*z?.dwg", "x_y_z_"},
      {"back`quote.dwg", "back_quote"}, {"tab\there.dwg", "tab_here"}, {"line\nbreak.dwg", "line_break"},
      {"门;窗.dwg", "门_窗"},
  };
  for (const Case& c : cases) {
    freshDrawing();
    ASSERT_FALSE(InsertBlockFile(door({}, c.file), false).isNull()) << c.file;
    EXPECT_TRUE(hasBlock(c.block)) << c.file;
    EXPECT_NE(output.find("\" -> \"" + c.block + "\""), std::string::npos) << c.file << ": " << output;
  }
}

TEST_F(Insertion, UnreadableFileIsReportedAsCorrupted) {
  // The file starts like a drawing header but holds nothing a drawing holds.
  const std::string path = dir_.write("broken.dwg", "AC1014 but nothing a drawing holds").string();
  EXPECT_TRUE(InsertBlockFile(path, true).isNull());
  EXPECT_TRUE(saw("Corrupted file: " + path + "\n")) << output;
  EXPECT_FALSE(hasBlock("broken"));
}

// ---- the new reference ----

TEST_F(Insertion, BySizeScalesTheDrawingToTheWantedExtents) {
  // The drawing measures 50 by 20 and is flat.
  struct Case {
    const char* keys;
    double x, y, z;
  };
  // Worked cases: Length 100 over 50 gives X 2; without Proportional, Y and Z stay 1 unless Width
  // is set (40 over 20 gives Y 2); Proportional applies 2 to all three; Height alone leaves 1
  // because the drawing has no Z extent.
  const Case cases[] = {
      {"Length=100\nProportional=0\n", 2, 1, 1},
      {"Length=100\nProportional=1\n", 2, 2, 2},
      {"Length=100\nWidth=40\nProportional=0\n", 2, 2, 1},
      {"Height=10\nProportional=0\n", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    freshDrawing();
    configure(std::string("Preset=1\nBy Size=1\n") + c.keys);
    AcDbObjectId ref = InsertBlockFile(door(), true);
    ASSERT_FALSE(ref.isNull());
    expectScale(describe(ref).scale, c.x, c.y, c.z);
  }
}

TEST_F(Insertion, AttributesFollowTheScaleAndRotationOfTheNewReference) {
  // A uniform scale of 2 and a rotation of 90 degrees are applied when Preset is on.
  configure("Preset=1\nUniform Scale=1\nScaleX=2\nRotation=90\n");
  const std::string path = door([](LibraryDrawing& d) {
    d.attribute("NO", "1", {2, 2, 0}).attribute("FIXED", "x", {0, 0, 0}, true);
  });
  AcDbObjectId ref = InsertBlockFile(path, true);
  ASSERT_FALSE(ref.isNull());
  ReferenceInfo info = describe(ref);
  expectScale(info.scale, 2, 2, 2);
  EXPECT_NEAR(info.rotation, kAcGePi / 2, 1e-12);
  ASSERT_EQ(info.attributes.size(), 1u) << "constant definitions give no attribute";
  EXPECT_EQ(info.attributes[0].tag, "NO");
  EXPECT_EQ(info.attributes[0].value, "1");
  // The definition's (2,2) scaled by 2 is (4,4), and turned 90 degrees it is (-4,4).
  expectPoint(info.attributes[0].position, {-4, 4, 0});
  // The attribute's height is scaled with the reference, like its position.
  EXPECT_NEAR(info.attributes[0].height, 5, 1e-12);
}

TEST_F(Insertion, NewReferenceLiesInThePlaneOfTheCurrentUcs) {
  // With X along world X and Y along world Z, the UCS normal is X cross Y = (0,-1,0), which the
  // new reference takes as its normal.
  host().setUcs({}, {1, 0, 0}, {0, 0, 1});
  AcDbObjectId ref = InsertBlockFile(door(), true);
  ASSERT_FALSE(ref.isNull());
  ReferenceInfo info = describe(ref);
  EXPECT_TRUE(info.normal.isEqualTo({0, -1, 0}));
  expectPoint(info.position, {0, 0, 0});
}

// ---- placement ----

TEST(PlacementPrompt, NamesTheRequestedOptionsInOrder) {
  // Each flag adds its option in a fixed order, and `keywords` lists the matching keywords in the
  // same order.
  PlacementPrompt all = ComposePlacementPrompt(kPlaceInsertion | kPlaceNoEmpty);
  EXPECT_EQ(all.prompt, "\n指定图块插入点，或者[基准点/最小字高(H)/缩放(S)]: ");
  EXPECT_EQ(all.keywords, "Basepoint miniHeight Scale");
  PlacementPrompt scale = ComposePlacementPrompt(kPlaceAlways | kPlaceScale);
  EXPECT_EQ(scale.prompt, "\n指定图块插入点，或者[缩放(S)]: ");
  EXPECT_EQ(scale.keywords, "Scale");
  PlacementPrompt none = ComposePlacementPrompt(kPlaceAlways);
  EXPECT_EQ(none.prompt, "\n指定图块插入点: ");
  EXPECT_EQ(none.keywords, "");
}

TEST(PlacementPrompt, DefaultsAreShownWithoutTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      {2.5, "<2.5>: "}, {3.0, "<3>: "}, {10.0, "<10>: "}, {0.125, "<0.125>: "}, {100.5, "<100.5>: "}};
  // Trailing zeros and a bare decimal point are trimmed from the `%lf` output.
  for (const auto& [value, expected] : cases) EXPECT_EQ(DefaultValuePrompt("<%lf", value), expected) << value;
}

TEST(PlacementPrompt, DragTransformTakesTheAnchorToTheCursor) {
  const AcGePoint3d cursor(10, 10, 0);
  // The anchor is where the base point lies once scaled: base (1.5, 2) at factor 2.
  AcGeMatrix3d m = DragTransform(2, {3, 4, 0}, cursor);
  expectPoint(m.apply(AcGePoint3d(1.5, 2, 0)), cursor);
  expectPoint(m.apply(AcGePoint3d(2.5, 2, 0)), {12, 10, 0});
}

TEST_F(Insertion, PlacedBlockEndsWherePicked) {
  struct Case {
    const char* what;
    std::function<void(QueuedInput&)> answers;
    AcGePoint3d position;
    double scale;
  };
  // For "scaled, then base point", at scale 2 dragged to (20,0) the far end (50,20) lies at
  // (120,40); moving it onto (100,100) puts the insertion point at (0,60).
  const Case cases[] = {
      {"picked", [](QueuedInput& in) { in.drag(7, 7).point(100, 50); }, {100, 50, 0}, 1},
      {"scaled", [](QueuedInput& in) { in.drag(7, 7).text("S").text("2").drag(9, 9).point(100, 50); }, {100, 50, 0}, 2},
      // Dragged to (20,0), the line's far end lies at (70,20); it becomes the base point
      // and lands on (100,100).
      {"base point", [](QueuedInput& in) { in.drag(20, 0).text("B").point(70, 20).drag(1, 1).point(100, 100); },
       {50, 80, 0}, 1},
      {"scaled, then base point",
       [](QueuedInput& in) { in.text("S").text("2").drag(20, 0).text("B").point(120, 40).point(100, 100); },
       {0, 60, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshDrawing();
    c.answers(input);
    insertLibraryBlock(door());
    std::vector<AcDbObjectId> refs = references();
    ASSERT_EQ(refs.size(), 1u) << output;
    ReferenceInfo info = describe(refs[0]);
    expectPoint(info.position, c.position);
    expectScale(info.scale, c.scale, c.scale, c.scale);
    EXPECT_TRUE(input.events.empty());
  }
}

TEST_F(Insertion, MinimumHeightPromptStartsAtTheBlocksSmallestText) {
  const std::string path = door([](LibraryDrawing& d) { d.text({0, 30, 0}, 5).text({0, 40, 0}, 2.5).nested("knob"); });
  // The nested block's attribute definition is 2.5 high as well; 2.5 is the smallest.
  input.text("H").enter().text("H").text("5").point(0, 0);
  insertLibraryBlock(path);
  EXPECT_TRUE(saw("\n输入最小文字高度<2.5>: ")) << output;
  ASSERT_EQ(references().size(), 1u);
  expectScale(describe(references()[0]).scale, 2, 2, 2);

  freshDrawing();
  input.text("S").text("3").point(0, 0);
  insertLibraryBlock(path);
  EXPECT_TRUE(saw("\n输入缩放比例<1>: ")) << output;

  freshDrawing();
  // The prompts show the last values entered (3 and 5), and Enter keeps them; the height step
  // comes last and sets the scale to 5 / 2.5 = 2, replacing 3.
  input.text("S").enter().text("H").enter().point(0, 0);
  insertLibraryBlock(path);
  EXPECT_TRUE(saw("\n输入缩放比例<3>: ")) << "the defaults keep the last values entered\n" << output;
  EXPECT_TRUE(saw("\n输入最小文字高度<5>: ")) << output;
  expectScale(describe(references()[0]).scale, 2, 2, 2);
}

TEST_F(Insertion, MinimumHeightOfABlockWithoutTextLeavesTheScale) {
  // With no text in the block, "H" shows message 2300 instead of the height prompt, and the next
  // point places the block at scale 1.
  input.text("H").point(10, 0);
  insertLibraryBlock(door());
  EXPECT_TRUE(saw(library::settingsStore().loadString(2300))) << output;
  EXPECT_FALSE(saw("输入最小文字高度")) << output;
  ASSERT_EQ(references().size(), 1u);
  expectScale(describe(references()[0]).scale, 1, 1, 1);
}

TEST_F(Insertion, ZeroOrNegativeFactorsAreAskedAgain) {
  // 0 and -2 are refused with their messages and asked again; 2 is taken.
  input.text("S").text("0").text("-2").text("2").point(0, 0);
  insertLibraryBlock(door());
  EXPECT_TRUE(saw("Value must be nonzero.")) << output;
  EXPECT_TRUE(saw("Value must be positive.")) << output;
  ASSERT_EQ(references().size(), 1u);
  expectScale(describe(references()[0]).scale, 2, 2, 2);
}

// ---- the insert command ----

TEST_F(Insertion, WithoutPresetTheReferenceIsUnscaledAndUnturnedYetExploded) {
  // Preset=0 ignores the scale and rotation keys but still explodes, so the line (0,0)-(50,20)
  // placed at (10,0) becomes (10,0)-(60,20).
  configure("Preset=0\nUniform Scale=1\nScaleX=3\nRotation=90\nExplode=1\n");
  input.point(10, 0);
  insertLibraryBlock(door());
  EXPECT_TRUE(references().empty()) << "exploded";
  std::vector<AcDbObjectId> ents = modelSpace();
  ASSERT_EQ(ents.size(), 1u);
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, ents[0], AcDb::kForRead), Acad::eOk);
  expectPoint(line->startPoint(), {10, 0, 0});
  expectPoint(line->endPoint(), {60, 20, 0});
  line->close();
}

TEST_F(Insertion, RepeatedInsertionEndsWithEnterAndKeepsWhatWasPlaced) {
  configure("Preset=1\nTimes=10\n");
  // The first Enter is refused, two points place two copies, and the last Enter ends the loop
  // before Times is reached.
  input.enter().point(10, 0).point(20, 0).enter();
  insertLibraryBlock(door());
  EXPECT_TRUE(saw("多次插入块...")) << output;
  EXPECT_TRUE(saw("Point or option keyword required.")) << "the first prompt refuses Enter";
  std::vector<AcDbObjectId> refs = references();
  ASSERT_EQ(refs.size(), 2u) << "the copy left unplaced is erased";
  expectPoint(describe(refs[0]).position, {10, 0, 0});
  expectPoint(describe(refs[1]).position, {20, 0, 0});
}

TEST_F(Insertion, ScaleChosenTwiceInALaterPassStillLandsOnThePick) {
  configure("Preset=1\nTimes=10\n");
  // In the second pass the later "S" value, 3, wins, and the reference still lands on the picked
  // (40,40).
  input.point(10, 10).text("S").text("2").text("S").text("3").point(40, 40).enter();
  insertLibraryBlock(door());
  std::vector<AcDbObjectId> refs = references();
  ASSERT_EQ(refs.size(), 2u);
  ReferenceInfo second = describe(refs[1]);
  expectPoint(second.position, {40, 40, 0});
  expectScale(second.scale, 3, 3, 3);
}

TEST_F(Insertion, CancelAtTheFirstPromptLeavesNoReferenceAndUndoTakesTheDefinition) {
  // Escape places nothing, but the block definition made for the insertion stays until UNDO.
  input.esc();
  insertLibraryBlock(door());
  EXPECT_TRUE(references().empty());
  EXPECT_TRUE(hasBlock("door")) << "the definition stays until the insertion is undone";
  undoOnce();
  EXPECT_FALSE(hasBlock("door"));
}

TEST_F(Insertion, OneUndoRemovesTheWholeInsertion) {
  // The line at y = -5 existed before; two exploded doors add two lines (3 in all), and one UNDO
  // removes both along with the definition.
  cadtest::appendToModelSpace(db(), std::make_unique<AcDbLine>(AcGePoint3d(0, -5, 0), AcGePoint3d(1, -5, 0)));
  configure("Preset=1\nTimes=10\nExplode=1\n");
  input.point(10, 0).point(30, 0).enter();
  insertLibraryBlock(door());
  ASSERT_EQ(count<AcDbLine>(), 3) << output;
  EXPECT_TRUE(references().empty());
  undoOnce();
  EXPECT_EQ(modelSpace().size(), 1u) << "the line drawn before stays";
  EXPECT_FALSE(hasBlock("door"));
}

TEST_F(Insertion, HostInsertAsksForAttributesAndRestoresTheVariables) {
  // The AttReq setting makes the host's insert ask for attributes even with ATTREQ and ATTDIA at
  // 0; both variables are checked again afterwards.
  configure("Preset=1\nAttReq=1\n");
  setIntVar("ATTREQ", 0);
  setIntVar("ATTDIA", 0);
  const std::string path = door([](LibraryDrawing& d) { d.attribute("NO", "1", {2, 2, 0}); });
  input.text("42").point(5, 5);
  insertLibraryBlock(path);
  EXPECT_TRUE(saw("[Enter Attributes]")) << output;
  std::vector<AcDbObjectId> refs = references();
  ASSERT_EQ(refs.size(), 1u) << output;
  ReferenceInfo info = describe(refs[0]);
  expectPoint(info.position, {5, 5, 0});
  ASSERT_EQ(info.attributes.size(), 1u);
  EXPECT_EQ(info.attributes[0].value, "42");
  // The definition's (2,2) offset by the insertion point (5,5) gives (7,7).
  expectPoint(info.attributes[0].position, {7, 7, 0});
  EXPECT_EQ(intVar("ATTREQ"), 0);
  EXPECT_EQ(intVar("ATTDIA"), 0);

  // Cancelling the attribute dialog takes back the definition the insertion made.
  const std::string window = door([](LibraryDrawing& d) { d.attribute("NO", "1", {2, 2, 0}); }, "window.dwg");
  // Escape at the attribute prompt removes the "window" definition; the count stays at the single
  // reference to "door".
  input.esc();
  insertLibraryBlock(window);
  EXPECT_EQ(references().size(), 1u);
  EXPECT_FALSE(hasBlock("window"));
  EXPECT_EQ(intVar("ATTREQ"), 0);
  EXPECT_EQ(intVar("ATTDIA"), 0);
}

// ---- operations on references ----

TEST_F(Insertion, CopyOfAReferenceKeepsItsAttributesAndProperties) {
  // The door is placed at (3,4) with scale 2, rotation 0.5 and attribute value "7", as the
  // expectations below read back.
  AcDbObjectId ref = cadtest::insertReference(db(), cadtest::defineDoor(db()), {3, 4, 0}, 2, 0.5, "7");
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, ref, AcDb::kForWrite), Acad::eOk);
  e->setColorIndex(1);
  e->close();
  AcDbBlockReference* source = nullptr;
  ASSERT_EQ(acdbOpenObject(source, ref, AcDb::kForRead), Acad::eOk);
  auto copy = std::make_unique<AcDbBlockReference>();
  EXPECT_TRUE(CopyBlockReference(copy.get(), source));
  source->close();
  AcDbObjectId id = AppendToModelSpace(std::move(copy));
  ASSERT_FALSE(id.isNull());
  ReferenceInfo a = describe(ref), b = describe(id);
  EXPECT_EQ(b.block, "DOOR");
  EXPECT_EQ(b.color, 1);
  expectPoint(b.position, a.position);
  expectScale(b.scale, 2, 2, 2);
  EXPECT_NEAR(b.rotation, 0.5, 1e-12);
  ASSERT_EQ(b.attributes.size(), 1u);
  EXPECT_EQ(b.attributes[0].value, "7");
  expectPoint(b.attributes[0].position, a.attributes[0].position);
}

TEST_F(Insertion, MinTextHeightIsTheSmallestPositiveHeight) {
  auto text = [&](double h) {
    return cadtest::appendToModelSpace(db(), std::make_unique<AcDbText>(AcGePoint3d(), "T", db()->textstyle(), h));
  };
  const AcDbObjectId big = text(4);
  auto mtext = std::make_unique<AcDbMText>();
  mtext->setTextHeight(3);
  const AcDbObjectId multiline = cadtest::appendToModelSpace(db(), std::move(mtext));
  const AcDbObjectId line = cadtest::appendToModelSpace(db(), std::make_unique<AcDbLine>());
  // The door's attribute definition is 2.5 high; reached through two levels of blocks.
  AcDbObjectId outer;
  {
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db()->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto rec = std::make_unique<AcDbBlockTableRecord>();
    rec->setName("OUTER");
    ASSERT_EQ(bt->add(outer, rec.get()), Acad::eOk);
    bt->close();
    auto inner = std::make_unique<AcDbBlockReference>(AcGePoint3d(), cadtest::defineDoor(db()));
    ASSERT_EQ(rec->appendAcDbEntity(inner.get()), Acad::eOk);
    inner.release()->close();
    rec.release()->close();
  }
  // OUTER holds a door reference and is itself referenced at scale 10; the expected 2.5 shows the
  // height comes from the door's definition and is not multiplied by that 10.
  const AcDbObjectId nested = cadtest::insertReference(db(), outer, {}, 10);
  struct Case {
    std::vector<AcDbObjectId> ids;
    double expected;
  };
  // An empty list or one without text gives -1; MText counts, and nested blocks are searched.
  const Case cases[] = {
      {{}, -1}, {{line}, -1}, {{big, line}, 4}, {{line, multiline, big}, 3}, {{nested}, 2.5}, {{big, nested}, 2.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MinTextHeight(c.ids), c.expected) << c.ids.size();
}

}  // namespace

int main(int argc, char** argv) {
  // Saving a library drawing draws its preview, and texts need a GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
