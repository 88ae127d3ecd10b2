/*
 * Implements the open/close protocol that objects and ids share through a slot. acdbOpenAcDbObject
 * counts readers on the slot or marks its single writer, and close, upgradeOpen and downgradeOpen
 * move the same counters back. Ids and objects answer erased, database and handle questions by
 * reading that slot, so an object with no slot counts as both writable and readable. Before a slot
 * gains its writer, the database's undo journal is told through willModify, so the change that
 * follows can be recorded.
 */
#include "cad/db/object.h"

#include "cad/db/database.h"
#include "cad/db/object_slot.h"
#include "cad/db/undo_journal.h"

const AcDbObjectId AcDbObjectId::kNull{};

namespace {
// A reader count far beyond any honest use: a leak of opens, not a reader.
constexpr int kMaxReaders = 256;
}  // namespace

// Maps each listed status to the spelling of its own enumerator through the NAME macro.
const char* acadErrorStatusText(Acad::ErrorStatus es) {
  switch (es) {
#define NAME(e) \
  case Acad::e: return #e;
    NAME(eOk) NAME(eNotImplementedYet) NAME(eNullObjectId) NAME(eInvalidInput) NAME(eKeyNotFound)
    NAME(eDuplicateRecordName) NAME(eWasErased) NAME(eWasOpenForWrite) NAME(eWasOpenForRead)
    NAME(eNotOpenForWrite) NAME(eNotOpenForRead) NAME(eWrongObjectType) NAME(eNotInDatabase)
    NAME(eAlreadyInDb) NAME(eFileNotFound) NAME(eBadDwgHeader) NAME(eCannotScaleNonUniformly)
    NAME(eNotApplicable) NAME(eSelfReference) NAME(eWrongDatabase) NAME(eAtMaxReaders)
    NAME(eObjectIsReferenced) NAME(eCannotBeErasedByCaller) NAME(eInvalidBlockName)
    NAME(eNoDatabase) NAME(eInvalidExtents) NAME(eOutOfRange) NAME(eNotThatKindOfClass)
    NAME(eNoActiveTransactions) NAME(eNotTopTransaction) NAME(eFilerError)
#undef NAME
  }
  // Reached for a value outside the switch, such as a status cast from an unlisted integer.
  return "eUnknownErrorStatus";
}

// ---- ids ----

bool AcDbObjectId::isErased() const {
  // Erased when the slot's creation was undone, its object has been dropped, or the object is
  // flagged erased; a null id is never erased.
  return slot_ && (slot_->gone || !slot_->object || slot_->object->isErased());
}
AcDbDatabase* AcDbObjectId::database() const { return slot_ ? slot_->db : nullptr; }
std::uint64_t AcDbObjectId::handle() const { return slot_ ? slot_->handle : 0; }

// ---- objects ----

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(slot_); }
AcDbDatabase* AcDbObject::database() const { return slot_ ? slot_->db : nullptr; }
// Without a slot the object belongs to its creator, so it can be changed without being opened.
bool AcDbObject::isWriteEnabled() const { return !slot_ || slot_->writer; }
bool AcDbObject::isReadEnabled() const { return !slot_ || slot_->isOpen(); }

Acad::ErrorStatus AcDbObject::checkWrite() const {
  return isWriteEnabled() ? Acad::eOk : Acad::eNotOpenForWrite;
}

Acad::ErrorStatus AcDbObject::close() {
  if (!slot_) return Acad::eNotInDatabase;
  // The writer is released first; a writer and readers never coexist, because a write open refuses
  // while readers remain and a read open refuses while a writer holds it.
  if (slot_->writer) {
    slot_->writer = false;
    return Acad::eOk;
  }
  if (slot_->readers > 0) {
    --slot_->readers;
    return Acad::eOk;
  }
  // Closing more often than the object was opened lands here instead of driving the count
  // negative.
  return Acad::eNotOpenForRead;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!slot_) return Acad::eOk;
  if (slot_->writer) return Acad::eWasOpenForWrite;
  // Only a sole reader may upgrade: with 0 readers the object isn't open, and with 2 or more
  // another opener still holds it.
  if (slot_->readers != 1) return slot_->readers == 0 ? Acad::eNotOpenForRead : Acad::eWasOpenForRead;
  // The journal is told before the writer flag is set, in the same order as a kForWrite open.
  slot_->db->undoJournal().willModify(slot_);
  slot_->readers = 0;
  slot_->writer = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!slot_ || !slot_->writer) return Acad::eNotOpenForWrite;
  slot_->writer = false;
  // The writer becomes the single reader, so a later close() brings the count back to 0.
  slot_->readers = 1;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!slot_) return Acad::eNotInDatabase;
  // Erasing an erased object reports eWasErased; unerasing an unerased one is a harmless eOk.
  if (erased_ == erasing) return erasing ? Acad::eWasErased : Acad::eOk;
  // The subclass may refuse, and erased_ changes only after it agrees.
  if (Acad::ErrorStatus es = subErase(erasing); es != Acad::eOk) return es;
  erased_ = erasing;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::copyFrom(const AcDbObject* other) {
  if (!other) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The exact dynamic classes must match, because assignFrom static_casts its argument to the
  // receiving class.
  if (typeid(*other) != typeid(*this)) return Acad::eWrongObjectType;
  // Self-copy comes after the checks, so on a read-only object it still reports eNotOpenForWrite.
  if (other == this) return Acad::eOk;
  return copyFromImpl(*other);
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
  // Cleared first so that every failure leaves the caller holding null.
  obj = nullptr;
  cadhost::ObjectSlot* slot = id.slot();
  if (!slot) return Acad::eNullObjectId;
  if (slot->gone || !slot->object) return Acad::eWasErased;
  if (slot->object->isErased() && !openErased) return Acad::eWasErased;
  // A writer excludes every other opener, for read or for write.
  if (slot->writer) return Acad::eWasOpenForWrite;
  if (mode == AcDb::kForWrite) {
    if (slot->readers > 0) return Acad::eWasOpenForRead;
    slot->db->undoJournal().willModify(slot);
    slot->writer = true;
  } else {
    // With 256 readers already open, the next read open fails.
    if (slot->readers >= kMaxReaders) return Acad::eAtMaxReaders;
    ++slot->readers;
  }
  obj = slot->object.get();
  return Acad::eOk;
}

// Clears identity only; the state copied by clone stays, so the copy can later be added to a
// database as a new object.
void cadhost::detachCopy(AcDbObject& copy) {
  copy.slot_ = nullptr;
  copy.owner_ = AcDbObjectId();
  copy.erased_ = false;
}
