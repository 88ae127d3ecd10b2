#pragma once
// The database's record of one object: the object itself and who has it open. Internal to
// the host; applications see it only through AcDbObjectId.

#include <cstdint>
#include <memory>

#include "cad/db/object.h"

namespace cadhost {

struct ObjectSlot {
  AcDbDatabase* db = nullptr;
  std::uint64_t handle = 0;
  std::unique_ptr<AcDbObject> object;
  int readers = 0;
  bool writer = false;
  bool gone = false;  // its creation was undone

  bool isOpen() const { return writer || readers > 0; }
};

}  // namespace cadhost

namespace cadhost {

// The object behind an id without opening it: the host's own reads and bookkeeping.
inline AcDbObject* peekObject(AcDbObjectId id) {
  ObjectSlot* s = id.slot();
  return s && !s->gone ? s->object.get() : nullptr;
}
template <typename T>
T* peek(AcDbObjectId id) {
  return dynamic_cast<T*>(peekObject(id));
}
// The same, for a change the undo journal must record first.
AcDbObject* modifyObject(AcDbObjectId id);
template <typename T>
T* modify(AcDbObjectId id) {
  return dynamic_cast<T*>(modifyObject(id));
}

}  // namespace cadhost
