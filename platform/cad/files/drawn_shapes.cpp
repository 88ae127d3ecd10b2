/*
 * Finds records marked CADHOST_SHAPE in DXF text and appends each one as an AcDbForeignEntity to
 * the block it was drawn in. addDrawnShapes tokenizes the text once and reads the header variables
 * to choose the text codec. It then walks records from group 0 to group 0, tracking the current
 * section and block as the target; build turns one record into an entity and append hands it to
 * that block. Records outside ENTITIES and named blocks, inside layout blocks, or in blocks the
 * database lacks are skipped.
 */
#include "cad/files/drawn_shapes.h"

#include <charconv>
#include <memory>
#include <vector>

#include "cad/db/database.h"
#include "cad/db/foreign_entity.h"
#include "cad/db/symbol_tables.h"
#include "cad/files/dxf_entities.h"
#include "cad/files/dxf_groups.h"
#include "os/ascii_text.h"

namespace cadhost {
namespace {

// Caps the points of one stroke, whatever count group 90 claims.
constexpr std::size_t kMaxStrokePoints = 1u << 20;

// Takes an upper-cased name: *MODEL_SPACE exactly, or any name beginning *PAPER_SPACE, such as
// *PAPER_SPACE0.
bool isLayoutName(const std::string& upper) {
  return upper == "*MODEL_SPACE" || upper.rfind("*PAPER_SPACE", 0) == 0;
}

// Gives a null id for an empty name, an unreadable block table or a name the table lacks; callers
// treat null as no target.
AcDbObjectId blockNamed(AcDbDatabase& db, const std::string& name) {
  AcDbObjectId id;
  if (name.empty()) return id;
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return id;
  table->getAt(name.c_str(), id);
  table->close();
  return id;
}

// Layer defaults to 0 and color to 256. A color outside 0..256 or an unknown linetype leaves the
// entity's own default, and 60 = 1 makes the entity invisible.
std::unique_ptr<AcDbForeignEntity> build(const DxfRecord& r, DxfNames& names, AcDbDatabase& db) {
  auto e = std::make_unique<AcDbForeignEntity>(std::string(r.type()));
  e->setLayer(names.layer(r.text(8, "0")));
  if (AcDbObjectId lt = names.linetype(r.text(6)); !lt.isNull()) e->setLinetype(lt);
  const int color = r.integer(62, 256);
  if (color >= 0 && color <= 256) e->setColorIndex(color);
  if (r.integer(60, 0) == 1) e->setVisibility(AcDb::kInvisible, false);
  if (r.has(2)) e->setPictureBlock(blockNamed(db, r.text(2)));
  // Strokes: 90 (points), 70 (closed), then a 10/20/30 group per point.
  for (std::size_t i = r.begin() + 1; i < r.end(); ++i) {
    // Each 90 group starts a stroke, and an optional 70 right after it sets closed. Example: 90 2,
    // 70 1, 10 0, 20 0, 10 5, 20 0 gives the closed stroke (0,0,0)-(5,0,0); a missing 20 or 30
    // leaves that coordinate 0.
    if (r.at(i).code != 90) continue;
    const int count = r.integerAt(i);
    AcDbShapeStroke stroke;
    std::size_t k = i + 1;
    if (k < r.end() && r.at(k).code == 70) stroke.closed = r.integerAt(k++) != 0;
    // Points stop at the count, the cap, the end of the record or the first group that is not 10,
    // whichever comes first.
    for (int n = 0; n < count && stroke.points.size() < kMaxStrokePoints && k < r.end() && r.at(k).code == 10; ++n) {
      AcGePoint3d p{r.realAt(k), 0, 0};
      ++k;
      if (k < r.end() && r.at(k).code == 20) p.y = r.realAt(k++);
      if (k < r.end() && r.at(k).code == 30) p.z = r.realAt(k++);
      stroke.points.push_back(p);
    }
    // A stroke with no points is dropped, and so is any stroke while r.bad() reports true.
    if (!r.bad() && !stroke.points.empty()) e->addStroke(std::move(stroke));
    // Resumes the outer scan at the first group this stroke did not consume.
    i = k - 1;
  }
  return e;
}

bool append(AcDbObjectId blockId, std::unique_ptr<AcDbForeignEntity> e) {
  AcDbBlockTableRecord* block = nullptr;
  if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) return false;
  AcDbObjectId id;
  const bool ok = block->appendAcDbEntity(id, e.get()) == Acad::eOk;
  // Once appended, the block owns the entity, so it is released and closed; on failure the
  // unique_ptr deletes it.
  if (ok) e.release()->close();
  block->close();
  return ok;
}

}  // namespace

std::map<std::string, int> addDrawnShapes(std::string_view text, AcDbDatabase& db) {
  std::map<std::string, int> added;
  // A cheap test before tokenizing: text without the marker has nothing to add.
  if (text.find("CADHOST_SHAPE") == std::string_view::npos) return added;
  DxfTokens tokens = tokenizeDxf(text);
  if (!tokens.error.empty()) return added;
  const auto& pairs = tokens.pairs;
  DxfTextCodec codec;
  std::string version;
  // Scans header variables up to the first ENDSEC: $ACADVER, and a $DWGCODEPAGE of the form ANSI_n
  // with positive n, which switches the codec from UTF-8 to code page n.
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    if (pairs[i].code == 0 && os::trimBlanks(pairs[i].value) == "ENDSEC") break;
    if (pairs[i].code != 9) continue;
    std::string_view var = os::trimBlanks(pairs[i].value), value = os::trimBlanks(pairs[i + 1].value);
    if (var == "$ACADVER") version = std::string(value);
    if (var == "$DWGCODEPAGE" && value.substr(0, 5) == "ANSI_") {
      int n = 0;
      if (std::from_chars(value.data() + 5, value.data() + value.size(), n).ec == std::errc() && n > 0) {
        codec.utf8 = false;
        codec.codePage = n;
      }
    }
  }
  // Stamps compare as strings, so AC1021 and later read as UTF-8 whatever the code page says,
  // while AC1018 keeps the code page.
  if (version >= "AC1021") codec.utf8 = true;

  DxfNames names(db);
  std::string section;
  AcDbObjectId target;
  for (std::size_t b = 0; b < pairs.size();) {
    // A record runs from one group 0 to the next; groups before the first group 0 are skipped.
    std::size_t e = b + 1;
    while (e < pairs.size() && pairs[e].code != 0) ++e;
    if (pairs[b].code != 0) {
      b = e;
      continue;
    }
    DxfRecord r(pairs, b, e, codec);
    const std::string_view type = os::trimBlanks(r.type());
    if (type == "SECTION") {
      section = os::upperAscii(r.text(2));
      // Only ENTITIES targets model space; any other section clears the target until a BLOCK
      // inside BLOCKS sets one.
      target = section == "ENTITIES" ? db.modelSpaceId() : AcDbObjectId();
    } else if (type == "BLOCK" && section == "BLOCKS") {
      const std::string upper = os::upperAscii(r.text(2));
      target = isLayoutName(upper) ? AcDbObjectId() : blockNamed(db, r.text(2));
    } else if (type == "ENDBLK") {
      target = AcDbObjectId();
    } else if (!target.isNull()) {
      bool marked = false;
      for (std::size_t i = b + 1; i < e && !marked; ++i)
        marked = pairs[i].code == 1001 && os::trimBlanks(pairs[i].value) == "CADHOST_SHAPE";
      if (marked) {
        // Group 67 = 1 in ENTITIES sends the entity to paper space; inside blocks, group 67 is not
        // consulted.
        const bool paper = section == "ENTITIES" && r.integer(67, 0) == 1;
        auto shape = build(r, names, db);
        const std::string kind = shape->kind();
        // A kind is counted only when the append succeeds.
        if (append(paper ? db.paperSpaceId() : target, std::move(shape))) ++added[kind];
      }
    }
    b = e;
  }
  return added;
}

}  // namespace cadhost
