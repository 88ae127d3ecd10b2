// Drawings of other programs through the helper process: the corpus drawings load with
// their entities and tables; a helper that is missing, crashes, hangs or prints garbage
// makes the file unreadable, quickly, never a crash or a hang.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "cad/acdb.h"
#include "cad/db/foreign_entity.h"
#include "cad/db/object_slot.h"
#include "cad/files/drawing_files.h"
#include "cad/files/dwg_helper.h"
#include "cad/files/dwg_helper_pool.h"
#include "cad/view/drawing_strokes.h"
#include "support/temp_dir.h"

namespace {

using cadhost::DwgHelperCommand;
using cadhost::DwgHelperResult;

bool helperInstalled() {
  DwgHelperCommand c = cadhost::defaultDwgHelper();
  return !c.script.empty() && std::system((c.node + " --version > /dev/null 2>&1").c_str()) == 0;
}

std::map<std::string, int> modelSpaceKinds(AcDbDatabase& db) {
  std::map<std::string, int> n;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return n;
  for (AcDbObjectId id : ms->entityIds()) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    ++n[e->dxfName()];
    e->close();
  }
  ms->close();
  return n;
}

std::filesystem::path corpus() { return std::filesystem::path(DV_CORPUS_DIR); }

// The library's own listing of a drawing's model space (`read_dwg.mjs --list`), kinds named
// as the host names them: 2D polylines are the host's lightweight polylines, 3D ones its
// (old-style) polylines.
std::map<std::string, int> libraryListing(const std::filesystem::path& file) {
  const DwgHelperCommand c = cadhost::defaultDwgHelper();
  const std::string cmd = "'" + c.node + "' '" + c.script + "' --list '" + file.string() + "' 2>/dev/null";
  std::map<std::string, int> kinds;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return kinds;
  char kind[128];
  int n = 0;
  while (std::fscanf(p, "%127s %d", kind, &n) == 2) {
    std::string k = kind;
    if (k == "POLYLINE2D") k = "LWPOLYLINE";
    if (k == "POLYLINE3D") k = "POLYLINE";
    kinds[k] += n;
  }
  pclose(p);
  return kinds;
}

std::vector<std::filesystem::path> corpusDrawings() {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"dwg", "dwg-newer"}) {
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(corpus() / dir, ec))
      if (f.path().extension() == ".dwg") files.push_back(f.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every entity the library lists is one the host reads, of the same kind: those it has a
// class for, and the others (splines, tables, multilines, 3D solids ...) kept by their name.
TEST(DwgHelperTest, EveryCorpusDrawingHasTheKindsTheLibraryLists) {
  if (!std::filesystem::exists(corpus() / "dwg")) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  const auto files = corpusDrawings();
  ASSERT_GE(files.size(), 9u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto listed = libraryListing(file);
    ASSERT_FALSE(listed.empty());
    AcDbDatabase db(false);
    auto& files = cadhost::drawingFiles();
    ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << files.lastError();
    EXPECT_TRUE(files.lastReadByHelper());
    EXPECT_EQ(modelSpaceKinds(db), listed);
  }
}

std::vector<std::string> textsOf(AcDbDatabase& db) {
  std::vector<std::string> texts;
  for (AcDbObjectId id : db.allIds()) {
    if (auto* d = cadhost::peek<AcDbAttributeDefinition>(id)) {
      texts.push_back(d->tag() + "|" + d->prompt() + "|" + d->textString());
    } else if (auto* t = cadhost::peek<AcDbText>(id)) {
      texts.push_back(t->textString());
    } else if (auto* m = cadhost::peek<AcDbMText>(id)) {
      texts.push_back(m->contents());
    }
  }
  return texts;
}

// Attribute definitions keep their default values (once printed as "[object Object]"), and
// texts of drawings before 2007 come out in the drawing's code page ("°" of code page 1252
// in an angular dimension).
TEST(DwgHelperTest, TextsAreTheDrawingsTextsInItsCodePage) {
  if (!std::filesystem::exists(corpus() / "dwg")) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  struct Case {
    const char* file;
    std::vector<std::string> texts;  // some of the drawing's texts
  };
  const Case cases[] = {
      {"dwg/example_r14.dwg", {"ATRIBUTO|atrib|at", "ETIKEDO|invitilo|valoro", "teksto simpla", "108\xC2\xB0"}},
      {"dwg/example_2000.dwg", {"ATRIBUTO|atrib|at", "108\xC2\xB0"}},
      {"dwg/r11__entities-2d.dwg", {"ATTR1|PROMPT|3", "FOO"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    AcDbDatabase db(false);
    ASSERT_EQ(db.readDwgFile((corpus() / c.file).c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
    const auto texts = textsOf(db);
    for (const auto& t : texts) EXPECT_EQ(t.find("[object"), std::string::npos) << t;
    for (const auto& want : c.texts) EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  }
}

// Kinds the host has no class for are kept with the shape they are drawn by: a spline by
// points along it, a table and an angular dimension by their blocks, a 3D solid by nothing.
TEST(DwgHelperTest, KindsTheHostHasNotAreKeptWithTheirShapes) {
  const std::filesystem::path file = corpus() / "dwg" / "example_r14.dwg";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
  std::map<std::string, int> strokes, pictured, closed;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  for (AcDbObjectId id : ms->entityIds()) {
    auto* f = cadhost::peek<AcDbForeignEntity>(id);
    if (!f) continue;
    strokes[f->kind()] += static_cast<int>(f->strokes().size());
    for (const auto& st : f->strokes()) closed[f->kind()] += st.closed ? 1 : 0;
    pictured[f->kind()] += f->pictureBlock().isNull() ? 0 : 1;
  }
  ms->close();
  EXPECT_EQ(strokes["SPLINE"], 2);
  EXPECT_EQ(strokes["XLINE"], 1);
  EXPECT_EQ(strokes["MLINE"], 2);  // its two lines, closed as the multiline is
  EXPECT_EQ(closed["MLINE"], 2);
  EXPECT_EQ(strokes["WIPEOUT"], 2);
  EXPECT_EQ(pictured["ACAD_TABLE"], 1);
  EXPECT_EQ(pictured["DIMENSION"], 4);  // angular and ordinate ones
  EXPECT_EQ(strokes["3DSOLID"] + pictured["3DSOLID"], 0);
  // Splines lie where the drawing has them (their points, not an endless line).
  for (AcDbObjectId id : db.allIds())
    if (auto* f = cadhost::peek<AcDbForeignEntity>(id); f && f->kind() == "SPLINE") {
      AcDbExtents e;
      ASSERT_EQ(f->getGeomExtents(e), Acad::eOk);
      EXPECT_GT(e.minPoint().x, -3000);
      EXPECT_LT(e.maxPoint().x, 0);
    }
}

// Polylines the drawing closes are closed (their last side drawn); construction lines are
// drawn as far as the drawing reaches, but a view fitted to the drawing leaves them out.
TEST(DwgHelperTest, ClosedPolylinesCloseAndConstructionLinesDoNotWidenTheDrawing) {
  const std::filesystem::path file = corpus() / "dwg" / "example_r14.dwg";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
  int open = 0, closed = 0;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  for (AcDbObjectId id : ms->entityIds())
    if (auto* p = cadhost::peek<AcDbPolyline>(id)) ++(p->isClosed() ? closed : open);
  ms->close();
  EXPECT_EQ(open, 1);
  EXPECT_EQ(closed, 10);  // and the closed 3D polyline, which stays one
  int closed3d = 0;
  for (AcDbObjectId id : db.allIds())
    if (auto* p = cadhost::peek<AcDb3dPolyline>(id); p && p->isClosed()) ++closed3d;
  EXPECT_EQ(closed3d, 1);
  // The drawing's own extents run from -2.68e6 to 0.86e6 in x; its construction line would
  // reach to 2e6.
  const AcDbExtents ext = cadhost::strokeExtents(cadhost::drawingStrokes(db));
  ASSERT_TRUE(ext.isValid());
  EXPECT_GT(ext.minPoint().x, -2.7e6);
  EXPECT_LT(ext.maxPoint().x, 0.87e6);
}

// DXF text (as the helper prints it, or a drawing written from one) keeps the marked kinds too;
// an unmarked kind the host has not is still left out, as any DXF reader does.
TEST(DwgHelperTest, DxfTextKeepsTheMarkedKindsTheHostHasNot) {
  dvtest::TempDir dir;
  const std::string dxf =
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nSPLINE\n  8\nPARTS\n 62\n3\n1001\nCADHOST_SHAPE\n 90\n3\n 70\n0\n"
      " 10\n0\n 20\n0\n 30\n0\n 10\n1\n 20\n1\n 30\n0\n 10\n2\n 20\n0\n 30\n0\n"
      "  0\nSPLINE\n  8\n0\n"
      "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  const auto file = dir.write("part.dxf", dxf);
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
  EXPECT_EQ(modelSpaceKinds(db), (std::map<std::string, int>{{"LINE", 1}, {"SPLINE", 1}}));
  for (AcDbObjectId id : db.allIds())
    if (auto* f = cadhost::peek<AcDbForeignEntity>(id)) {
      ASSERT_EQ(f->strokes().size(), 1u);
      EXPECT_EQ(f->strokes()[0].points.size(), 3u);
      EXPECT_EQ(f->layer(), "PARTS");
      EXPECT_EQ(f->colorIndex(), 3);
    }
}

// Saving a drawing keeps the kinds the host has not: they are written with their shapes and
// read back as they were, never taken for an entity of the host's own (a dimension of a kind
// the host draws only by its block stays that).
TEST(DwgHelperTest, KeptShapesSurviveASaveAndAreReadBackAsThey) {
  dvtest::TempDir dir;
  const std::string dxf =
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nSPLINE\n  8\nPARTS\n 62\n3\n 90\n3\n 70\n1\n"
      " 10\n0\n 20\n0\n 30\n0\n 10\n1\n 20\n1\n 30\n0\n 10\n2\n 20\n0\n 30\n0\n1001\nCADHOST_SHAPE\n"
      "  0\nDIMENSION\n  8\n0\n 70\n0\n 90\n2\n 70\n0\n 10\n0\n 20\n5\n 30\n0\n 10\n4\n 20\n5\n 30\n0\n"
      "1001\nCADHOST_SHAPE\n"
      "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(dir.write("part.dxf", dxf).c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
  const auto kinds = modelSpaceKinds(db);
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"DIMENSION", 1}, {"LINE", 1}, {"SPLINE", 1}}));
  const auto saved = dir.path() / "saved.dwg";
  ASSERT_EQ(db.saveAs(saved.c_str()), Acad::eOk);
  AcDbDatabase again(false);
  ASSERT_EQ(again.readDwgFile(saved.c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
  EXPECT_EQ(modelSpaceKinds(again), kinds);
  int shapes = 0;
  for (AcDbObjectId id : again.allIds())
    if (auto* f = cadhost::peek<AcDbForeignEntity>(id); f && f->kind() == "SPLINE") {
      ++shapes;
      ASSERT_EQ(f->strokes().size(), 1u);
      EXPECT_TRUE(f->strokes()[0].closed);
      EXPECT_EQ(f->strokes()[0].points.size(), 3u);
      EXPECT_EQ(f->layer(), "PARTS");
      EXPECT_EQ(f->colorIndex(), 3);
    }
  EXPECT_EQ(shapes, 1);
}

TEST(DwgHelperTest, BigCorpusDrawingsKeepTheirBlocksAndAttributes) {
  const std::filesystem::path file = corpus() / "dwg" / "example_r14.dwg";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
  auto kinds = modelSpaceKinds(db);
  EXPECT_EQ(kinds["LINE"], 8);
  EXPECT_EQ(kinds["INSERT"], 10);
  EXPECT_EQ(kinds["ATTDEF"], 2);
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(blocks->has("BLOKO"));
  blocks->close();
  int attribs = 0;
  for (AcDbObjectId id : db.allIds()) {
    AcDbAttribute* a = nullptr;
    if (acdbOpenObject(a, id, AcDb::kForRead) != Acad::eOk) continue;
    attribs += a->tag() == "ETIKEDO";
    a->close();
  }
  EXPECT_GE(attribs, 1);
}

// The warm helpers read every corpus drawing as a helper per file does, whatever was read
// before: a fresh decoder for each file.
TEST(DwgHelperTest, WarmHelpersReadAsAHelperPerFileDoes) {
  if (!std::filesystem::exists(corpus() / "dwg")) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  DwgHelperCommand c = cadhost::defaultDwgHelper();
  cadhost::DwgHelperPool pool(c, 1);
  auto files = corpusDrawings();
  // Twice through, the second time in reverse order.
  std::vector<std::filesystem::path> order = files;
  order.insert(order.end(), files.rbegin(), files.rend());
  std::map<std::string, std::string> once;
  for (const auto& f : files) once[f.string()] = cadhost::runDwgHelperOnce(c, f.string()).output;
  for (const auto& f : order) {
    SCOPED_TRACE(f.filename().string());
    DwgHelperResult r = pool.read(f.string());
    ASSERT_EQ(r.status, DwgHelperResult::Ok) << r.error;
    EXPECT_EQ(r.output, once[f.string()]);
  }
  EXPECT_EQ(pool.starts(), 1u);
}

// Fake helpers: shell scripts in place of the node program.
class BadHelperTest : public ::testing::Test {
 protected:
  DwgHelperCommand helper(const std::string& body, int timeoutMs = 3000) {
    DwgHelperCommand c;
    c.node = "/bin/sh";
    c.script = dir_.write("helper.sh", body).string();
    c.timeout = std::chrono::milliseconds(timeoutMs);
    return c;
  }
  std::string drawing() { return dir_.write("other.dwg", "AC1015" + std::string(200, '\x01')).string(); }
  dvtest::TempDir dir_;
};

TEST_F(BadHelperTest, EveryFailureIsReportedQuickly) {
  struct Case {
    const char* what;
    std::string script;
    DwgHelperResult::Status status;
  };
  const Case cases[] = {
      {"crash", "kill -SEGV $$\n", DwgHelperResult::Failed},
      {"failure with a message", "echo 'bad drawing' >&2; exit 2\n", DwgHelperResult::Failed},
      {"hang", "sleep 30\n", DwgHelperResult::TimedOut},
      {"hang after closing its output", "exec >&- 2>&-; sleep 30\n", DwgHelperResult::TimedOut},
      {"a child that keeps the output open", "sleep 30 &\nexit 0\n", DwgHelperResult::TimedOut},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    DwgHelperResult r = cadhost::runDwgHelper(helper(c.script, 700), drawing());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error;
    EXPECT_LT(took, std::chrono::seconds(5)) << c.what;
    EXPECT_TRUE(r.output.empty()) << c.what;
  }
}

TEST_F(BadHelperTest, GarbageOrNothingIsAnUnreadableDrawing) {
  auto& format = cadhost::drawingFiles();
  const std::string scripts[] = {
      "head -c 20000 /dev/urandom\n",
      "printf 'not\\na\\ndrawing\\n'\n",
      "exit 0\n",
      "printf '  0\\nSECTION\\n  2\\nENTITIES\\n  0\\nLINE\\n'\n",  // cut short
  };
  for (const auto& s : scripts) {
    format.setHelper(helper(s));
    AcDbDatabase db(false);
    EXPECT_EQ(db.readDwgFile(drawing().c_str()), Acad::eBadDwgHeader) << s;
    EXPECT_FALSE(format.lastError().empty());
  }
  DwgHelperCommand missing;
  missing.node = "/nonexistent/node";
  missing.script = dir_.write("helper.mjs", "").string();
  format.setHelper(missing);
  AcDbDatabase db(false);
  EXPECT_EQ(db.readDwgFile(drawing().c_str()), Acad::eBadDwgHeader);
  format.setHelper(cadhost::defaultDwgHelper());
}

// Warm fake helpers: shell loops that answer "STATUS LENGTH" and the bytes for each request
// line; `misbehave` runs for the first request only (a mark file remembers it).
class WarmHelperTest : public ::testing::Test {
 protected:
  DwgHelperCommand helper(const std::string& misbehave, int timeoutMs = 3000) {
    DwgHelperCommand c;
    c.node = "/bin/sh";
    const std::string mark = (dir_.path() / "misbehaved").string();
    c.script = dir_.write("serve.sh",
                          "while IFS= read -r line; do\n"
                          "  if [ ! -e '" + mark + "' ]; then touch '" + mark + "'; " + misbehave + "\n  fi\n"
                          "  printf '0 5\\nhello'\n"
                          "done\n")
                   .string();
    c.timeout = std::chrono::milliseconds(timeoutMs);
    return c;
  }
  dvtest::TempDir dir_;
};

TEST_F(WarmHelperTest, OneHelperReadsFileAfterFile) {
  cadhost::DwgHelperPool pool(helper(":"), 1);
  for (int i = 0; i < 4; ++i) {
    DwgHelperResult r = pool.read("/some/drawing " + std::to_string(i) + ".dwg");
    ASSERT_EQ(r.status, DwgHelperResult::Ok) << r.error;
    EXPECT_EQ(r.output, "hello");
  }
  EXPECT_EQ(pool.starts(), 1u);
}

TEST_F(WarmHelperTest, AHelperThatFailsIsRestartedForTheNextFile) {
  struct Case {
    const char* what;
    std::string misbehave;
    DwgHelperResult::Status status;
    std::size_t starts;  // helpers started for the two files
  };
  const Case cases[] = {
      {"crash", "kill -SEGV $$", DwgHelperResult::Failed, 2},
      {"hang", "sleep 30", DwgHelperResult::TimedOut, 2},
      {"garbage", "printf 'nonsense\\n'; continue", DwgHelperResult::Failed, 2},
      {"an answer cut short", "printf '0 100\\nabc'; exit 0", DwgHelperResult::Failed, 2},
      {"an answer too long", "printf '0 99999999999\\n'; continue", DwgHelperResult::Failed, 2},
      {"an unreadable drawing", "printf '2 11\\nnot a file\\n'; continue", DwgHelperResult::Failed, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.path() / "misbehaved");
    cadhost::DwgHelperPool pool(helper(c.misbehave, 700), 1);
    const auto start = std::chrono::steady_clock::now();
    DwgHelperResult bad = pool.read("a.dwg");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(bad.status, c.status) << bad.error;
    EXPECT_FALSE(bad.error.empty());
    EXPECT_TRUE(bad.output.empty());
    DwgHelperResult good = pool.read("b.dwg");
    EXPECT_EQ(good.status, DwgHelperResult::Ok) << good.error;
    EXPECT_EQ(good.output, "hello");
    EXPECT_EQ(pool.starts(), c.starts);
  }
  std::filesystem::remove(dir_.path() / "misbehaved");
  cadhost::DwgHelperPool pool(helper("printf '2 11\\nnot a file\\n'; continue"), 1);
  EXPECT_EQ(pool.read("a.dwg").error, "not a file");
}

TEST_F(WarmHelperTest, AHelperPastTheMemoryCapIsRestartedAfterItsAnswer) {
  cadhost::DwgHelperPool pool(helper(":"), 1, /*memoryCap=*/1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.read("a.dwg").output, "hello");
  EXPECT_EQ(pool.starts(), 3u);
}

TEST_F(WarmHelperTest, ThreadsShareTheHelpers) {
  cadhost::DwgHelperPool pool(helper(":"), 2);
  std::vector<std::thread> threads;
  std::vector<std::string> outputs(6);
  for (std::size_t i = 0; i < outputs.size(); ++i)
    threads.emplace_back([&, i] { outputs[i] = pool.read("x.dwg").output; });
  for (auto& t : threads) t.join();
  for (const auto& o : outputs) EXPECT_EQ(o, "hello");
  EXPECT_LE(pool.starts(), 2u);
}

}  // namespace
