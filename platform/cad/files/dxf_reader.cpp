/*
 * Reads DXF text into a database in a fixed order. The text is split into group pairs, the pairs
 * into records that each start at a group 0, and the records into SECTION…ENDSEC spans. The
 * sections are then handled header first, then tables, blocks and entities. The Reader holds the
 * pairs, the records (which point into the pairs and at the shared codec) and the name lookups for
 * one run. Errors that make the whole text unreadable end the run through fail; records that do
 * not parse are skipped and counted in the report.
 */
#include "cad/files/dxf_reader.h"

#include <charconv>
#include <cmath>

#include "cad/db/block_reference.h"
#include "cad/db/database.h"
#include "cad/db/dimension.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/files/dim_var_codes.h"
#include "cad/files/dxf_entities.h"
#include "cad/files/dxf_groups.h"
#include "os/ascii_text.h"

namespace cadhost {
namespace {

// Takes an already upper-cased name; anything starting with *PAPER_SPACE counts, so *PAPER_SPACE0
// matches too.
bool isLayoutName(const std::string& upperName) {
  return upperName == "*MODEL_SPACE" || upperName.rfind("*PAPER_SPACE", 0) == 0;
}

// Splits the pairs into records: each starts at a group 0.
std::vector<std::pair<std::size_t, std::size_t>> recordSpans(const std::vector<DxfPair>& pairs) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t i = 0; i < pairs.size();) {
    std::size_t j = i + 1;
    while (j < pairs.size() && pairs[j].code != 0) ++j;
    // Only the first span can start with a non-zero code, from pairs before the first group 0, and
    // it is dropped: codes 999, 0, 2, 0 give spans [1,3) and [3,4).
    if (pairs[i].code == 0) spans.emplace_back(i, j);
    i = j;
  }
  return spans;
}

class Reader {
 public:
  // builder_ is built from names_, which is declared, and so initialized, before it.
  Reader(AcDbDatabase& db, DxfReadReport& report) : db_(db), report_(report), names_(db), builder_(names_, report.skipped) {}

  bool run(std::string_view text);

 private:
  // Stores the reason in the report and returns false, so callers can write return fail(...).
  bool fail(std::string why) {
    report_.error = std::move(why);
    return false;
  }
  void header(std::size_t from, std::size_t to);
  void tables(std::size_t from, std::size_t to);
  void tableRecord(const DxfRecord& r);
  void blocks(std::size_t from, std::size_t to);
  void entities(std::size_t from, std::size_t to, AcDbObjectId target, bool layoutSection);
  void append(std::unique_ptr<AcDbEntity> e, AcDbObjectId block);

  AcDbDatabase& db_;
  DxfReadReport& report_;
  // Every record refers to this codec by address, so what header() sets applies to text read from
  // any record afterwards.
  DxfTextCodec codec_;
  std::vector<DxfPair> pairs_;
  std::vector<DxfRecord> records_;  // every record of the text, in order
  DxfNames names_;
  DxfEntityBuilder builder_;
  // The layer named by $CLAYER, decoded once the code page is known; empty when the header has
  // none.
  std::string clayer_;
};

bool Reader::run(std::string_view text) {
  DxfTokens tokens = tokenizeDxf(text);
  if (!tokens.error.empty()) return fail(tokens.error);
  pairs_ = std::move(tokens.pairs);
  // Records point at pairs_ and codec_ by address, so pairs_ is filled first and not changed
  // afterwards.
  for (auto [b, e] : recordSpans(pairs_)) records_.emplace_back(pairs_, b, e, codec_);
  if (records_.empty()) return fail("no DXF records");
  // The header decides how texts are encoded, so it is read before anything else.
  struct Section {
    std::string name;
    std::size_t from, to;  // record indices inside the section
  };
  std::vector<Section> sections;
  bool sawEof = false;
  // Each top-level record must be SECTION or EOF; the scan jumps from a SECTION to its ENDSEC, and
  // anything after EOF is ignored.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    std::string_view type = records_[i].type();
    if (type == "EOF") {
      sawEof = true;
      break;
    }
    if (type != "SECTION") return fail("line " + std::to_string(pairs_[records_[i].begin()].line) + ": expected SECTION");
    std::string name = os::upperAscii(records_[i].text(2));
    std::size_t j = i + 1;
    while (j < records_.size() && records_[j].type() != "ENDSEC") ++j;
    if (j >= records_.size()) return fail("section " + name + " has no end");
    // from and to exclude the SECTION and ENDSEC records: SECTION, LINE, CIRCLE, ENDSEC at indices
    // 0 to 3 give from 1 and to 3.
    sections.push_back({name, i + 1, j});
    i = j;
  }
  // Text without EOF is still read when it holds at least one complete section.
  if (!sawEof && sections.empty()) return fail("no DXF sections");
  for (const auto& s : sections)
    if (s.name == "HEADER") header(records_[s.from - 1].begin(), records_[s.from - 1].end());

  db_.buildDefaults();
  for (const auto& s : sections)
    if (s.name == "TABLES") tables(s.from, s.to);
  for (const auto& s : sections)
    if (s.name == "BLOCKS") blocks(s.from, s.to);
  for (const auto& s : sections)
    if (s.name == "ENTITIES") entities(s.from, s.to, db_.modelSpaceId(), true);
  // The current layer is looked up only after all tables are read, so it can name any layer from
  // TABLES.
  if (!clayer_.empty()) db_.setClayer(names_.layer(clayer_));
  return true;
}

void Reader::header(std::size_t from, std::size_t to) {
  std::string version;
  // Each group 9 names a variable and the group right after it holds the value; i + 1 < to keeps
  // that read inside the record.
  for (std::size_t i = from; i + 1 < to; ++i) {
    if (pairs_[i].code != 9) continue;
    std::string_view var = os::trimBlanks(pairs_[i].value);
    std::string_view value = os::trimBlanks(pairs_[i + 1].value);
    if (var == "$ACADVER") version = std::string(value);
    else if (var == "$DWGCODEPAGE") {
      std::string cp = os::upperAscii(value);
      if (cp == "UTF-8" || cp == "UTF8") {
        codec_.utf8 = true;
      } else if (cp.rfind("ANSI_", 0) == 0) {
        int n = 0;
        // The digits after ANSI_ become the code page, so ANSI_1251 gives 1251; a missing,
        // non-numeric or zero number leaves the codec unchanged.
        auto r = std::from_chars(cp.data() + 5, cp.data() + cp.size(), n);
        if (r.ec == std::errc() && n > 0) {
          codec_.utf8 = false;
          codec_.codePage = n;
        }
      }
    } else if (var == "$CLAYER") {
      clayer_ = std::string(value);
    }
  }
  // From the 2007 release on, DXF text is UTF-8 whatever the code page says.
  if (version >= "AC1021") codec_.utf8 = true;
  // $CLAYER stays raw until the encoding is settled, then is decoded once.
  if (!clayer_.empty()) clayer_ = codec_.decode(clayer_);
}

void Reader::tables(std::size_t from, std::size_t to) {
  // Linetypes first: layers name them, whatever order the file keeps.
  for (int pass = 0; pass < 2; ++pass) {
    std::string current;
    for (std::size_t i = from; i < to; ++i) {
      const DxfRecord& r = records_[i];
      if (r.type() == "TABLE") {
        current = os::upperAscii(r.text(2));
        continue;
      }
      if (r.type() == "ENDTAB") {
        current.clear();
        continue;
      }
      // Pass 0 takes only records of an LTYPE table, pass 1 those of every other table; a record
      // counts only when its upper-cased type equals its TABLE's name.
      if ((current == "LTYPE") == (pass == 0) && os::upperAscii(r.type()) == current) tableRecord(r);
    }
  }
}

// Returns the named record opened for write, adding a fresh one when the table has none; the
// caller must close it. If the table cannot be opened or setName or add fails, the result is
// nullptr, and the unique_ptr frees the unused record.
template <typename Table, typename Rec>
Rec* openOrAdd(AcDbObjectId tableId, const std::string& name) {
  Table* table = nullptr;
  if (acdbOpenObject(table, tableId, AcDb::kForWrite) != Acad::eOk) return nullptr;
  Rec* rec = nullptr;
  if (table->getAt(name.c_str(), rec, AcDb::kForWrite) != Acad::eOk) {
    auto fresh = std::make_unique<Rec>();
    if (fresh->setName(name.c_str()) == Acad::eOk && table->add(fresh.get()) == Acad::eOk) rec = fresh.release();
  }
  table->close();
  return rec;
}

void Reader::tableRecord(const DxfRecord& r) {
  std::string name = r.text(2);
  // A record without a name, or with a value that already failed to parse, is left out.
  if (name.empty() || r.bad()) return;
  const std::string_view type = r.type();
  if (type == "LTYPE") {
    std::vector<double> dashes;
    // At most 64 dashes are kept; further 49 groups are ignored, and a dash that fails to parse
    // stops the linetype being created.
    for (std::size_t i = r.begin() + 1; i < r.end() && dashes.size() < 64; ++i)
      if (r.at(i).code == 49) dashes.push_back(r.realAt(i));
    if (r.bad()) return;
    auto* rec = openOrAdd<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db_.linetypeTableId(), name);
    if (!rec) return;
    rec->setComments(r.text(3).c_str());
    rec->setDashes(std::move(dashes));
    rec->close();
  } else if (type == "LAYER") {
    int color = r.integer(62, 7);
    const int flags = r.integer(70, 0);
    // All linetypes were read in the first pass, so this name resolves whatever order the tables
    // had in the file.
    AcDbObjectId lt = names_.linetype(r.text(6));
    if (r.bad()) return;
    auto* rec = openOrAdd<AcDbLayerTable, AcDbLayerTableRecord>(db_.layerTableId(), name);
    if (!rec) return;
    // A negative color marks an off layer and its absolute value is the color; values outside 1 to
    // 255 become 7. Example: -3 gives an off layer of color 3, and 0 gives color 7.
    rec->setIsOff(color < 0);
    color = std::abs(color);
    rec->setColor(AcCmColor(color >= 1 && color <= 255 ? color : 7));
    rec->setIsFrozen((flags & 1) != 0);
    if (!lt.isNull()) rec->setLinetypeObjectId(lt);
    rec->close();
  } else if (type == "STYLE") {
    if (r.integer(70, 0) & 1) return;  // a shape file, not a text style
    double size = r.real(40, 0), x = r.real(41, 1);
    std::string font = r.text(3, "txt");
    if (r.bad()) return;
    auto* rec = openOrAdd<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db_.textStyleTableId(), name);
    if (!rec) return;
    // A negative height or a non-positive width factor keeps the record's current value.
    if (size >= 0) rec->setTextSize(size);
    if (x > 0) rec->setXScale(x);
    rec->setFileName(font.c_str());
    rec->close();
  } else if (type == "DIMSTYLE") {
    auto* rec = openOrAdd<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db_.dimStyleTableId(), name);
    if (!rec) return;
    for (std::size_t i = r.begin() + 1; i < r.end(); ++i) {
      const DimVarCode* var = dimVarByCode(r.at(i).code);
      if (!var) continue;
      std::string v(var->name);
      const auto* def = AcDbDimStyleTableRecord::defaultValue(v);
      if (!def) continue;
      // The type held by the variable's default decides how its group is parsed: as an integer, a
      // real, or else as decoded text.
      if (std::holds_alternative<int>(*def)) rec->setValue(v, r.integerAt(i));
      else if (std::holds_alternative<double>(*def)) rec->setValue(v, r.realAt(i));
      else rec->setValue(v, r.textAt(i));
    }
    rec->close();
  }
}

void Reader::blocks(std::size_t from, std::size_t to) {
  // Every block exists before any is filled: a block may insert one defined after it.
  struct Pending {
    AcDbObjectId id;
    std::size_t from, to;
  };
  std::vector<Pending> pending;
  // Entities of a block run from the record after BLOCK to its ENDBLK, or to the section end when
  // no ENDBLK follows.
  for (std::size_t i = from; i < to; ++i) {
    if (records_[i].type() != "BLOCK") continue;
    const DxfRecord& head = records_[i];
    std::size_t j = i + 1;
    while (j < to && records_[j].type() != "ENDBLK") ++j;
    std::string name = head.text(2);
    std::string key = os::upperAscii(name);
    AcDbObjectId id;
    if (key == "*MODEL_SPACE") id = db_.modelSpaceId();
    else if (isLayoutName(key)) id = db_.paperSpaceId();
    else if (!name.empty() && !names_.blocks.count(key)) {
      AcDbBlockTable* table = nullptr;
      if (db_.getBlockTable(table, AcDb::kForWrite) == Acad::eOk) {
        auto rec = std::make_unique<AcDbBlockTableRecord>();
        // Names this host refuses (too long, odd characters) make the block anonymous.
        if (rec->setName(name.c_str()) != Acad::eOk) rec->setName("*U");
        rec->setOrigin(head.point(10));
        // On a successful add the table owns the record, so it is released and closed; otherwise
        // the unique_ptr frees it and id stays null.
        if (table->add(id, rec.get()) == Acad::eOk) rec.release()->close();
        table->close();
      }
      if (!id.isNull()) names_.blocks[key] = id;
    }
    if (!id.isNull()) pending.push_back({id, i + 1, j});
    i = j;
  }
  // Inside blocks group 67 is ignored, since layoutSection is false.
  for (const auto& p : pending) entities(p.from, p.to, p.id, false);
}

void Reader::append(std::unique_ptr<AcDbEntity> e, AcDbObjectId blockId) {
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) return;
  AcDbObjectId id;
  AcDbEntity* raw = e.get();
  // Once appended the block owns the entity; on failure it stays owned here, is counted under its
  // DXF name and is deleted with e.
  if (block->appendAcDbEntity(id, raw) == Acad::eOk) {
    e.release();
    // A dimension without its block gets one drawn from its points.
    if (auto* d = AcDbDimension::cast(raw); d && d->dimBlockId().isNull()) d->recomputeDimensionBlock();
    raw->close();
    ++report_.entities;
  } else {
    ++report_.skipped[raw->dxfName()];
  }
  block->close();
}

void Reader::entities(std::size_t from, std::size_t to, AcDbObjectId target, bool layoutSection) {
  for (std::size_t i = from; i < to;) {
    std::unique_ptr<AcDbEntity> e;
    // Only records of the ENTITIES section honour group 67: a value of 1 sends the entity to paper
    // space.
    const bool paper = layoutSection && records_[i].integer(67, 0) == 1;
    std::size_t next = builder_.build(records_, i, e);
    // build returns the index of the next record; taking at least i + 1 keeps the loop moving even
    // when a record yields nothing.
    i = std::max(next, i + 1);
    if (e) append(std::move(e), paper ? db_.paperSpaceId() : target);
  }
}

}  // namespace

DxfReadReport readDxf(std::string_view text, AcDbDatabase& db) {
  DxfReadReport report;
  Reader reader(db, report);
  report.ok = reader.run(text);
  return report;
}

bool looksLikeDxf(std::string_view head) {
  std::size_t pos = 0;
  // Returns the next line without a trailing carriage return or surrounding blanks and moves pos
  // past it; at the end of head it yields empty lines.
  auto line = [&]() {
    std::size_t nl = head.find('\n', pos);
    std::string_view l = head.substr(pos, nl == std::string_view::npos ? head.size() - pos : nl - pos);
    pos = nl == std::string_view::npos ? head.size() : nl + 1;
    return os::trimBlanks(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
  };
  std::string_view code = line(), value = line();
  // One leading 999 pair is skipped, so text starting 999, cadhost, 0, SECTION, as writeDxf
  // produces it, is recognised.
  if (code == "999") {  // a comment first
    code = line();
    value = line();
  }
  return code == "0" && value == "SECTION";
}

}  // namespace cadhost
