// The blocks of a drawing file: which names the block bar lists and in what order, and a
// block written out into a drawing of its own (file name, the ".bak" rule, what it holds).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>

#include "blockops/list_blocks_of_drawing.h"
#include "blockops/write_block_to_file.h"
#include "cad/acdb.h"
#include "cad/drawing_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace blockops;
using dvtest::TempDir;

// A drawing file defining the fixture's door (a line, a circle, an attribute definition)
// under each of `names`.
std::string drawingWithBlocks(const TempDir& dir, const std::vector<const char*>& names) {
  AcDbDatabase db(true, true);
  // Each name gets its own copy of the door. A null id fails the test and reports that name, but
  // the drawing is still saved.
  for (const char* name : names) EXPECT_FALSE(cadtest::defineDoor(&db, name).isNull()) << name;
  // The file name is fixed, so a second call in the same directory overwrites the first drawing.
  const fs::path path = dir.path() / "blocks.dwg";
  EXPECT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  return path.string();
}

// Counts the entities in a file's model space. It returns -1 when the file cannot be read or model
// space cannot be opened, and no real count can equal that.
int modelSpaceCount(const fs::path& file) {
  AcDbDatabase db(false);
  if (db.readDwgFile(file.c_str()) != Acad::eOk) return -1;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return -1;
  const int n = static_cast<int>(ms->entityIds().size());
  // The record stays open until it is closed, so it is closed once the count is taken.
  ms->close();
  return n;
}

// The expected order ignores case, so "Alpha" comes before "alpha2" and "beta" before "Gamma".
// "*U2" sorts first because '*' sorts before letters, and it appears only when the second argument
// is true. The name written in escaped bytes sorts after every ASCII name.
TEST(ListBlocksOfDrawing, SortsWithoutCaseAndListsAnonymousBlocksOnlyWhenAsked) {
  TempDir dir;
  const std::string path = drawingWithBlocks(dir, {"beta", "Alpha", "*U2", "\xE9\x97\xA8", "alpha2", "Gamma"});
  const BlockListing plain = ListBlocksOfDrawing(path, false);
  // A non-null database shows the listing read the file, unlike the failure cases below.
  ASSERT_NE(plain.database, nullptr);
  EXPECT_EQ(plain.path, path);
  EXPECT_EQ(plain.names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "Gamma", "\xE9\x97\xA8"}));
  const BlockListing withAnonymous = ListBlocksOfDrawing(path, true);
  EXPECT_EQ(withAnonymous.names, (std::vector<std::string>{"*U2", "Alpha", "alpha2", "beta", "Gamma", "\xE9\x97\xA8"}));
}

// An empty path and a file whose contents are not a drawing both give an empty list. The
// unreadable file also leaves the database null.
TEST(ListBlocksOfDrawing, NoPathOrAnUnreadableFileListsNothing) {
  TempDir dir;
  EXPECT_TRUE(ListBlocksOfDrawing("", true).names.empty());
  const BlockListing broken = ListBlocksOfDrawing(dir.write("broken.dwg", "AC1014 not a drawing").string(), true);
  EXPECT_EQ(broken.database, nullptr);
  EXPECT_TRUE(broken.names.empty());
}

TEST(ListBlocksOfDrawing, ModelAndPaperSpaceAreNeverListed) {
  struct Case {
    const char* name;
    bool anonymous;
    bool listed;
  };
  // The model and paper space names are refused in any letter case, even when flagged as not
  // anonymous and with the third argument true. "DOOR" is listed, and so is "*U2" while that
  // argument is true.
  const Case cases[] = {{"*MODEL_SPACE", false, false}, {"*model_space", false, false}, {"*Paper_Space", false, false},
                        {"*U2", true, true},            {"DOOR", false, true}};
  for (const Case& c : cases) EXPECT_EQ(isBarListed(c.name, c.anonymous, true), c.listed) << c.name;
  // With the third argument false, an anonymous block is not listed.
  EXPECT_FALSE(isBarListed("*U2", true, false));
}

TEST(WriteBlockToFile, AnonymousBlockIsWrittenWithATildeAndHoldsTheBlocksEntities) {
  TempDir dir;
  const std::string path = drawingWithBlocks(dir, {"*U2", "DOOR"});
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  const auto file = WriteBlockToFile(path, "*U2", out);
  ASSERT_TRUE(file);
  // The '*' of the anonymous name becomes '~' in the file name.
  EXPECT_EQ(*file, out / "~U2.dwg");
  // Three entities: the door's line, circle and attribute definition.
  EXPECT_EQ(modelSpaceCount(*file), 3);
  // Only the entities travel: no block of the source, nor the one that carried them.
  EXPECT_TRUE(ListBlocksOfDrawing(file->string(), true).names.empty());
}

TEST(WriteBlockToFile, AnExistingFileIsMovedAsideToBak) {
  TempDir dir;
  const std::string path = drawingWithBlocks(dir, {"DOOR"});
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  dir.write("out/DOOR.dwg", "older drawing");
  dir.write("out/DOOR.bak", "oldest drawing");
  const auto file = WriteBlockToFile(path, "DOOR", out);
  ASSERT_TRUE(file);
  EXPECT_EQ(modelSpaceCount(*file), 3);
  // The old DOOR.dwg replaced the older DOOR.bak. Its size, the 13 bytes of "older drawing", shows
  // which file now sits there.
  EXPECT_EQ(fs::file_size(out / "DOOR.bak"), std::string("older drawing").size());
}

TEST(WriteBlockToFile, MissingBlockOrUnreadableDrawingWritesNothing) {
  TempDir dir;
  const std::string path = drawingWithBlocks(dir, {"DOOR"});
  // An unknown block and a missing source both give an empty result.
  EXPECT_FALSE(WriteBlockToFile(path, "WINDOW", dir.path()));
  EXPECT_FALSE(WriteBlockToFile((dir.path() / "missing.dwg").string(), "DOOR", dir.path()));
  EXPECT_FALSE(fs::exists(dir.path() / "WINDOW.dwg"));
}

TEST(WriteBlockToFile, FileNameStaysInsideTheFolder) {
  struct Case {
    const char* block;
    const char* file;
  };
  // '*', '/' and '\' each become '~'. Dots are kept, so "../up" becomes "..~up.dwg" with no
  // separator left to leave the folder. Bytes outside ASCII pass through unchanged.
  const Case cases[] = {{"*U2", "~U2.dwg"}, {"*D*", "~D~.dwg"}, {"../up", "..~up.dwg"}, {"a\\b", "a~b.dwg"},
                        {"\xE9\x97\xA8", "\xE9\x97\xA8.dwg"}};
  for (const Case& c : cases) EXPECT_EQ(blockFileName(c.block), c.file) << c.block;
}

}  // namespace

int main(int argc, char** argv) {
  // Saving a drawing draws its preview, and texts need a GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application must exist before any test saves a drawing.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
