#pragma once
// Deep cloning inside one database or from another: objects are copied with everything
// they own; their references are then translated to the clones, or, across databases, to
// the destination's records of the same names (records and blocks missing there are cloned
// along, anonymous blocks always, under fresh names). Host internal; main thread only.

#include <string>
#include <vector>

#include "cad/db/database.h"
#include "cad/db/id_mapping.h"

namespace cadhost {

// Receives the begin and end of every deep clone (the host forwards them to the editor
// reactors). Not owned.
class DeepCloneListener {
 public:
  virtual ~DeepCloneListener() = default;
  virtual void beginDeepClone(AcDbDatabase* dest, AcDbIdMapping& mapping) = 0;
  virtual void endDeepClone(AcDbIdMapping& mapping) = 0;
};
void setDeepCloneListener(DeepCloneListener* listener);
DeepCloneListener* deepCloneListener();

}  // namespace cadhost

class DeepCloner {
 public:
  DeepCloner(AcDbDatabase* dest, AcDbIdMapping& mapping) : dest_(dest), map_(mapping) {}
  // A reference to a block of this name is a block referring to itself.
  void refuseBlockName(std::string name) { refusedName_ = std::move(name); }

  // Clones an entity (with what it owns) to the end of the block `owner` of the destination.
  AcDbObjectId cloneEntityInto(AcDbObjectId src, AcDbObjectId owner, bool primary);
  // Translates the references of everything cloned so far.
  Acad::ErrorStatus translate();
  const std::vector<AcDbObjectId>& clones() const { return cloned_; }

 private:
  AcDbObjectId cloneObject(AcDbObjectId src, AcDbObjectId owner, bool primary);
  AcDbObjectId resolveForeign(AcDbObjectId ref);
  AcDbObjectId tableFor(const AcDbObject* record) const;
  AcDbObjectId addToTable(AcDbObjectId src, AcDbObjectId table, bool anonymous);

  AcDbDatabase* dest_;
  AcDbIdMapping& map_;
  std::vector<AcDbObjectId> cloned_;
  std::string refusedName_;
  bool selfReference_ = false;
};
