// Page 1 on real drawings: the texts, layer names and block names a search finds in a
// drawing of the corpus are those the host's reader gives for it. Skips without the corpus.
#include <gtest/gtest.h>

#include <set>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "search/content_reader.h"
#include "search/page_tests.h"
#include "search/search_engine.h"
#include "search_fixture.h"

namespace {

using namespace search;
namespace fs = std::filesystem;

// DV_CORPUS_DIR comes from the build; the tests skip when no folder is there.
const fs::path kCorpus = fs::path(DV_CORPUS_DIR);

// Names by kind as the host's reader gives them, held in sets so order and duplicates do not
// matter.
struct Expected {
  std::set<std::string> texts, layers, blocks;
};

// What the host's reader holds: single-line and multiline texts of model space, layer and
// block names.
Expected readByHost(const fs::path& file) {
  Expected e;
  AcDbDatabase db(false, true);
  // A drawing the host cannot read leaves all three sets empty.
  if (!acedReadDrawingAnyThread(file.c_str(), db)) return e;
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) == Acad::eOk) {
    for (auto it = space->newIterator(); !it->done(); it->step()) {
      AcDbEntity* ent = nullptr;
      if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
      // Attribute definitions are text objects too, so they are left out and only plain
      // single-line texts count.
      if (auto* t = AcDbText::cast(ent); t && !AcDbAttributeDefinition::cast(ent)) e.texts.insert(t->textString());
      if (auto* m = AcDbMText::cast(ent)) e.texts.insert(m->contents());
      // Each entity opened is closed before the iterator steps on.
      ent->close();
    }
    space->close();
  }
  // Collects the record names of one symbol table, used for both layers and blocks.
  auto names = [](AcDbObjectId tableId, std::set<std::string>& out) {
    AcDbSymbolTable* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
    for (auto it = table->newIterator(); !it->done(); it->step()) {
      AcDbSymbolTableRecord* r = nullptr;
      if (it->getRecord(r, AcDb::kForRead) != Acad::eOk) continue;
      out.insert(r->name());
      r->close();
    }
    table->close();
  };
  names(db.layerTableId(), e.layers);
  names(db.blockTableId(), e.blocks);
  return e;
}

TEST(CorpusObjects, TextsLayersAndBlocksFoundAreThoseTheHostReads) {
  const fs::path files[] = {"dxf/fv13.dxf", "dxf/ve16.dxf", "dxf/Relay-2p2w.dxf", "dwg/2000__Text.dwg",
                            "dwg/example_2000.dwg", "dwg/example_r14.dwg"};
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  const WordMatcher whole(true, true);
  std::size_t checked = 0;
  for (const fs::path& name : files) {
    const fs::path file = kCorpus / name;
    const Expected host = readByHost(file);
    const DrawingContent content = readDrawingContent(file);
    // Drawings the content reader cannot read here are skipped rather than failed.
    if (!content.readable) continue;  // a drawing the helper cannot read here
    struct Kind {
      const std::set<std::string>& names;
      std::uint32_t mask;
    } kinds[] = {{host.texts, kObjText | kObjMText}, {host.layers, kObjLayers}, {host.blocks, kObjBlockRecords}};
    for (const Kind& k : kinds) {
      for (const std::string& n : k.names) {
        // Empty names and names with a comma or semicolon are left out of the word check.
        if (n.empty() || n.find_first_of(",;") != std::string::npos) continue;
        // Each host name, searched as a whole word, must be found in the content.
        EXPECT_TRUE(objectsMatch(content, {n}, k.mask, false, whole)) << name << ": " << n;
        ++checked;
      }
      // And nothing else of that kind: every text the page gives is one the host holds.
      for (const auto& item : content.items) {
        // sourceSelected keeps only the items of the kind being checked.
        if (sourceSelected(item.source, k.mask, false)) {
          EXPECT_TRUE(k.names.count(item.text)) << name << ": " << item.text;
        }
      }
    }
  }
  // Guards against passing with nothing compared, when most drawings were skipped or held no
  // names.
  EXPECT_GT(checked, 10u);
}

TEST(CorpusObjects, ASearchOverTheCorpusFindsTheDrawingsOfALayerName) {
  if (!fs::is_directory(kCorpus / "dxf")) GTEST_SKIP() << "no corpus at " << kCorpus;
  std::set<std::string> expected;
  for (const auto& e : fs::directory_iterator(kCorpus / "dxf"))
    if (readByHost(e.path()).layers.count("0")) expected.insert(e.path().filename().string());
  SearchCriteria c;
  c.locations = {kCorpus / "dxf"};
  c.namePattern = "*.dxf";
  c.page = Page::Objects;
  c.objectMask = kObjLayers;
  // Whole words, so layer "0" does not match names that merely contain a zero.
  c.wholeWords = true;
  c.words = {"0"};
  searchtest::RecordingListener l;
  os::ManualResetEvent stop;
  SearchEngine(c, l).run(stop);
  const std::vector<std::string> names = l.names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  // An empty expected set would make the equality above prove nothing.
  EXPECT_FALSE(expected.empty());
}

}  // namespace
