/*
 * Runs nested transactions over the object store: the manager keeps a stack, and only the
 * innermost transaction receives getObject calls. A transaction holds each object it opened once,
 * with a clone taken when the object is first opened or upgraded for write. Ending closes them all
 * in reverse order; aborting closes them and swaps the clones back into their slots.
 */
#include "cad/actrans.h"

#include "cad/db/database.h"
#include "cad/db/object_slot.h"

// One manager for the whole process, created on first use.
AcTransactionManager* acdbTransactionManager() {
  static AcTransactionManager manager;
  return &manager;
}

Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  for (auto& h : held_) {
    if (h.id != id) continue;
    // A repeated request reuses the held object; the first write request upgrades it and snapshots
    // its state before any change.
    if (mode == AcDb::kForWrite && !h.obj->isWriteEnabled()) {
      if (Acad::ErrorStatus es = h.obj->upgradeOpen(); es != Acad::eOk) return es;
      h.before = h.obj->clone();
    }
    obj = h.obj;
    return Acad::eOk;
  }
  AcDbObject* o = nullptr;
  if (Acad::ErrorStatus es = acdbOpenAcDbObject(o, id, mode, openErased); es != Acad::eOk) return es;
  Held h{id, o, mode == AcDb::kForWrite ? o->clone() : nullptr};
  held_.push_back(std::move(h));
  obj = o;
  return Acad::eOk;
}

void AcTransaction::closeAll() {
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) it->obj->close();
  held_.clear();
}

void AcTransaction::restoreAll() {
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    it->obj->close();
    // Only objects opened or upgraded for write have a snapshot to put back; read-only opens are
    // just closed.
    if (it->before)
      if (cadhost::ObjectSlot* slot = it->id.slot()) slot->object.swap(it->before);
  }
  held_.clear();
}

AcTransaction* AcTransactionManager::startTransaction() {
  stack_.push_back(std::make_unique<AcTransaction>());
  return stack_.back().get();
}

Acad::ErrorStatus AcTransactionManager::endTransaction() {
  if (stack_.empty()) return Acad::eNoActiveTransactions;
  stack_.back()->closeAll();
  stack_.pop_back();
  ++flushes_;
  return Acad::eOk;
}

Acad::ErrorStatus AcTransactionManager::abortTransaction() {
  if (stack_.empty()) return Acad::eNoActiveTransactions;
  stack_.back()->restoreAll();
  stack_.pop_back();
  return Acad::eOk;
}

Acad::ErrorStatus AcTransactionManager::getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                                  bool openErased) {
  obj = nullptr;
  if (stack_.empty()) return Acad::eNoActiveTransactions;
  return stack_.back()->getObject(obj, id, mode, openErased);
}

Acad::ErrorStatus AcTransactionManager::queueForGraphicsFlush() { return Acad::eOk; }

Acad::ErrorStatus AcTransactionManager::flushGraphics() {
  ++flushes_;
  return Acad::eOk;
}
