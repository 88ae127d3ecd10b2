/*
 * Turns the host's reader limit into a release number and name, and decides whether a file of a
 * given stamp may go to the host.
 */
#include "blockops/insertable_release.h"

#include "cad/aced.h"
#include "drawing/dwg_version.h"

namespace blockops {

InsertableRelease insertableRelease(int hostLimit) {
  InsertableRelease r;
  // Zero or a negative limit keeps the defaults (1014, "R14.0").
  if (hostLimit <= 0) return r;
  r.version = hostLimit;
  r.name = hostLimit == 1014 ? "R14.0" : std::string(dwg::releaseName(static_cast<std::int16_t>(hostLimit)));
  return r;
}

InsertableRelease insertableRelease() { return insertableRelease(acedGetReaderLimit()); }

bool hostCanRead(std::int16_t version, bool isDxf, const InsertableRelease& limit) {
  if (isDxf) return true;
  return version != 0 && version <= limit.version;
}

}  // namespace blockops
