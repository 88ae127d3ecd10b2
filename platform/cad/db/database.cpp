/*
 * Implements the drawing database: it registers each instance in a process-wide map keyed by a
 * serial number, owns every object through a slot, and hands out ids that point at those slots.
 * Objects enter only through adopt, which gives the slot the next handle, records the creation in
 * the undo journal and then calls addedToDatabase. Because handles are issued in the same order
 * slots are appended, idFromHandle can index slots_ directly. buildDefaults creates the standard
 * tables and records. Reading and saving go through a replaceable file format. insert and
 * deepCloneObjects copy entities with DeepCloner, with begin and end calls to any deep-clone
 * listener around the copy.
 */
#include "cad/db/database.h"

#include <filesystem>
#include <atomic>
#include <map>
#include <mutex>
#include <new>

#include "cad/db/block_reference.h"
#include "cad/db/deep_cloner.h"
#include "cad/db/names.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/db/undo_journal.h"
#include "cad/files/drawing_files.h"

namespace {

// The live databases by serial, so that an entity name handed to an application can be
// checked before it is turned back into an object.
// Never destroyed: databases owned by other process-wide objects (the host's drawings) may
// outlive any ordinary static at exit.
using Registry = std::map<std::uint64_t, AcDbDatabase*>;
// The map is built by placement new on the first call and its destructor never runs.
Registry& liveDatabases() {
  alignas(Registry) static unsigned char storage[sizeof(Registry)];
  static Registry* dbs = ::new (storage) Registry();
  return *dbs;
}
// Pictures of library drawings are read into databases of their own on worker threads, so
// the registry is the one thing databases share and it is guarded.
std::mutex& liveDatabasesMutex() {
  static std::mutex mutex;
  return mutex;
}
// Serials start at 1 and only ever increase, so a destroyed database's serial is never reused. The
// counter is atomic because databases are also built on worker threads.
std::atomic<std::uint64_t> nextSerial{1};
cadhost::DrawingFileFormat* fileFormat = nullptr;

// With no override set, the default cadhost::drawingFiles() is used, so passing nullptr to
// setDrawingFileFormat restores the default.
cadhost::DrawingFileFormat& format() { return fileFormat ? *fileFormat : cadhost::drawingFiles(); }

template <typename Rec>
AcDbObjectId addRecord(AcDbObjectId tableId, const char* name, std::unique_ptr<Rec> rec) {
  AcDbSymbolTable* table = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(table, tableId, AcDb::kForWrite) != Acad::eOk) return id;
  rec->setName(name);
  if (table->add(id, rec.get()) == Acad::eOk) rec.release()->close();
  table->close();
  return id;
}

}  // namespace

namespace cadhost {
void setDrawingFileFormat(DrawingFileFormat* format) { fileFormat = format; }

// Returns null for a null slot, a slot marked gone, or an empty slot. Otherwise the undo journal
// is told before the caller gets the pointer, so it can capture the object's prior state.
AcDbObject* modifyObject(AcDbObjectId id) {
  ObjectSlot* s = id.slot();
  if (!s || s->gone || !s->object) return nullptr;
  s->db->undoJournal().willModify(s);
  return s->object.get();
}
}  // namespace cadhost

// The serial is assigned in the initialiser list, before the instance is registered under the
// lock. The default drawing is built only when requested.
AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool /*noDocument*/)
    : journal_(std::make_unique<cadhost::UndoJournal>()), serial_(nextSerial++) {
  {
    std::lock_guard lock(liveDatabasesMutex());
    liveDatabases()[serial_] = this;
  }
  if (buildDefaultDrawing) buildDefaults();
}

// Unregistering first means fromSerial stops returning this database before any teardown starts.
AcDbDatabase::~AcDbDatabase() {
  {
    std::lock_guard lock(liveDatabasesMutex());
    liveDatabases().erase(serial_);
  }
  // Objects go before their slots; none may reach back into a half-destroyed database.
  for (auto& s : slots_) s->object.reset();
}

// Unknown serials and serials of destroyed databases both give null.
AcDbDatabase* AcDbDatabase::fromSerial(std::uint64_t serial) {
  std::lock_guard lock(liveDatabasesMutex());
  auto it = liveDatabases().find(serial);
  return it == liveDatabases().end() ? nullptr : it->second;
}

AcDbObjectId AcDbDatabase::makeTable(std::unique_ptr<AcDbSymbolTable> table) {
  // Tables are adopted with no owner and are not left open for write.
  return adopt(std::move(table), AcDbObjectId(), false);
}

void AcDbDatabase::buildDefaults() {
  // An existing block table makes this a no-op, so a second call, or a call after a successful
  // read, changes nothing. The tables are created before any record is added to them, and
  // CONTINUOUS is made before layer 0 because layer 0 takes its id.
  if (!blockTable_.isNull()) return;
  blockTable_ = makeTable(std::make_unique<AcDbBlockTable>());
  layerTable_ = makeTable(std::make_unique<AcDbLayerTable>());
  linetypeTable_ = makeTable(std::make_unique<AcDbLinetypeTable>());
  textStyleTable_ = makeTable(std::make_unique<AcDbTextStyleTable>());
  dimStyleTable_ = makeTable(std::make_unique<AcDbDimStyleTable>());
  addRecord(blockTable_, "*MODEL_SPACE", std::make_unique<AcDbBlockTableRecord>());
  addRecord(blockTable_, "*PAPER_SPACE", std::make_unique<AcDbBlockTableRecord>());
  byBlockLinetype_ = addRecord(linetypeTable_, "BYBLOCK", std::make_unique<AcDbLinetypeTableRecord>());
  byLayerLinetype_ = addRecord(linetypeTable_, "BYLAYER", std::make_unique<AcDbLinetypeTableRecord>());
  auto continuous = std::make_unique<AcDbLinetypeTableRecord>();
  continuous->setComments("Solid line");
  AcDbObjectId cont = addRecord(linetypeTable_, "CONTINUOUS", std::move(continuous));
  auto layer0 = std::make_unique<AcDbLayerTableRecord>();
  layer0->setLinetypeObjectId(cont);
  clayer_ = addRecord(layerTable_, "0", std::move(layer0));
  textstyle_ = addRecord(textStyleTable_, "STANDARD", std::make_unique<AcDbTextStyleTableRecord>());
  dimstyle_ = addRecord(dimStyleTable_, "STANDARD", std::make_unique<AcDbDimStyleTableRecord>());
}

// The slot, handle and owner are all set before the journal or addedToDatabase can see the object.
// The handle taken here equals the object's position in slots_ plus one, which idFromHandle
// depends on.
AcDbObjectId AcDbDatabase::adopt(std::unique_ptr<AcDbObject> obj, AcDbObjectId owner, bool openForWrite) {
  auto slot = std::make_unique<cadhost::ObjectSlot>();
  slot->db = this;
  slot->handle = nextHandle_++;
  obj->slot_ = slot.get();
  obj->owner_ = owner;
  slot->object = std::move(obj);
  slot->writer = openForWrite;
  cadhost::ObjectSlot* raw = slot.get();
  slots_.push_back(std::move(slot));
  journal_->created(raw);
  raw->object->addedToDatabase();
  return AcDbObjectId(raw);
}

// On success the database takes ownership of the raw pointer and the object stays open for write.
// On either error, ownership stays with the caller.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
  if (!obj) return Acad::eNullObjectId;
  if (obj->isDatabaseResident()) return Acad::eAlreadyInDb;
  id = adopt(std::unique_ptr<AcDbObject>(obj), AcDbObjectId(), true);
  return Acad::eOk;
}

void AcDbDatabase::noteAppended(AcDbObjectId entity) { appended_.push_back(entity); }

// Walks from the newest appended id back to the oldest, returning the first that is not erased. If
// there is none, or the list is empty, a null id is returned.
AcDbObjectId AcDbDatabase::lastEntity() const {
  for (auto it = appended_.rbegin(); it != appended_.rend(); ++it)
    if (!it->isErased()) return *it;
  return {};
}

// Skips only slots marked gone.
std::vector<AcDbObjectId> AcDbDatabase::allIds() const {
  std::vector<AcDbObjectId> ids;
  for (const auto& s : slots_)
    if (!s->gone) ids.emplace_back(s.get());
  return ids;
}

AcDbObjectId AcDbDatabase::idFromHandle(std::uint64_t handle) const {
  // Handle 0 and handles past the last slot give a null id, and handle 3 maps to slots_[2]. A slot
  // marked gone is still returned.
  if (handle == 0 || handle > slots_.size()) return {};
  return AcDbObjectId(slots_[handle - 1].get());
}

// The counter persists across calls and only increases. With prefix "*U" and the counter at 4, the
// first try is "*U5", then "*U6" if that name is taken. With no block table, the first candidate
// is returned.
std::string AcDbDatabase::nextAnonymousName(const std::string& prefix) {
  auto* table = cadhost::peek<AcDbSymbolTable>(blockTable_);
  for (;;) {
    std::string name = prefix + std::to_string(++anonymousCounter_);
    if (!table || !table->has(name.c_str())) return name;
  }
}

template <typename T>
static Acad::ErrorStatus openTable(AcDbObjectId id, T*& table, AcDb::OpenMode mode) {
  table = nullptr;
  if (id.isNull()) return Acad::eNoDatabase;
  return acdbOpenObject(table, id, mode);
}

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode m) { return openTable(blockTable_, t, m); }
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode m) { return openTable(layerTable_, t, m); }
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode m) { return openTable(linetypeTable_, t, m); }
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode m) { return openTable(textStyleTable_, t, m); }
Acad::ErrorStatus AcDbDatabase::getDimStyleTable(AcDbDimStyleTable*& t, AcDb::OpenMode m) { return openTable(dimStyleTable_, t, m); }

// Gives a null id if there is no block table or it has no "*MODEL_SPACE" entry.
AcDbObjectId AcDbDatabase::modelSpaceId() const {
  AcDbObjectId id;
  if (auto* t = cadhost::peek<AcDbSymbolTable>(blockTable_)) t->getAt("*MODEL_SPACE", id);
  return id;
}

AcDbObjectId AcDbDatabase::paperSpaceId() const {
  AcDbObjectId id;
  if (auto* t = cadhost::peek<AcDbSymbolTable>(blockTable_)) t->getAt("*PAPER_SPACE", id);
  return id;
}

// Rejects an id that is not a layer record, belongs to another database, or is erased, and leaves
// clayer_ unchanged in each case.
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layer) {
  auto* rec = cadhost::peek<AcDbLayerTableRecord>(layer);
  if (!rec || layer.database() != this || layer.isErased()) return Acad::eInvalidInput;
  clayer_ = layer;
  return Acad::eOk;
}

// The checks run in order: an empty path, then a missing or non-regular file (a filesystem error
// counts as not found), then a database that already has tables, which gives eAlreadyInDb.
// fileName_ changes only when the read succeeds.
Acad::ErrorStatus AcDbDatabase::readDwgFile(const char* path) {
  if (!path || !*path) return Acad::eInvalidInput;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Acad::eFileNotFound;
  if (!blockTable_.isNull()) return Acad::eAlreadyInDb;
  Acad::ErrorStatus es = format().read(path, *this);
  if (es == Acad::eOk) fileName_ = path;
  return es;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const char* path, AcDb::AcDbDwgVersion version) {
  if (!path || !*path) return Acad::eInvalidInput;
  Acad::ErrorStatus es = format().write(*this, path, version);
  if (es == Acad::eOk) fileName_ = path;
  return es;
}

// Replaces the content of block `name` with clones of the source's model space. Names starting
// with '*' are refused, and so is an existing block that is a layout.
Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const char* name, AcDbDatabase* source,
                                       bool /*preserveSourceDatabase*/) {
  blockId = AcDbObjectId();
  if (!source || source == this || !name || !*name || name[0] == '*') return Acad::eInvalidInput;
  AcDbObjectId srcSpace = source->modelSpaceId();
  auto* srcBlock = cadhost::peek<AcDbBlockTableRecord>(srcSpace);
  if (!srcBlock) return Acad::eNoDatabase;

  AcDbBlockTable* table = nullptr;
  if (Acad::ErrorStatus es = getBlockTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
  AcDbObjectId target;
  AcDbBlockTableRecord* block = nullptr;
  // The block is created when the name is not found in the table.
  const bool created = table->getAt(name, target) != Acad::eOk;
  if (!created) {
    if (Acad::ErrorStatus es = acdbOpenObject(block, target, AcDb::kForWrite); es != Acad::eOk) {
      table->close();
      return es;
    }
    if (block->isLayout()) {
      block->close();
      table->close();
      return Acad::eInvalidBlockName;
    }
  } else {
    auto fresh = std::make_unique<AcDbBlockTableRecord>();
    if (Acad::ErrorStatus es = fresh->setName(name); es != Acad::eOk) {
      table->close();
      return es;
    }
    if (Acad::ErrorStatus es = table->add(target, fresh.get()); es != Acad::eOk) {
      table->close();
      return es;
    }
    block = fresh.release();
  }
  // The block table is closed before cloning starts, while the target block stays open until its
  // old content is cleared.
  table->close();

  AcDbIdMapping mapping;
  mapping.setDeepCloneContext(AcDb::kDcInsert);
  mapping.setOrigDb(source);
  mapping.setDestDb(this);
  if (auto* l = cadhost::deepCloneListener()) l->beginDeepClone(this, mapping);
  // The old content goes; references of the block keep its id and show the new content.
  std::vector<AcDbObjectId> old = block->entities_;
  for (AcDbObjectId id : old) {
    AcDbObject* e = nullptr;
    if (acdbOpenAcDbObject(e, id, AcDb::kForWrite) == Acad::eOk) {
      e->erase();
      e->close();
    }
  }
  // The id list is cleared only after every entity on it has been erased.
  block->entities_.clear();
  block->close();

  DeepCloner cloner(this, mapping);
  cloner.refuseBlockName(name);
  for (AcDbObjectId id : srcBlock->entityIds()) {
    if (id.isErased()) continue;
    cloner.cloneEntityInto(id, target, true);
  }
  Acad::ErrorStatus es = cloner.translate();
  // The listener's end call comes before the result is checked, so it runs on failure as well as
  // on success.
  if (auto* l = cadhost::deepCloneListener()) l->endDeepClone(mapping);
  if (es != Acad::eOk) {
    // A block that contains itself would never end; take the clones out again.
    for (AcDbObjectId id : cloner.clones())
      if (auto* o = cadhost::modifyObject(id)) o->erased_ = true;
    // A block that already existed stays, now empty, because its old entities were erased above.
    // Only a block created by this call is marked erased.
    if (auto* b = cadhost::modify<AcDbBlockTableRecord>(target)) {
      b->entities_.clear();
      if (created) b->erased_ = true;
    }
    return es;
  }
  blockId = target;
  return Acad::eOk;
}

// Every id is checked against this database before anything is cloned, so a single foreign id
// changes nothing. Erased ids are skipped. Unlike insert, a failed translate leaves any clones
// already made in place.
Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                 AcDbIdMapping& mapping, bool /*deferXlation*/) {
  auto* block = cadhost::peek<AcDbBlockTableRecord>(owner);
  if (!block || owner.database() != this) return Acad::eWrongDatabase;
  for (AcDbObjectId id : ids)
    if (id.database() != this) return Acad::eWrongDatabase;
  mapping.setOrigDb(this);
  mapping.setDestDb(this);
  if (auto* l = cadhost::deepCloneListener()) l->beginDeepClone(this, mapping);
  DeepCloner cloner(this, mapping);
  for (AcDbObjectId id : ids)
    if (!id.isErased()) cloner.cloneEntityInto(id, owner, true);
  Acad::ErrorStatus es = cloner.translate();
  if (auto* l = cadhost::deepCloneListener()) l->endDeepClone(mapping);
  return es;
}
