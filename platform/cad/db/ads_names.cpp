// Entity names: the pair (handle, database serial) that applications hold instead of ids.

#include "cad/acdb.h"

// Both parts must be positive: the serial finds the database and the handle finds the object in
// it. On any miss, id is left null and eInvalidInput is returned.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  id = AcDbObjectId();
  if (!name || name[0] <= 0 || name[1] <= 0) return Acad::eInvalidInput;
  AcDbDatabase* db = AcDbDatabase::fromSerial(static_cast<std::uint64_t>(name[1]));
  if (!db) return Acad::eInvalidInput;
  AcDbObjectId found = db->idFromHandle(static_cast<std::uint64_t>(name[0]));
  if (found.isNull()) return Acad::eInvalidInput;
  id = found;
  return Acad::eOk;
}

// On failure the name is left as (0, 0), which acdbGetObjectId refuses because both parts must be
// positive.
Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
  if (!name) return Acad::eInvalidInput;
  name[0] = name[1] = 0;
  if (id.isNull() || !id.database()) return Acad::eNullObjectId;
  name[0] = static_cast<std::int64_t>(id.handle());
  name[1] = static_cast<std::int64_t>(id.database()->serial());
  return Acad::eOk;
}
