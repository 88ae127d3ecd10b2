#pragma once
// The record of a deep clone: which object became which.

#include <map>

#include "cad/db/object.h"

class AcDbDatabase;

struct AcDbIdPair {
  AcDbObjectId key;    // the original
  AcDbObjectId value;  // its clone (or its counterpart in the destination)
  bool isCloned = false;
  bool isPrimary = false;  // asked for, not brought along by an owner or a reference
  bool isOwnerXlated = true;
};

class AcDbIdMapping {
 public:
  AcDbIdMapping() = default;
  AcDb::DeepCloneType deepCloneContext() const { return context_; }
  void setDeepCloneContext(AcDb::DeepCloneType c) { context_ = c; }
  AcDbDatabase* destDb() const { return dest_; }
  void setDestDb(AcDbDatabase* db) { dest_ = db; }
  AcDbDatabase* origDb() const { return orig_; }
  void setOrigDb(AcDbDatabase* db) { orig_ = db; }

  void assign(const AcDbIdPair& pair);
  bool compute(AcDbIdPair& pair) const;  // fills value from key; false when unknown
  bool change(const AcDbIdPair& pair);
  bool del(AcDbObjectId key);
  size_t size() const { return pairs_.size(); }
  const std::map<AcDbObjectId, AcDbIdPair>& pairs() const { return pairs_; }

 private:
  std::map<AcDbObjectId, AcDbIdPair> pairs_;
  AcDb::DeepCloneType context_ = AcDb::kDcCopy;
  AcDbDatabase* dest_ = nullptr;
  AcDbDatabase* orig_ = nullptr;
};

// Walks the pairs of a mapping, ordered by the keys' handles.
class AcDbIdMappingIter {
 public:
  explicit AcDbIdMappingIter(const AcDbIdMapping& m) : map_(m.pairs()), it_(map_.begin()) {}
  void start() { it_ = map_.begin(); }
  bool done() const { return it_ == map_.end(); }
  void next() { ++it_; }
  bool getMap(AcDbIdPair& pair) const {
    if (done()) return false;
    pair = it_->second;
    return true;
  }

 private:
  const std::map<AcDbObjectId, AcDbIdPair>& map_;
  std::map<AcDbObjectId, AcDbIdPair>::const_iterator it_;
};
