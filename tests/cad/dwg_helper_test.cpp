// Drawings of other programs through the helper process: the corpus drawings load with
// their entities and tables; a helper that is missing, crashes, hangs or prints garbage
// makes the file unreadable, quickly, never a crash or a hang.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "cad/acdb.h"
#include "cad/files/dwg_helper.h"
#include "cad/files/host_file_format.h"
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

struct CorpusDrawing {
  const char* file;
  std::map<std::string, int> entities;  // model space, by kind
  const char* layer;                    // a layer of the drawing
};

// Counts as LibreDWG lists the drawings' model spaces, less the shapes (a kind this host
// has not); 2D and 3D polylines become lightweight polylines. Block references of releases
// before R13 come from the helper without their blocks (R1.4: no block records; R2.10 and
// R11: no block name), so they cannot be references here and are left out.
const CorpusDrawing kCorpus[] = {
    {"r1.4__entities.dwg",
     {{"POINT", 2}, {"LINE", 3}, {"ARC", 1}, {"CIRCLE", 1}, {"TEXT", 1}, {"SOLID", 1}},
     "0"},
    {"r2.10__entities.dwg",
     {{"POINT", 2}, {"LINE", 1}, {"ARC", 1}, {"CIRCLE", 1}, {"TEXT", 1}, {"SOLID", 1}, {"ATTDEF", 1},
      {"LWPOLYLINE", 1}},
     "0"},
    {"r11__entities-2d.dwg",
     {{"POINT", 1}, {"LINE", 2}, {"ARC", 1}, {"CIRCLE", 1}, {"TEXT", 1}, {"SOLID", 1}, {"ATTDEF", 2},
      {"LWPOLYLINE", 1}, {"DIMENSION", 1}},
     "0"},
    {"2000__Text.dwg", {{"MTEXT", 1}}, "0"},
    {"2004__HatchG.dwg", {{"LWPOLYLINE", 2}, {"HATCH", 2}}, "0"},
    {"2007__Line.dwg", {{"LINE", 1}}, "0"},
};

TEST(DwgHelperTest, CorpusDrawingsLoadWithEntitiesAndTables) {
  const std::filesystem::path dir = std::filesystem::path(DV_CORPUS_DIR) / "dwg";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  for (const auto& d : kCorpus) {
    SCOPED_TRACE(d.file);
    AcDbDatabase db(false);
    auto& format = cadhost::hostFileFormat();
    ASSERT_EQ(db.readDwgFile((dir / d.file).c_str()), Acad::eOk) << format.lastError();
    EXPECT_EQ(format.lastSource(), cadhost::DrawingSource::Helper);
    EXPECT_EQ(modelSpaceKinds(db), d.entities);
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(layers->has(d.layer));
    layers->close();
  }
}

TEST(DwgHelperTest, BigCorpusDrawingsKeepTheirBlocksAndAttributes) {
  const std::filesystem::path file = std::filesystem::path(DV_CORPUS_DIR) / "dwg" / "example_r14.dwg";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << cadhost::hostFileFormat().lastError();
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
  auto& format = cadhost::hostFileFormat();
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

}  // namespace
