// DXF text from other programs: the corpus parts load with their entities and tables,
// attribute definitions survive, and broken text is refused without a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "cad/acdb.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/dxf_writer.h"
#include "cad/files/host_file_format.h"
#include "cad/view/drawing_strokes.h"

namespace {

// Reads the file as raw bytes, and binary mode keeps line endings and code-page bytes as they are.
// A file that cannot be opened gives an empty string, which readDxf refuses with "no DXF records",
// as the broken-text cases show.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Entities by kind, in every block of the drawing.
std::map<std::string, int> kinds(AcDbDatabase& db) {
  std::map<std::string, int> n;
  for (AcDbObjectId id : db.allIds()) {
    AcDbEntity* e = nullptr;
    // Ids that do not open as entities, such as table records, are passed over, so only entities
    // are counted. Each one opened is closed again before the next.
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    ++n[e->dxfName()];
    e->close();
  }
  return n;
}

// Gives false both when the layer table cannot be opened and when it has no layer of that name.
bool hasLayer(AcDbDatabase& db, const char* name) {
  AcDbLayerTable* t = nullptr;
  if (db.getLayerTable(t, AcDb::kForRead) != Acad::eOk) return false;
  bool has = t->has(name);
  t->close();
  return has;
}

// One corpus file and what reading it must give. The expected map must name every kind the file
// holds, because the whole map is compared.
struct CorpusPart {
  const char* file;
  std::map<std::string, int> entities;  // counted in the file by kind
  const char* block;                    // a block the part defines
};

TEST(DxfReaderTest, CorpusPartsLoadWithTheirEntitiesAndTables) {
  const std::filesystem::path dir = std::filesystem::path(DV_CORPUS_DIR) / "dxf";
  // Without the corpus folder the test is skipped, not failed.
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  const CorpusPart parts[] = {
      {"Relay-2p2w.dxf", {{"LINE", 18}, {"CIRCLE", 6}, {"ARC", 5}, {"MTEXT", 6}}, nullptr},
      {"fv13.dxf", {{"LINE", 8}, {"CIRCLE", 2}, {"POINT", 3}, {"HATCH", 1}}, nullptr},
      {"ve16.dxf", {{"LINE", 22}, {"ARC", 2}, {"INSERT", 1}}, nullptr},
  };
  for (const auto& part : parts) {
    SCOPED_TRACE(part.file);
    // Each part reads into a fresh database, so counts from one file cannot carry into the next.
    AcDbDatabase db(false);
    cadhost::DxfReadReport r = cadhost::readDxf(slurp(dir / part.file), db);
    // ASSERT returns from the whole test, so a part that fails to read also stops the parts after
    // it.
    ASSERT_TRUE(r.ok) << r.error;
    // The whole map must match, so an extra kind or a count off by one fails. Relay-2p2w.dxf, for
    // example, must give exactly 35 entities (18 + 6 + 5 + 6) of four kinds.
    EXPECT_EQ(kinds(db), part.entities);
    // Each corpus part must load with no record dropped.
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_TRUE(hasLayer(db, "0"));
  }
}

// Each block reference in the drawing must resolve to a block record that holds entities, so an
// INSERT must name the block the file defines rather than an empty record.
TEST(DxfReaderTest, InsertOfInnerBlockFindsItsBlock) {
  const auto file = std::filesystem::path(DV_CORPUS_DIR) / "dxf" / "ve16.dxf";
  if (!std::filesystem::exists(file)) GTEST_SKIP();
  AcDbDatabase db(false);
  ASSERT_TRUE(cadhost::readDxf(slurp(file), db).ok);
  for (AcDbObjectId id : db.allIds()) {
    AcDbBlockReference* ref = nullptr;
    // Ids that are not block references fail to open here and are passed over.
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, ref->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(block->entityIds().empty());
    block->close();
    ref->close();
  }
}

// A part as R14-era programs write it: code page 936, an attribute definition in a block,
// a reference with its attribute, a dimension style and a dimension naming its block.
const char kPartWithAttributes[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n"
    "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nPART\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nDIMSTYLE\n 70\n1\n  0\nDIMSTYLE\n  2\nGB\n 70\n0\n 40\n2.0\n140\n3.5\n  0\nENDTAB\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\nTAG\n 70\n2\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nCIRCLE\n  8\nPART\n 10\n0\n 20\n0\n 30\n0\n 40\n5\n"
    "  0\nATTDEF\n  8\nPART\n 10\n1\n 20\n2\n 30\n0\n 40\n2.5\n  1\nA-1\n  3\n\xB1\xE0\xBA\xC5\n  2\nNO\n 70\n0\n"
    "  0\nENDBLK\n  8\n0\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nINSERT\n  8\nPART\n 66\n1\n  2\nTAG\n 10\n10\n 20\n10\n 30\n0\n 41\n2\n 42\n2\n 43\n2\n"
    "  0\nATTRIB\n  8\nPART\n 10\n12\n 20\n14\n 30\n0\n 40\n5\n  1\nB-7\n  2\nNO\n 70\n0\n"
    "  0\nSEQEND\n  8\nPART\n"
    "  0\nDIMENSION\n  8\nPART\n 10\n5\n 20\n-3\n 30\n0\n 11\n5\n 21\n-2\n 31\n0\n 70\n0\n  1\n\n  3\nGB\n"
    " 13\n0\n 23\n0\n 33\n0\n 14\n10\n 24\n0\n 34\n0\n 50\n0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// The read must keep the block's attribute definition, the reference's own attribute value and the
// dimension's named style. Exactly one object of each kind is expected.
TEST(DxfReaderTest, AttributeDefinitionsAndDimensionStylesSurvive) {
  AcDbDatabase db(false);
  cadhost::DxfReadReport r = cadhost::readDxf(kPartWithAttributes, db);
  ASSERT_TRUE(r.ok) << r.error;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecord* tag = nullptr;
  ASSERT_EQ(blocks->getAt("TAG", tag, AcDb::kForRead), Acad::eOk);
  blocks->close();
  // Block flag 70 = 2 in the text marks TAG as holding attribute definitions, and its ATTDEF must
  // have been kept inside the block.
  EXPECT_TRUE(tag->hasAttributeDefinitions());
  tag->close();
  // The counts prove each branch ran once, since the checks inside a branch pass trivially when no
  // object matches it.
  int defs = 0, attribs = 0, dims = 0;
  for (AcDbObjectId id : db.allIds()) {
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* d = AcDbAttributeDefinition::cast(o)) {
      ++defs;
      EXPECT_EQ(d->tag(), "NO");
      EXPECT_EQ(d->prompt(), "编号");  // decoded from code page 936
      EXPECT_EQ(d->textString(), "A-1");
    } else if (auto* a = AcDbAttribute::cast(o)) {
      ++attribs;
      EXPECT_EQ(a->tag(), "NO");
      // B-7 comes from the ATTRIB after the INSERT and differs from the definition's A-1. So this
      // checks the reference's own value, not the default.
      EXPECT_EQ(a->textString(), "B-7");
    } else if (auto* dim = AcDbRotatedDimension::cast(o)) {
      ++dims;
      // Definition points (0,0) and (10,0) at rotation 0 measure 10 along X.
      EXPECT_NEAR(dim->measurement(), 10, 1e-9);
      AcDbDimStyleTableRecord* style = nullptr;
      ASSERT_EQ(acdbOpenObject(style, dim->dimensionStyle(), AcDb::kForRead), Acad::eOk);
      // The style is found by the name GB given in group 3. Groups 40 and 140 of its table record
      // give dimscale 2.0 and dimtxt 3.5.
      EXPECT_EQ(style->name(), "GB");
      EXPECT_DOUBLE_EQ(style->dimscale(), 2.0);
      EXPECT_DOUBLE_EQ(style->dimtxt(), 3.5);
      style->close();
      EXPECT_FALSE(dim->dimBlockId().isNull());  // drawn from its points
    }
    o->close();
  }
  EXPECT_EQ(defs, 1);
  EXPECT_EQ(attribs, 1);
  EXPECT_EQ(dims, 1);
}

TEST(DxfReaderTest, BrokenTextIsRefusedWithItsLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // The code-without-value case ends right after the code with no newline, and the empty case has
  // no records at all.
  const Case cases[] = {
      {"group code not a number", "  0\nSECTION\n  2\nENTITIES\nXX\nLINE\n  0\nENDSEC\n  0\nEOF\n", "line 5"},
      {"group code out of range", "  0\nSECTION\n  2\nENTITIES\n99999\nLINE\n", "line 5"},
      {"code without value", "  0\nSECTION\n  2", "has no value"},
      {"section without end", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n", "no end"},
      {"no section", "  0\nLINE\n  0\nEOF\n", "expected SECTION"},
      {"empty", "", "no DXF records"},
  };
  for (const auto& c : cases) {
    // Each case gets its own database, so a partial read cannot affect the next case.
    AcDbDatabase db(false);
    cadhost::DxfReadReport r = cadhost::readDxf(c.text, db);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

// Problems inside a record do not fail the read. The bad records are dropped and counted under
// their DXF names, while the text as a whole still reads as ok.
TEST(DxfReaderTest, UnusableRecordsAreSkippedAndCounted) {
  // A circle without a radius, a line whose X is not a number, a kind the host lacks.
  const char text[] =
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nCIRCLE\n  8\n0\n 10\n1\n 20\n1\n"
      "  0\nLINE\n  8\n0\n 10\nabc\n 20\n0\n 11\n1\n 21\n1\n"
      "  0\nSPLINE\n  8\n0\n"
      "  0\nLINE\n  8\nNEW\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
      "  0\nENDSEC\n  0\nEOF\n";
  AcDbDatabase db(false);
  cadhost::DxfReadReport r = cadhost::readDxf(text, db);
  ASSERT_TRUE(r.ok) << r.error;
  // Only the last LINE, the one on layer NEW, is built.
  EXPECT_EQ(r.entities, 1);
  EXPECT_EQ(r.skipped, (std::map<std::string, int>{{"CIRCLE", 1}, {"LINE", 1}, {"SPLINE", 1}}));
  EXPECT_TRUE(hasLayer(db, "NEW"));  // a layer used but never defined is made
}

// At ±1e300 a full turn of 2π is far below the spacing between doubles, so normalising by adding
// or subtracting turns would never finish. Returning at all is part of the check. The hatch holds
// an arc edge (72 = 2) and a line edge.
TEST(DxfReaderTest, HugeArcAnglesReadAndDrawAtOnce) {
  // Angles where adding a full turn changes nothing: no loop may count turns one by one.
  const char text[] =
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nHATCH\n  8\n0\n  2\nSOLID\n 70\n1\n 91\n1\n 92\n1\n 93\n2\n"
      " 72\n2\n 10\n0\n 20\n0\n 40\n1\n 50\n-1e300\n 51\n1e300\n 73\n1\n"
      " 72\n1\n 10\n1\n 20\n0\n 11\n0\n 21\n0\n 97\n0\n"
      "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n 50\n-1e300\n 51\n1e300\n"
      "  0\nELLIPSE\n  8\n0\n 10\n0\n 20\n0\n 11\n2\n 21\n0\n 40\n0.5\n 41\n1e300\n 42\n-1e300\n"
      "  0\nENDSEC\n  0\nEOF\n";
  AcDbDatabase db(false);
  cadhost::DxfReadReport r = cadhost::readDxf(text, db);
  ASSERT_TRUE(r.ok) << r.error;
  // The hatch, the arc and the ellipse are all kept despite their angles, and drawing them must
  // still produce strokes.
  EXPECT_EQ(r.entities, 3);
  EXPECT_FALSE(cadhost::drawingStrokes(db).empty());
}

}  // namespace
