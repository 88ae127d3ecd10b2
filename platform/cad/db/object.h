#pragma once
// Objects of a drawing database, their ids and the open/close protocol.
//
// Every object that lives in a database is owned by it and reached through an AcDbObjectId.
// To read or change it, open it (acdbOpenAcDbObject) and close it again with close(): any
// number of readers, or one writer. An object made with `new`/make_unique belongs to the
// caller until it is added to a database (appendAcDbEntity, AcDbSymbolTable::add), which then
// owns it and leaves it open for write; the caller closes it. Host main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Acad {
enum ErrorStatus {
  eOk = 0,
  eNotImplementedYet,
  eNullObjectId,
  eInvalidInput,
  eKeyNotFound,
  eDuplicateRecordName,
  eWasErased,
  eWasOpenForWrite,
  eWasOpenForRead,
  eNotOpenForWrite,
  eNotOpenForRead,
  eWrongObjectType,
  eNotInDatabase,
  eAlreadyInDb,
  eFileNotFound,
  eBadDwgHeader,
  eCannotScaleNonUniformly,
  eNotApplicable,
  eSelfReference,
  eWrongDatabase,
  eAtMaxReaders,
  eObjectIsReferenced,
  eCannotBeErasedByCaller,
  eInvalidBlockName,
  eNoDatabase,
  eInvalidExtents,
  eOutOfRange,
  eNotThatKindOfClass,
  eNoActiveTransactions,
  eNotTopTransaction,
  eFilerError,
};
}  // namespace Acad

// The name of an error status ("eOk", "eWasErased" ...), for messages.
const char* acadErrorStatusText(Acad::ErrorStatus es);

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum Visibility { kVisible = 0, kInvisible = 1 };
// Releases a drawing can be saved as.
enum AcDbDwgVersion { kDHL_1009 = 1009, kDHL_1014 = 1014, kDHL_CURRENT = kDHL_1014 };
// Why objects are being deep-cloned (AcDbIdMapping::deepCloneContext).
enum DeepCloneType {
  kDcCopy = 0,
  kDcExplode = 1,
  kDcBlock = 2,
  kDcXrefBind = 3,
  kDcSymTableMerge = 4,
  kDcInsert = 6,
  kDcWblock = 7,
  kDcObjects = 8,
};
}  // namespace AcDb

class AcDbDatabase;
class AcDbObject;
namespace cadhost {
struct ObjectSlot;
// Makes a clone a new object of no database (it keeps its state, not the identity).
void detachCopy(AcDbObject& copy);
}

// Refers to one object of a database. Null by default. Stays valid as long as its database.
class AcDbObjectId {
 public:
  AcDbObjectId() = default;
  explicit AcDbObjectId(cadhost::ObjectSlot* slot) : slot_(slot) {}

  bool isNull() const { return slot_ == nullptr; }
  bool isValid() const { return slot_ != nullptr; }
  // Erased, or its creation was undone.
  bool isErased() const;
  AcDbDatabase* database() const;
  std::uint64_t handle() const;  // unique within its database, never reused
  cadhost::ObjectSlot* slot() const { return slot_; }

  bool operator==(const AcDbObjectId& o) const { return slot_ == o.slot_; }
  bool operator!=(const AcDbObjectId& o) const { return slot_ != o.slot_; }
  bool operator<(const AcDbObjectId& o) const { return handle() < o.handle() || (handle() == o.handle() && slot_ < o.slot_); }

  static const AcDbObjectId kNull;

 private:
  cadhost::ObjectSlot* slot_ = nullptr;
};
using AcDbObjectIdArray = std::vector<AcDbObjectId>;

// How an object refers to another: an owned object is cloned with its owner, a hard
// reference is translated to the clone's (or the destination's) counterpart.
enum class IdRole { Owned, Reference };
using IdVisitor = std::function<void(AcDbObjectId& id, IdRole role)>;

#define ACDB_DECLARE_MEMBERS(CLASS)                                                        \
 public:                                                                                   \
  const char* isA() const override { return #CLASS; }                                      \
  std::unique_ptr<AcDbObject> clone() const override { return std::make_unique<CLASS>(*this); } \
  void assignFrom(const AcDbObject& o) override { *this = static_cast<const CLASS&>(o); }  \
  static CLASS* cast(AcDbObject* o) { return dynamic_cast<CLASS*>(o); }                   \
  static const CLASS* cast(const AcDbObject* o) { return dynamic_cast<const CLASS*>(o); }

class AcDbObject {
 public:
  AcDbObject() = default;
  AcDbObject(const AcDbObject&) = default;
  virtual ~AcDbObject() = default;

  // The class name ("AcDbLine" ...).
  virtual const char* isA() const { return "AcDbObject"; }
  // A copy of this object's whole state, not in any database.
  virtual std::unique_ptr<AcDbObject> clone() const { return std::make_unique<AcDbObject>(*this); }
  // Presents every id field (owned objects and references) for cloning and translation.
  virtual void visitIds(const IdVisitor&) {}

  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const { return owner_; }
  AcDbDatabase* database() const;
  bool isDatabaseResident() const { return slot_ != nullptr; }
  bool isErased() const { return erased_; }
  bool isWriteEnabled() const;
  bool isReadEnabled() const;

  // Ends this opener's use of the object (a reader or the writer).
  Acad::ErrorStatus close();
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  // Needs the object open for write. Erased objects stay in the database (undo revives them).
  Acad::ErrorStatus erase(bool erasing = true);
  // Copies the state of `other` (same class) onto this object, keeping its identity.
  Acad::ErrorStatus copyFrom(const AcDbObject* other);

 protected:
  // eOk when a change is allowed: not in a database, or open for write.
  Acad::ErrorStatus checkWrite() const;
  // A subclass may refuse erasing (e.g. a block still referenced).
  virtual Acad::ErrorStatus subErase(bool /*erasing*/) { return Acad::eOk; }
  // Called once the object (and what it owns) has become database-resident.
  virtual void addedToDatabase() {}
  // Assignment copies state only: the object keeps its identity (database, owner, erased).
  AcDbObject& operator=(const AcDbObject&) { return *this; }
  // Assigns the state of `other`, which is of this object's class.
  virtual void assignFrom(const AcDbObject&) {}
  virtual Acad::ErrorStatus copyFromImpl(const AcDbObject& other) {
    assignFrom(other);
    return Acad::eOk;
  }

 private:
  friend class AcDbDatabase;
  friend struct cadhost::ObjectSlot;
  friend class DeepCloner;
  friend void cadhost::detachCopy(AcDbObject& copy);
  cadhost::ObjectSlot* slot_ = nullptr;
  AcDbObjectId owner_;
  bool erased_ = false;
};

// Opens an object by id. Readers may share; a writer is alone. Erased objects open only with
// openErased.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);

// Opens and checks the class; on a wrong class the object is closed again.
template <typename T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
  obj = nullptr;
  AcDbObject* o = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(o, id, mode, openErased);
  if (es != Acad::eOk) return es;
  obj = dynamic_cast<T*>(o);
  if (!obj) {
    o->close();
    return Acad::eNotThatKindOfClass;
  }
  return Acad::eOk;
}

// Closes an open object at the end of a scope.
template <typename T>
class AcDbObjectCloser {
 public:
  explicit AcDbObjectCloser(T* obj = nullptr) : obj_(obj) {}
  ~AcDbObjectCloser() {
    if (obj_) obj_->close();
  }
  AcDbObjectCloser(const AcDbObjectCloser&) = delete;
  AcDbObjectCloser& operator=(const AcDbObjectCloser&) = delete;
  T* get() const { return obj_; }
  T* operator->() const { return obj_; }
  T* release() { return std::exchange(obj_, nullptr); }

 private:
  T* obj_;
};
