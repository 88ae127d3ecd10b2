/*
 * Implements name checks and lookup for symbol tables, iterators over record and entity ids, block
 * entity ownership, and typed dimension variables. Tables and blocks hold only id vectors: reads
 * go through peek, opens through acdbOpenObject, and a new record or entity is handed to
 * database()->adopt, whose id is then appended. Appending an entity first walks the chain of
 * blocks it draws through, so that a block never draws itself. Dimension styles store only the
 * variables that have been set, each typed like the host default, and fall back to that default on
 * read.
 */
#include "cad/db/symbol_tables.h"

#include <cstring>
#include <set>
#include <vector>

#include "cad/db/block_reference.h"
#include "cad/db/database.h"
#include "cad/db/deep_cloner.h"
#include "cad/db/dimension.h"
#include "cad/db/foreign_entity.h"
#include "cad/db/names.h"
#include "cad/db/object_slot.h"
#include "cad/db/text.h"

using cadhost::peek;
using cadhost::sameName;

namespace {

// The block an entity draws through: a reference's, a dimension's, a foreign shape's picture.
AcDbObjectId drawnBlock(const AcDbEntity* e) {
  // Checked in this order; an entity of none of these kinds yields a null id, which reaches()
  // drops.
  if (auto* ref = AcDbBlockReference::cast(e)) return ref->blockTableRecord();
  if (auto* dim = AcDbDimension::cast(e)) return dim->dimBlockId();
  if (auto* shape = AcDbForeignEntity::cast(e)) return shape->pictureBlock();
  return {};
}

// Whether drawing `from` reaches block `target`, through any chain of the blocks its
// entities draw through.
bool reaches(AcDbObjectId from, AcDbObjectId target) {
  // Depth-first with an explicit stack; `seen` stops existing cycles among other blocks from
  // looping. Example: appending a reference to A into block B, where A holds a reference to B,
  // pushes A, then B from A's entity, and B is the target.
  std::set<AcDbObjectId> seen;
  std::vector<AcDbObjectId> todo{from};
  while (!todo.empty()) {
    const AcDbObjectId b = todo.back();
    todo.pop_back();
    if (b.isNull() || !seen.insert(b).second) continue;
    // Compared before expanding, so a reference to the very block it is appended to is caught at
    // once.
    if (b == target) return true;
    // Ids that are not block records, or cannot be peeked, end their branch.
    if (auto* rec = peek<AcDbBlockTableRecord>(b))
      for (AcDbObjectId id : rec->entityIds())
        if (auto* e = peek<AcDbEntity>(id)) todo.push_back(drawnBlock(e));
  }
  return false;
}

// Characters a symbol name may not hold (the host's rule for names typed by users).
bool validName(const char* name) {
  // The 255 limit counts bytes, not characters.
  if (!name || !*name) return false;
  if (std::strlen(name) > 255) return false;
  for (const char* p = name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // Control bytes below 0x20 and the listed punctuation fail; the unsigned cast keeps bytes of
    // 0x80 and above from reading as negative, so they pass.
    if (c < 0x20 || std::strchr("<>/\\\":;?,|=`", c)) return false;
  }
  return true;
}

// Exact matches only: "*U" asks for a fresh name, while "*U5" is taken as an ordinary name and
// checked for duplicates.
bool anonymousPrefix(const std::string& name) {
  return name == "*" || name == "*U" || name == "*D" || name == "*X" || name == "*u" ||
         name == "*d" || name == "*x";
}

}  // namespace

// ---- records ----

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const char* name) {
  // The write check runs first, so a record not open for write reports that before any name
  // problem.
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!validName(name)) return Acad::eInvalidInput;
  std::string n = name;
  // A resident record keeps names unique in its table.
  if (auto* table = peek<AcDbSymbolTable>(ownerId())) {
    AcDbObjectId other;
    // The lookup includes erased records, so an erased record's name still blocks the rename; a
    // match on this record itself (the same name in another case) is allowed. A record whose owner
    // is not a table skips the check.
    if (table->getAt(name, other, true) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
  }
  name_ = std::move(n);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::copyFromImpl(const AcDbObject& other) {
  // The name is saved before assignFrom and put back after, so copying record "A" onto record "B"
  // leaves it named "B".
  std::string keep = name_;
  assignFrom(other);
  name_ = keep;
  return Acad::eOk;
}

// ---- tables ----

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipErased)
    : ids_(std::move(ids)), skipErased_(skipErased) {
  // Places the iterator on the first id to report, so done() may already be true.
  skip();
}

// Erased ids are passed over only when skipErased_ is set; otherwise every id is reported.
void AcDbSymbolTableIterator::skip() {
  while (pos_ < ids_.size() && skipErased_ && ids_[pos_].isErased()) ++pos_;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  // Past the end, id is left untouched.
  if (done()) return Acad::eOutOfRange;
  id = ids_[pos_];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode) const {
  rec = nullptr;
  if (done()) return Acad::eOutOfRange;
  // Erased records may be opened exactly when the iterator does not skip them.
  return acdbOpenObject(rec, ids_[pos_], mode, !skipErased_);
}

// getErased defaults to false, so an erased record's name reads as free; add() relies on this.
bool AcDbSymbolTable::has(const char* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
  // Linear scan; an erased id counts as not held.
  for (AcDbObjectId r : records_)
    if (r == id && !r.isErased()) return true;
  return false;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const char* name, AcDbObjectId& id, bool getErased) const {
  // Reset first, so id is null on every failure.
  id = AcDbObjectId();
  if (!name || !*name) return Acad::eInvalidInput;
  for (AcDbObjectId r : records_) {
    // Ids that cannot be peeked are skipped rather than failing the lookup.
    auto* rec = peek<AcDbSymbolTableRecord>(r);
    if (!rec || (!getErased && rec->isErased())) continue;
    // The first record in insertion order whose name matches is returned.
    if (sameName(rec->name(), name)) {
      id = r;
      return Acad::eOk;
    }
  }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const char* name, AcDbSymbolTableRecord*& rec,
                                         AcDb::OpenMode mode, bool openErased) const {
  rec = nullptr;
  AcDbObjectId id;
  // openErased both lets the lookup see erased records and lets the open accept them.
  Acad::ErrorStatus es = getAt(name, id, openErased);
  return es == Acad::eOk ? acdbOpenObject(rec, id, mode, openErased) : es;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* rec) {
  // Every early return leaves `rec` with the caller; only adopt below takes it over.
  id = AcDbObjectId();
  if (!rec) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!isDatabaseResident()) return Acad::eNotInDatabase;
  if (rec->isDatabaseResident()) return Acad::eAlreadyInDb;
  if (!accepts(rec)) return Acad::eWrongObjectType;
  std::string name = rec->name();
  if (name.empty()) return Acad::eInvalidInput;
  // Only block records get anonymous-name completion; in any other table "*U" is an ordinary name.
  const bool blocks = dynamic_cast<AcDbBlockTableRecord*>(rec) != nullptr;
  if (blocks && anonymousPrefix(name)) {
    // A bare "*" becomes "*U", and "*d" is upper-cased to "*D" before the database picks the next
    // name.
    name = database()->nextAnonymousName(name == "*" ? "*U" : cadhost::upperAscii(name));
    // Written directly through friendship, without setName's checks.
    rec->name_ = name;
  } else if (has(name.c_str())) {
    return Acad::eDuplicateRecordName;
  }
  // The database owns `rec` from here; the id goes to the end of records_, keeping insertion
  // order.
  id = database()->adopt(std::unique_ptr<AcDbObject>(rec), objectId(), true);
  records_.push_back(id);
  return Acad::eOk;
}

std::unique_ptr<AcDbSymbolTableIterator> AcDbSymbolTable::newIterator(bool atBeginning, bool skipErased) const {
  // The iterator gets its own copy of the ids, so records added while iterating are not visited.
  auto it = std::make_unique<AcDbSymbolTableIterator>(records_, skipErased);
  // Stepped to the end, where done() is true and the getters report eOutOfRange.
  if (!atBeginning) {
    while (!it->done()) it->step();
  }
  return it;
}

void AcDbSymbolTable::visitIds(const IdVisitor& v) {
  // Every record id, erased or not, is reported as owned.
  for (auto& r : records_) v(r, IdRole::Owned);
}

// ---- blocks ----

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipErased)
    : ids_(std::move(ids)), skipErased_(skipErased) {
  // As for the table iterator: starts on the first id to report.
  skip();
}

void AcDbBlockTableRecordIterator::skip() {
  while (pos_ < ids_.size() && skipErased_ && ids_[pos_].isErased()) ++pos_;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eOutOfRange;
  id = ids_[pos_];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& ent, AcDb::OpenMode mode,
                                                          bool openErased) const {
  ent = nullptr;
  if (done()) return Acad::eOutOfRange;
  // Unlike the table iterator, whether erased entities may open is the caller's choice.
  return acdbOpenAcDbEntity(ent, ids_[pos_], mode, openErased);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent) {
  id = AcDbObjectId();
  if (!ent) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!isDatabaseResident()) return Acad::eNotInDatabase;
  if (ent->isDatabaseResident()) return Acad::eAlreadyInDb;
  // A reference (or a dimension, or a shape) that draws this very block, directly or through
  // other blocks, would draw and measure forever.
  if (reaches(drawnBlock(ent), objectId())) return Acad::eSelfReference;
  // An entity with no layer, or a layer from another database, is put on the current layer.
  if (ent->layerId().isNull() || ent->layerId().database() != database()) ent->setLayer(database()->clayer());
  // Ownership passes to the database; the entity comes last in drawing order.
  id = database()->adopt(std::unique_ptr<AcDbObject>(ent), objectId(), true);
  entities_.push_back(id);
  // Only model and paper space tell the database of an appended entity.
  if (isLayout()) database()->noteAppended(id);
  return Acad::eOk;
}

std::unique_ptr<AcDbBlockTableRecordIterator> AcDbBlockTableRecord::newIterator(bool atBeginning,
                                                                                 bool skipErased) const {
  // Iterates a copy of entities_; atBeginning false leaves it at the end.
  auto it = std::make_unique<AcDbBlockTableRecordIterator>(entities_, skipErased);
  if (!atBeginning) {
    while (!it->done()) it->step();
  }
  return it;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
  // Erased ids are skipped; peek succeeding is the type test.
  for (AcDbObjectId id : entities_)
    if (!id.isErased() && peek<AcDbAttributeDefinition>(id)) return true;
  return false;
}

bool AcDbBlockTableRecord::isLayout() const {
  // Paper spaces are matched on their first 12 characters, so "*PAPER_SPACE1" counts; a shorter
  // name is compared whole.
  return sameName(name(), "*MODEL_SPACE") || sameName(name().substr(0, 12), "*PAPER_SPACE");
}

// Any other name starting with "*" is anonymous: "*U3" is, "*MODEL_SPACE" is not.
bool AcDbBlockTableRecord::isAnonymous() const { return !name().empty() && name()[0] == '*' && !isLayout(); }

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  origin_ = p;
  return Acad::eOk;
}

AcDbObjectIdArray AcDbBlockTableRecord::referenceIds() const {
  AcDbObjectIdArray refs;
  if (!database()) return refs;
  // Scans every object in the database, so the cost follows the drawing's size.
  for (AcDbObjectId id : database()->allIds()) {
    auto* ref = peek<AcDbBlockReference>(id);
    if (ref && !ref->isErased() && ref->blockTableRecord() == objectId()) {
      // A reference inside an erased block does not count.
      AcDbObject* owner = cadhost::peekObject(ref->ownerId());
      // An owner that cannot be peeked also excludes the reference.
      if (owner && !owner->isErased()) refs.push_back(id);
    }
  }
  return refs;
}

void AcDbBlockTableRecord::visitIds(const IdVisitor& v) {
  for (auto& e : entities_) v(e, IdRole::Owned);
}

Acad::ErrorStatus AcDbBlockTableRecord::subErase(bool erasing) {
  // Unerasing is never refused.
  if (!erasing) return Acad::eOk;
  // Model and paper space can never be erased.
  if (isLayout()) return Acad::eCannotBeErasedByCaller;
  // Erasing a block that references still show would leave them pointing at nothing.
  if (!referenceIds().empty()) return Acad::eObjectIsReferenced;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::copyFromImpl(const AcDbObject& other) {
  // `other` must be a block table record; it is cast without a check.
  const auto& src = static_cast<const AcDbBlockTableRecord&>(other);
  if (!database() || src.database() != database()) return Acad::eWrongDatabase;
  // Own entities are erased and the other block's are cloned in: a block never shares the
  // entities it owns.
  for (AcDbObjectId id : entities_) {
    // modifyObject only tests that the entity exists and is live; the erase goes through a write
    // open.
    if (auto* e = cadhost::modifyObject(id); e && !e->isErased()) {
      AcDbObject* obj = nullptr;
      // An entity that will not open for write is left as it is, yet still dropped from entities_
      // below.
      if (acdbOpenAcDbObject(obj, id, AcDb::kForWrite) == Acad::eOk) {
        obj->erase();
        obj->close();
      }
    }
  }
  entities_.clear();
  origin_ = src.origin_;
  AcDbIdMapping mapping;
  mapping.setDeepCloneContext(AcDb::kDcCopy);
  DeepCloner cloner(database(), mapping);
  for (AcDbObjectId id : src.entities_)
    if (!id.isErased()) cloner.cloneEntityInto(id, objectId(), true);
  return cloner.translate();
}

// ---- layers, linetypes, styles ----

Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& c) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // A layer takes only colours 1..255; by-block 0 and by-layer 256 are refused.
  if (c.colorIndex() < 1 || c.colorIndex() > 255) return Acad::eInvalidInput;
  color_ = c;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsOff(bool off) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  off_ = off;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  frozen_ = frozen;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  linetype_ = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const char* text) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Null clears the comments.
  comments_ = text ? text : "";
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setDashes(std::vector<double> dashes) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  dashes_ = std::move(dashes);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double h) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The negated test also refuses NaN; zero is allowed.
  if (!(h >= 0) || h > 1e100) return Acad::eInvalidInput;
  textSize_ = h;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double s) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Must be above 0 and at most 100; NaN fails the first test.
  if (!(s > 0) || s > 100) return Acad::eInvalidInput;
  xScale_ = s;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const char* name) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  fileName_ = name ? name : "";
  return Acad::eOk;
}

// ---- dimension styles ----

const AcDbDimStyleTableRecord::Value* AcDbDimStyleTableRecord::defaultValue(const std::string& var) {
  // The host's metric defaults for the variables this host draws with; the others exist with
  // neutral values so that a style can carry them.
  static const std::map<std::string, Value> defaults = {
      {"DIMSCALE", 1.0}, {"DIMLFAC", 1.0}, {"DIMTXT", 2.5},  {"DIMASZ", 2.5},   {"DIMEXO", 0.625},
      {"DIMEXE", 1.25},  {"DIMGAP", 0.625}, {"DIMDLI", 3.75}, {"DIMCEN", 2.5},  {"DIMTSZ", 0.0},
      {"DIMRND", 0.0},   {"DIMDLE", 0.0},   {"DIMTP", 0.0},   {"DIMTM", 0.0},   {"DIMALTF", 25.4},
      {"DIMTVP", 0.0},   {"DIMTFAC", 1.0},  {"DIMTOL", 0},    {"DIMLIM", 0},    {"DIMTIH", 0},
      {"DIMTOH", 0},     {"DIMSE1", 0},     {"DIMSE2", 0},    {"DIMALT", 0},    {"DIMTOFL", 1},
      {"DIMSAH", 0},     {"DIMTIX", 0},     {"DIMSOXD", 0},   {"DIMSD1", 0},    {"DIMSD2", 0},
      {"DIMTOLJ", 1},    {"DIMUPT", 0},     {"DIMALTD", 2},   {"DIMZIN", 8},    {"DIMJUST", 0},
      {"DIMFIT", 3},     {"DIMTZIN", 8},    {"DIMALTZ", 0},   {"DIMALTTZ", 0},  {"DIMTAD", 1},
      {"DIMUNIT", 2},    {"DIMAUNIT", 0},   {"DIMDEC", 2},    {"DIMTDEC", 2},   {"DIMALTU", 2},
      {"DIMALTTD", 2},   {"DIMCLRD", 0},    {"DIMCLRE", 0},   {"DIMCLRT", 0},   {"DIMPOST", std::string()},
      {"DIMAPOST", std::string()}, {"DIMBLK", std::string()}, {"DIMBLK1", std::string()},
      {"DIMBLK2", std::string()},  {"DIMTXSTY", std::string("STANDARD")},
  };
  // Names are upper-cased first, so "dimtxt" finds DIMTXT.
  auto it = defaults.find(cadhost::upperAscii(var));
  return it == defaults.end() ? nullptr : &it->second;
}

// A set value wins, then the default; an unknown name reads as int 0.
AcDbDimStyleTableRecord::Value AcDbDimStyleTableRecord::value(const std::string& var) const {
  std::string key = cadhost::upperAscii(var);
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  const Value* d = defaultValue(key);
  return d ? *d : Value(0);
}

Acad::ErrorStatus AcDbDimStyleTableRecord::setValue(const std::string& var, const Value& v) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  std::string key = cadhost::upperAscii(var);
  const Value* d = defaultValue(key);
  // Only variables with a default can be set.
  if (!d) return Acad::eInvalidInput;
  Value stored = v;
  // An int for a double variable is widened, so setValue("DIMTXT", 3) stores 3.0; nothing else is
  // converted, so a double for DIMDEC is refused.
  if (std::holds_alternative<double>(*d) && std::holds_alternative<int>(v)) stored = double(std::get<int>(v));
  if (stored.index() != d->index()) return Acad::eInvalidInput;
  values_[key] = stored;
  return Acad::eOk;
}

// An int variable reads as its value, a string one as 0.
double AcDbDimStyleTableRecord::real(const std::string& var) const {
  Value v = value(var);
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto i = std::get_if<int>(&v)) return *i;
  return 0;
}
