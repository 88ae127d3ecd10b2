#pragma once
// The transaction manager: objects got through a transaction stay open until it ends, and
// aborting it puts back what the transaction changed. Transactions nest; ending or aborting
// applies to the newest. Host main thread only.

#include <memory>
#include <vector>

#include "cad/db/object.h"

class AcTransaction {
 public:
  // Opens through the transaction; asking twice for one object gives the same pointer
  // (upgraded to write when asked).
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);

 private:
  friend class AcTransactionManager;
  struct Held {
    AcDbObjectId id;
    AcDbObject* obj = nullptr;
    std::unique_ptr<AcDbObject> before;  // state at the first write, for abort
  };
  void closeAll();
  void restoreAll();
  std::vector<Held> held_;
};

class AcTransactionManager {
 public:
  AcTransaction* startTransaction();
  Acad::ErrorStatus endTransaction();
  Acad::ErrorStatus abortTransaction();
  int numActiveTransactions() const { return static_cast<int>(stack_.size()); }
  AcTransaction* topTransaction() { return stack_.empty() ? nullptr : stack_.back().get(); }
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
  // Display updates: the host counts them (nothing is painted yet).
  Acad::ErrorStatus queueForGraphicsFlush();
  Acad::ErrorStatus flushGraphics();
  int graphicsFlushes() const { return flushes_; }

 private:
  std::vector<std::unique_ptr<AcTransaction>> stack_;
  int flushes_ = 0;
};

// The host's transaction manager.
AcTransactionManager* acdbTransactionManager();
#define actrTransactionManager (acdbTransactionManager())
