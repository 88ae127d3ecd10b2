/*
 * Tests an entity's DXF groups against a selection filter list. Every filter entry must match at
 * least one group with its code: text as a wildcard pattern, reals within 1e-10, integers and
 * points by value. When the entity has no group with a code, only colour, linetype and visibility
 * fall back to their defaults.
 */
#include "cad/host/entity_filter.h"

#include <cmath>

#include "cad/db/entity.h"
#include "cad/host/wildcard.h"

namespace cadhost {
namespace {

bool groupMatches(const DxfList& dxf, const resbuf& f) {
  const int code = f.restype;
  bool seen = false;
  for (const DxfGroup& g : dxf) {
    if (g.code != code) continue;
    seen = true;
    if (auto s = std::get_if<std::string>(&g.value)) {
      if (f.resval.rstring && wildcardMatch(*s, f.resval.rstring)) return true;
    } else if (auto i = std::get_if<int>(&g.value)) {
      if (*i == f.resval.rint) return true;
    } else if (auto d = std::get_if<double>(&g.value)) {
      if (std::fabs(*d - f.resval.rreal) < 1e-10) return true;
    } else if (auto p = std::get_if<AcGePoint3d>(&g.value)) {
      if (p->isEqualTo(AcGePoint3d(f.resval.rpoint[0], f.resval.rpoint[1], f.resval.rpoint[2]), 1e-10)) return true;
    }
  }
  // Getting here with seen set means groups of this code existed but none matched. A default
  // applies only when the code is absent: a filter for colour 62 = 256 matches an entity with no
  // group 62.
  if (seen) return false;
  switch (code) {
    case 62: return f.resval.rint == 256;
    case 60: return f.resval.rint == 0;
    case 6: return f.resval.rstring && wildcardMatch("BYLAYER", f.resval.rstring);
    default: return false;
  }
}

}  // namespace

bool matchesFilter(const AcDbEntity& entity, const resbuf* filter) {
  if (!filter) return true;
  DxfList dxf = entity.dxf();
  for (const resbuf* f = filter; f; f = f->rbnext) {
    // Value types follow the group code ranges: texts 0-9 and 100-..., points 10-39, reals
    // 40-59, integers 60-99.
    const int code = f->restype;
    const bool text = (code >= 0 && code <= 9) || (code >= 100 && code < 1000);
    // A text-range entry without a string can match nothing, so the whole filter fails.
    if (text && !f->resval.rstring) return false;
    if (!groupMatches(dxf, *f)) return false;
  }
  return true;
}

}  // namespace cadhost
