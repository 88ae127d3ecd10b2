// Replacing selected block references by a library block, redefining blocks by name, and
// the name list and pattern of the "?" listing, run against the host in this process.

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "blockops/block_name_list.h"
#include "blockops/library_block_commands.h"
#include "blockops/name_pattern.h"
#include "cad/drawing_fixture.h"
#include "cad/files/host_file_format.h"
#include "cad/host_fixture.h"
#include "library/settings_store.h"
#include "support/temp_dir.h"

namespace {

using namespace cadtest;
using blockops::BlockNameList;
using blockops::matchesNamePattern;

// Saving a drawing paints its preview, texts included, which needs a GUI application.
class GuiEnvironment : public ::testing::Environment {
 public:
  // Called once before any test runs. `argc` and `argv` are static because Qt keeps references to
  // them for the whole life of the application object, so locals would leave it pointing at a dead
  // stack frame.
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_replacement";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  // Destroys the application after the last test, while the rest of the test process is still
  // intact.
  void TearDown() override { app_.reset(); }

 private:
  // Owns the single `QGuiApplication` that every test of this binary shares.
  std::unique_ptr<QGuiApplication> app_;
};
::testing::Environment* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// ---- the listing's pattern and name list ----

TEST(NamePattern, MatchesWholeNamesWithStarsQuestionMarksAndNoCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"DOOR", "*", true},
      {"DOOR", "door", true},
      {"door", "D?OR", true},
      {"DOOR", "DO", false},           // the whole name
      {"DOOR", "OOR", false},
      {"DOOR", "*R", true},
      {"DOOR", "D*", true},
      {"DOOR", "DOOR*", true},         // a star matches nothing too
      {"DOOR", "D*O*R", true},
      {"DOOR", "D*X", false},
      {"DOOR", "?????", false},        // one byte each
      {"DOOR", "????", true},
      {"", "*", false},                // an empty name never matches
      {"DOOR", "", false},             // nor an empty pattern
      {"ABABABC", "*AB*ABC", true},    // the first star has to give back what it took
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", "*A*A*A*A*A*A*C", false},
      {"门窗", "门??", true},          // a Chinese character is two bytes in the code page
      {"门窗", "门?", false},
      {"门窗", "??窗", true},
      {"门窗", "门*", true},
      {"门窗", "窗*", false},
      {"U3", "*U*", true},
      {"DOOR", "[D]OOR", false},       // no character classes: brackets are plain characters
      {"A,B", "A,B", true},            // nor alternatives
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchesNamePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

// The model and paper space records are dropped whatever their case, `*Paper_Space0` included.
// Sorting ignores case, and `*` sorts before letters, so `*U2` comes first. `find` also ignores
// case, returns the drawing's spelling, and finds nothing for a dropped space name or a longer
// name.
TEST(BlockNames, ListEverythingButTheSpacesSortedWithoutCase) {
  BlockNameList list({"window", "*Model_Space", "*PAPER_SPACE", "*Paper_Space0", "DOOR", "*U2", "bolt", "Anchor"});
  EXPECT_EQ(list.names(), (std::vector<std::string>{"*U2", "Anchor", "bolt", "DOOR", "window"}));
  ASSERT_NE(list.find("door"), nullptr);
  EXPECT_EQ(*list.find("door"), "DOOR") << "the drawing's own spelling is used";
  EXPECT_EQ(list.find("*MODEL_SPACE"), nullptr);
  EXPECT_EQ(list.find("doors"), nullptr);
}

// In the C++ source `"\\*U*"` is the pattern `\*U*`: the backslash makes the first star literal,
// so only names that begin with `*U` match. Order is by character, not by number, so `*U10` comes
// before `*U2`. `U*` matches `U` and `USER` but not `*U2`, because `*U2` does not start with U.
TEST(BlockNames, BackslashStarListsOnlyAnonymousBlocks) {
  BlockNameList list({"*U2", "*U10", "*D3", "USER", "*X1", "U"});
  EXPECT_EQ(list.matching("\\*U*"), (std::vector<std::string>{"*U10", "*U2"}));
  EXPECT_EQ(list.matching("\\*"), (std::vector<std::string>{"*D3", "*U10", "*U2", "*X1"}));
  EXPECT_EQ(list.matching("U*"), (std::vector<std::string>{"U", "USER"}));
  EXPECT_EQ(list.matching("*"), list.names());
}

// ---- the commands in a drawing ----

class Replacement : public HostTest {
 protected:
  // Every test starts with name policy 0, no insert settings, and the library drawing saved as
  // PUMP.dwg; the tests then look for the block it brings in under the name PUMP.
  void SetUp() override {
    HostTest::SetUp();
    writeSettings("");
    library = (dir / "PUMP.dwg").string();
    saveLibraryDrawing(library);
  }
  // Clears the file format before the host shuts down, because a test can install a
  // `CountingFormat` that lives on its own stack; otherwise later tests would read through a
  // dangling pointer.
  void TearDown() override {
    cadhost::setDrawingFileFormat(nullptr);
    HostTest::TearDown();
  }

  // Vello.ini with the name policy and insertion settings given as INI lines.
  void writeSettings(const std::string& insertSettings, int namePolicy = 0) {
    // The policy goes to `NamePolicyOnInsertingBlock` and `insertSettings` is placed under
    // `[Insert Settings]`. The settings store is then initialised again from the folder so the new
    // values take effect. The ASSERT only returns from this helper.
    dir.write("Vello.ini", "[General]\nNamePolicyOnInsertingBlock=" + std::to_string(namePolicy) +
                               "\n[Insert Settings]\n" + insertSettings);
    ASSERT_TRUE(library::settingsStore().initialise(dir.path()));
  }

  // The library block: a line, a circle of radius 7 and the attribute TAG (default "P1") at
  // (1, 1). With `nested`, also a reference to its own block HINGE.
  static void saveLibraryDrawing(const std::string& path, bool nested = false) {
    // The radius 7 circle tells library content apart from a door's radius 2 circle in
    // `circleRadii`. The attribute at (1, 1) lets tests check that it moves with its reference.
    AcDbDatabase lib;
    appendToModelSpace(&lib, std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)));
    appendToModelSpace(&lib, std::make_unique<AcDbCircle>(AcGePoint3d(2, 2, 0), AcGeVector3d::kZAxis, 7));
    appendToModelSpace(&lib, std::make_unique<AcDbAttributeDefinition>(AcGePoint3d(1, 1, 0), "P1", "TAG", "Tag",
                                                                       lib.textstyle()));
    // Places a HINGE reference at (3, 3) in the library drawing, so redefining a HINGE from it
    // would put the block inside itself.
    if (nested) insertReference(&lib, defineDoor(&lib, "HINGE"), {3, 3, 0});
    ASSERT_EQ(lib.saveAs(path.c_str()), Acad::eOk);
  }

  // Returns a null id if the table cannot be opened. The record is released to the database only
  // when `add` succeeds; otherwise the unique_ptr deletes it. The table is closed on both paths.
  AcDbObjectId layer(const char* name) {
    AcDbLayerTable* table = nullptr;
    if (db()->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return {};
    auto record = std::make_unique<AcDbLayerTableRecord>();
    record->setName(name);
    AcDbObjectId id;
    if (table->add(id, record.get()) == Acad::eOk) record.release()->close();
    table->close();
    return id;
  }

  // `getAt`'s status is ignored: when no block has that name, `id` stays null, which callers test
  // with `isNull()`.
  AcDbObjectId blockNamed(const char* name) {
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (db()->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return id;
    table->getAt(name, id);
    table->close();
    return id;
  }

  // The name is only a prefix; the drawing numbers it. In the test below, `*U`, `*D`, `*U` become
  // `*U1`, `*D2`, `*U3`, so the number counts every block made this way in that order.
  AcDbObjectId anonymousBlock(const char* prefix) {
    AcDbBlockTable* table = nullptr;
    if (db()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return {};
    auto block = std::make_unique<AcDbBlockTableRecord>();
    block->setName(prefix);
    AcDbObjectId id;
    if (table->add(id, block.get()) == Acad::eOk) block.release()->close();
    table->close();
    return id;
  }

  // Model-space references (not erased), with what the tests look at.
  struct Ref {
    // `block` is the block table record the reference points to, and `attributes` holds only the
    // positions of its attributes.
    AcDbObjectId id, block;
    AcGePoint3d position;
    AcGeScale3d scale;
    double rotation = 0;
    std::string layer;
    int color = 0;
    bool visible = true;
    std::vector<AcGePoint3d> attributes;
  };
  // Model-space objects that do not open as block references, such as the hatch, are skipped.
  // Results keep the order of model space, which later tests rely on when they index `[0]` and
  // `[1]`.
  std::vector<Ref> references() {
    std::vector<Ref> out;
    for (AcDbObjectId id : modelSpace()) {
      AcDbBlockReference* r = nullptr;
      if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk) continue;
      Ref ref{id, r->blockTableRecord(), r->position(), r->scaleFactors(), r->rotation(), r->layer(),
              r->colorIndex(), r->visibility() == AcDb::kVisible, {}};
      for (auto it = r->attributeIterator(); !it->done(); it->step()) {
        AcDbAttribute* a = nullptr;
        if (acdbOpenObject(a, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        ref.attributes.push_back(a->position());
        a->close();
      }
      r->close();
      out.push_back(ref);
    }
    return out;
  }
  // Keeps the model-space order of `references()` and returns an empty vector when no reference
  // uses `block`.
  std::vector<Ref> referencesOf(AcDbObjectId block) {
    std::vector<Ref> out;
    for (const Ref& r : references())
      if (r.block == block) out.push_back(r);
    return out;
  }

  // The radii of the circles a block holds: the library's is 7, the door's 2.
  std::vector<double> circleRadii(AcDbObjectId block) {
    // Returns an empty vector if the record cannot be opened, and skips entities that fail to
    // open.
    std::vector<double> radii;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForRead) != Acad::eOk) return radii;
    for (auto it = record->newIterator(); !it->done(); it->step()) {
      AcDbEntity* e = nullptr;
      if (it->getEntity(e, AcDb::kForRead) != Acad::eOk) continue;
      if (auto* c = AcDbCircle::cast(e)) radii.push_back(c->radius());
      e->close();
    }
    record->close();
    return radii;
  }

  // Counts matches that do not overlap, since each search resumes past the end of the previous
  // match; "aa" occurs once in "aaa".
  int occurrences(const std::string& text) const {
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++n;
    return n;
  }

  // The leading dot forces the built-in UNDO, and "1" takes back exactly one command group.
  void undoOnce() { ASSERT_EQ(ads_command(RTSTR, ".UNDO", RTSTR, "1", RTNONE), RTNORM); }

  dvtest::TempDir dir;
  std::string library;
};

// ---- replacing selected references ----

TEST_F(Replacement, SelectionWithAHatchReplacesTheTwoReferencesAndCountsThem) {
  AcDbObjectId door = defineDoor(db());
  insertReference(db(), door, {100, 0, 0});
  insertReference(db(), door, {200, 50, 0});
  auto hatch = std::make_unique<AcDbHatch>();
  hatch->setPattern(AcDbHatch::kPreDefined, "ANSI31");
  hatch->appendLoop(AcDbHatch::kExternal, {{0, 0}, {1, 0}, {1, 1}}, {});
  appendToModelSpace(db(), std::move(hatch));

  // ALL takes the hidden template as well; it must not replace itself.
  input.text("ALL").enter();
  // Returns 2, not 3, even though ALL also picks up the hidden template the command makes.
  EXPECT_EQ(blockops::replaceSelectedBlocks(library), 2);
  EXPECT_TRUE(saw("\n选择需要替换的图块...")) << output;
  EXPECT_TRUE(saw("2 个图块成功替换。\n")) << output;

  EXPECT_TRUE(referencesOf(door).empty());
  EXPECT_EQ(count<AcDbHatch>(), 1);
  const std::vector<Ref> pumps = referencesOf(blockNamed("PUMP"));
  ASSERT_EQ(pumps.size(), 2u) << "no template left behind";
  EXPECT_TRUE(pumps[0].position.isEqualTo({100, 0, 0}));
  EXPECT_TRUE(pumps[1].position.isEqualTo({200, 50, 0}));
  for (const Ref& p : pumps) {
    EXPECT_TRUE(p.visible);
    // The attribute came along with its reference instead of staying at the origin.
    ASSERT_EQ(p.attributes.size(), 1u);
    // Defaults apply: unit scale and no rotation, so the attribute sits at the reference position
    // plus the block's (1, 1).
    EXPECT_TRUE(p.attributes[0].isEqualTo(p.position + AcGeVector3d(1, 1, 0), 1e-9));
  }
}

TEST_F(Replacement, KeepsLayerColourAndPlaceButTakesTheLibraryScaleAndRotation) {
  // Preset uniform scale 2 and rotation 90 degrees, which the replacement takes instead of the old
  // reference's own scale and rotation.
  writeSettings("Preset=1\nUniform Scale=1\nScaleX=2\nRotation=90\n");
  AcDbObjectId layerA = layer("A");
  AcDbObjectId door = defineDoor(db());
  AcDbObjectId old = insertReference(db(), door, {50, 30, 0}, 3, 0.5);
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, old, AcDb::kForWrite), Acad::eOk);
  e->setLayer(layerA);
  e->setColorIndex(1);
  e->close();

  // A window from (40, 0) to (120, 90) around the door at (50, 30) picks that one reference.
  input.text("W").point(40, 0).point(120, 90).enter();
  EXPECT_EQ(blockops::replaceSelectedBlocks(library), 1);

  const std::vector<Ref> pumps = referencesOf(blockNamed("PUMP"));
  ASSERT_EQ(pumps.size(), 1u);
  const Ref& p = pumps[0];
  EXPECT_EQ(p.layer, "A");
  EXPECT_EQ(p.color, 1);
  EXPECT_TRUE(p.position.isEqualTo({50, 30, 0}));
  EXPECT_DOUBLE_EQ(p.scale.sx, 2);
  EXPECT_DOUBLE_EQ(p.scale.sy, 2);
  EXPECT_DOUBLE_EQ(p.scale.sz, 2);
  EXPECT_NEAR(p.rotation, kAcGePi / 2, 1e-12);
  // (1, 1) scaled by 2 gives (2, 2); turning it a quarter gives (-2, 2); adding the position (50,
  // 30) gives (48, 32).
  ASSERT_EQ(p.attributes.size(), 1u);
  // (1, 1) of the block, doubled and turned a quarter.
  EXPECT_TRUE(p.attributes[0].isEqualTo({48, 32, 0}, 1e-9));
  EXPECT_TRUE(referencesOf(door).empty());
}

// Escaping the selection still prints the count line with 0, and removes the PUMP definition this
// command added.
TEST_F(Replacement, CancelledSelectionLeavesNoTemplateAndCountsNothing) {
  AcDbObjectId door = defineDoor(db());
  insertReference(db(), door, {100, 0, 0});
  input.esc();
  EXPECT_EQ(blockops::replaceSelectedBlocks(library), 0);
  EXPECT_TRUE(saw("0 个图块成功替换。\n")) << output;
  EXPECT_EQ(references().size(), 1u) << "only the door";
  EXPECT_TRUE(blockNamed("PUMP").isNull()) << "the definition this command made is gone too";
}

TEST_F(Replacement, CancelledSelectionKeepsADefinitionThatWasThereBefore) {
  // Overwriting redefines the drawing's own PUMP; though no reference uses it now, it was
  // the user's before the command and stays.
  writeSettings("", 2);
  // The drawing already has its own PUMP, so this definition is the one that must survive, same id
  // and not erased.
  AcDbObjectId pump = defineDoor(db(), "PUMP");
  AcDbObjectId door = defineDoor(db());
  insertReference(db(), door, {100, 0, 0});
  input.esc();
  EXPECT_EQ(blockops::replaceSelectedBlocks(library), 0);
  EXPECT_EQ(blockNamed("PUMP"), pump);
  EXPECT_FALSE(pump.isErased());
  const std::vector<Ref> refs = references();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].block, door);
}

TEST_F(Replacement, UnreadableLibraryFileReplacesNothingAndStillCounts) {
  AcDbObjectId door = defineDoor(db());
  insertReference(db(), door, {100, 0, 0});
  // The file begins like a drawing header but holds no drawing, so the library cannot be read.
  const std::string broken = dir.write("BROKEN.dwg", "AC1014 not a drawing").string();
  EXPECT_EQ(blockops::replaceSelectedBlocks(broken), 0);
  // No input is queued, so this shows the command gave up before prompting for anything.
  EXPECT_EQ(input.unanswered, 0) << "nothing is asked";
  EXPECT_TRUE(saw("0 个图块成功替换。\n")) << output;
  EXPECT_EQ(referencesOf(door).size(), 1u);
}

// Both replacements, the template and the PUMP definition must all fall under one undo group.
TEST_F(Replacement, OneUndoTakesBackTheWholeReplacement) {
  AcDbObjectId door = defineDoor(db());
  insertReference(db(), door, {100, 0, 0});
  insertReference(db(), door, {200, 0, 0});
  input.text("ALL").enter();
  ASSERT_EQ(blockops::replaceSelectedBlocks(library), 2);
  undoOnce();
  const std::vector<Ref> refs = references();
  ASSERT_EQ(refs.size(), 2u) << "the doors are back, no template shows again";
  for (const Ref& r : refs) {
    EXPECT_EQ(r.block, door);
    EXPECT_TRUE(r.visible);
  }
  EXPECT_TRUE(blockNamed("PUMP").isNull());
}

// ---- redefining by name ----

// Counts the drawing files read, reading them as the host does.
class CountingFormat : public cadhost::DrawingFileFormat {
 public:
  // Counts every read, then reads through the host's own format, so drawings load exactly as they
  // would without counting.
  Acad::ErrorStatus read(const std::string& path, AcDbDatabase& db) override {
    ++reads;
    return cadhost::hostFileFormat().read(path, db);
  }
  // Writes go straight to the host format and are not counted.
  Acad::ErrorStatus write(AcDbDatabase& db, const std::string& path, AcDb::AcDbDwgVersion version) override {
    return cadhost::hostFileFormat().write(db, path, version);
  }
  int reads = 0;
};

// The Enter after "?" takes the default `*`. The Escape answers the prompt that appears again
// after the listing, which is why the prompt occurs twice.
TEST_F(Replacement, QuestionMarkThenEnterListsEveryBlockButTheSpaces) {
  defineDoor(db());
  defineDoor(db(), "window");
  anonymousBlock("*U");
  input.text("?").enter().esc();
  blockops::replaceBlocksByName(library);
  EXPECT_TRUE(saw("\n输入需要列出的块名<*>: ")) << output;
  EXPECT_TRUE(saw("*U1\nDOOR\nwindow\n共 3 个图块。\n")) << output;
  EXPECT_EQ(occurrences("\n输入需要替换的图块名，或者[?]: "), 2) << "asked again after the listing";
}

TEST_F(Replacement, BackslashStarUListsTheAnonymousUBlocks) {
  defineDoor(db());
  anonymousBlock("*U");
  anonymousBlock("*D");
  anonymousBlock("*U");
  input.text("?").text("\\*U*").esc();
  blockops::replaceBlocksByName(library);
  EXPECT_TRUE(saw("*U1\n*U3\n共 2 个图块。\n")) << output;
  EXPECT_FALSE(saw("*D2\n")) << output;
}

// The empty answer is refused as an invalid name. GATE and the model space name are each reported
// as not found. That makes four prompts: the first, one after each of the three refusals, and the
// last one answered by Escape.
TEST_F(Replacement, EmptyAndUnknownNamesAreRefusedAndAskedAgain) {
  defineDoor(db());
  input.enter().text("GATE").text("*MODEL_SPACE").esc();
  blockops::replaceBlocksByName(library);
  EXPECT_TRUE(saw("无效的图块名。")) << output;
  EXPECT_EQ(occurrences("没有找到图块。\n"), 2) << output;
  EXPECT_EQ(occurrences("\n输入需要替换的图块名，或者[?]: "), 4);
  EXPECT_FALSE(saw("替换成功"));
}

// "door" and "DOOR" name the same block, so DOOR is redefined twice and WINDOW once. The library
// file is still read only once for the whole command, and the existing references keep their ids.
TEST_F(Replacement, NameEnteredTwiceIsRedefinedTwiceWithOneFileRead) {
  AcDbObjectId door = defineDoor(db());
  AcDbObjectId window = defineDoor(db(), "WINDOW");
  AcDbObjectId ref = insertReference(db(), door, {100, 0, 0});
  AcDbObjectId windowRef = insertReference(db(), window, {200, 0, 0});
  CountingFormat counting;
  cadhost::setDrawingFileFormat(&counting);
  input.text("door").text("DOOR").text("window").esc();
  blockops::replaceBlocksByName(library);

  EXPECT_EQ(counting.reads, 1);
  EXPECT_EQ(occurrences("替换成功"), 3) << output;
  EXPECT_EQ(occurrences("Regenerating drawing."), 3) << "the drawing is regenerated after each";
  EXPECT_EQ(blockNamed("DOOR"), door) << "redefined in place";
  EXPECT_EQ(circleRadii(door), std::vector<double>{7});
  EXPECT_EQ(circleRadii(window), std::vector<double>{7});
  EXPECT_EQ(referencesOf(door).size(), 1u);
  EXPECT_EQ(referencesOf(window).size(), 1u);
  EXPECT_EQ(references()[0].id, ref);
  EXPECT_EQ(references()[1].id, windowRef);
}

// With the nested library, HINGE is refused on its own. After a DOOR redefinition, the new DOOR
// holds a HINGE, so HINGE is refused there too. The refusal ends the command, which leaves the
// queued Escape unused.
TEST_F(Replacement, RedefinitionThatWouldNestABlockInItselfIsRefused) {
  saveLibraryDrawing(library, true);
  AcDbObjectId hinge = defineDoor(db(), "HINGE");
  AcDbObjectId door = defineDoor(db());
  struct Case {
    std::vector<std::string> answers;
    int replaced;
  } cases[] = {
      {{"HINGE"}, 0},          // the library drawing holds a HINGE of its own
      {{"DOOR", "HINGE"}, 1},  // the new DOOR holds a HINGE
  };
  for (const Case& c : cases) {
    // Clears the output so that the counts of "替换成功" belong to this case only.
    output.clear();
    for (const std::string& a : c.answers) input.text(a);
    input.esc();
    blockops::replaceBlocksByName(library);
    EXPECT_TRUE(saw("打开图块失败: HINGE.")) << output;
    EXPECT_EQ(occurrences("替换成功"), c.replaced) << output;
    // The radius 2 shows HINGE kept the door's content after each refusal.
    EXPECT_EQ(circleRadii(hinge), std::vector<double>{2}) << "HINGE is left as it was";
    EXPECT_EQ(input.events.size(), 1u) << "the command ended at the refusal, the Escape is left";
    input.events.clear();
  }
  // Only the second case redefines DOOR, and that redefinition is not undone by the refusal that
  // follows it.
  EXPECT_EQ(circleRadii(door), (std::vector<double>{7})) << "the redefinition before the refusal stays";
}

// Both redefinitions are taken back by a single `.UNDO 1`, so both blocks return to radius 2
// circles.
TEST_F(Replacement, OneUndoTakesBackEveryRedefinitionOfTheCommand) {
  AcDbObjectId door = defineDoor(db());
  AcDbObjectId window = defineDoor(db(), "WINDOW");
  input.text("DOOR").text("WINDOW").esc();
  blockops::replaceBlocksByName(library);
  ASSERT_EQ(circleRadii(window), std::vector<double>{7});
  undoOnce();
  EXPECT_EQ(circleRadii(door), std::vector<double>{2});
  EXPECT_EQ(circleRadii(window), std::vector<double>{2});
}

}  // namespace
