// Selection sets and entities of the host's interface.

#include <algorithm>
#include <cstdio>

#include "cad/acdb.h"
#include "cad/ads.h"
#include "cad/host/entity_filter.h"
#include "cad/host/host.h"
#include "os/ascii_text.h"

using cadhost::Host;

namespace {

// An entity name must be non-null, have a positive first word and not carry SelectionSets::kTag in
// its second word. So a selection-set name passed where an entity is expected is refused before
// any lookup.
bool isEntityName(const ads_name n) { return n && n[1] != cadhost::SelectionSets::kTag && n[0] > 0; }

}  // namespace

// ss is cleared to zero first, so on the failures before create the caller holds the empty name.
// Each mode fills ids, and a set is created only when ids is non-empty; an empty result gives
// RTERROR rather than an empty set.
int ads_ssget(const char* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss) {
  if (!ss) return RTERROR;
  ss[0] = ss[1] = 0;
  Host& host = Host::instance();
  AcDbDatabase* db = host.currentDatabase();
  if (!db) return RTERROR;
  std::vector<AcDbObjectId> ids;
  // Used by the I, P and L modes, whose candidates were not chosen through the filter. Each is
  // reopened and checked with matchesFilter, and it is dropped if it can no longer be opened.
  auto keep = [&](const std::vector<AcDbObjectId>& from) {
    for (AcDbObjectId id : from) {
      AcDbEntity* e = nullptr;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      if (cadhost::matchesFilter(*e, filter)) ids.push_back(id);
      e->close();
    }
  };
  std::string m = mode ? mode : "";
  // Modes are compared after upper-casing, so "x" and "X" behave alike; a null mode counts as the
  // empty one.
  m = os::upperAscii(m);
  if (m.empty()) {
    // What the user picked before the program asked (drawn dashed) is the selection, as
    // for the host's own commands; only without one does the user get asked.
    int rc = host.selectObjects(filter, ids, true);
    // Only cancellation is passed on; any other return falls through to the empty check. Previous
    // is updated only by this interactive mode, and only when something was picked.
    if (rc == RTCAN) return RTCAN;
    if (!ids.empty()) host.previous() = ids;
  } else if (m == "X") {
    // All entities of the drawing that pass the filter, with no prompt.
    ids = host.allEntities(filter);
  } else if (m == "I") {
    keep(host.pickfirst());
  } else if (m == "P") {
    keep(host.previous());
  } else if (m == "L") {
    // The newest entity the user can see, as "Last" at the prompt.
    AcDbObjectId last = host.lastVisibleEntity();
    if (!last.isNull()) keep({last});
  } else if ((m == "W" || m == "C") && pt1 && pt2) {
    // The same as the user's window: answered through the selection prompt.
    auto* a = static_cast<const ads_real*>(pt1);
    auto* b = static_cast<const ads_real*>(pt2);
    std::deque<cadhost::InputEvent> args;
    args.push_back(cadhost::InputEvent::makeText(m));
    args.push_back(cadhost::InputEvent::makePoint(cadhost::InputEvent::Point, {a[0], a[1], a[2]}));
    args.push_back(cadhost::InputEvent::makePoint(cadhost::InputEvent::Point, {b[0], b[1], b[2]}));
    args.push_back(cadhost::InputEvent::make(cadhost::InputEvent::Enter));
    ids = host.allEntities(filter);
    std::vector<AcDbObjectId> picked;
    // Windows are computed directly rather than through the prompt, quietly.
    AcGeMatrix3d toW = host.ucsToWorld();
    AcGePoint3d p = toW.apply(AcGePoint3d(a[0], a[1], a[2])), q = toW.apply(AcGePoint3d(b[0], b[1], b[2]));
    AcGePoint3d lo(std::min(p.x, q.x), std::min(p.y, q.y), 0), hi(std::max(p.x, q.x), std::max(p.y, q.y), 0);
    for (AcDbObjectId id : ids) {
      AcDbEntity* e = nullptr;
      AcDbExtents ext;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      bool ok = e->getGeomExtents(ext) == Acad::eOk;
      e->close();
      if (!ok) continue;
      // W keeps entities whose extents lie wholly inside the box; C keeps those whose extents
      // merely overlap it. With corners (0,0) and (10,10), extents (5,5)-(15,15) fail the inside
      // test but pass the overlap test, so only C keeps them. Entities without geometric extents
      // are skipped.
      bool in = ext.minPoint().x >= lo.x && ext.minPoint().y >= lo.y && ext.maxPoint().x <= hi.x && ext.maxPoint().y <= hi.y;
      bool touch = ext.maxPoint().x >= lo.x && ext.maxPoint().y >= lo.y && ext.minPoint().x <= hi.x && ext.minPoint().y <= hi.y;
      if (m == "W" ? in : touch) picked.push_back(id);
    }
    ids = picked;
  } else {
    // Unknown modes, and W or C without both points, end here.
    return RTERROR;
  }
  if (ids.empty()) return RTERROR;
  return host.selectionSets().create(std::move(ids), ss) ? RTNORM : RTERROR;
}

// With no entity (null or the zero name) and no set, an empty set is made; with no set, a new set
// holds just the entity. Given a set, the entity is appended only if absent, and result receives
// that same set name rather than a new one.
int ads_ssadd(const ads_name ename, const ads_name ss, ads_name result) {
  if (!result) return RTERROR;
  Host& host = Host::instance();
  AcDbObjectId id;
  const bool haveEntity = ename && (ename[0] != 0 || ename[1] != 0);
  if (haveEntity && (!isEntityName(ename) || acdbGetObjectId(id, ename) != Acad::eOk)) return RTERROR;
  if (!ss || (ss[0] == 0 && ss[1] == 0)) {
    std::vector<AcDbObjectId> ids;
    if (haveEntity) ids.push_back(id);
    return host.selectionSets().create(std::move(ids), result) ? RTNORM : RTERROR;
  }
  auto* set = host.selectionSets().find(ss);
  if (!set) return RTERROR;
  if (haveEntity && std::find(set->begin(), set->end(), id) == set->end()) set->push_back(id);
  result[0] = ss[0];
  result[1] = ss[1];
  return RTNORM;
}

// The entity must already be in the set. Only the first matching id is removed, and the set stays
// allocated even when emptied.
int ads_ssdel(const ads_name ename, const ads_name ss) {
  AcDbObjectId id;
  auto* set = Host::instance().selectionSets().find(ss);
  if (!set || !isEntityName(ename) || acdbGetObjectId(id, ename) != Acad::eOk) return RTERROR;
  auto it = std::find(set->begin(), set->end(), id);
  if (it == set->end()) return RTERROR;
  set->erase(it);
  return RTNORM;
}

// Indexes run from 0 to size-1: in a set of 3, an i of 3 or -1 gives RTERROR and leaves entres
// untouched.
int ads_ssname(const ads_name ss, long i, ads_name entres) {
  if (!entres) return RTERROR;
  auto* set = Host::instance().selectionSets().find(ss);
  if (!set || i < 0 || static_cast<size_t>(i) >= set->size()) return RTERROR;
  return acdbGetAdsName(entres, (*set)[static_cast<size_t>(i)]) == Acad::eOk ? RTNORM : RTERROR;
}

int ads_sslength(const ads_name ss, long* len) {
  auto* set = Host::instance().selectionSets().find(ss);
  if (!set || !len) return RTERROR;
  *len = static_cast<long>(set->size());
  return RTNORM;
}

int ads_ssfree(const ads_name ss) { return Host::instance().selectionSets().release(ss) ? RTNORM : RTERROR; }

// Takes the database's last entity, unlike ssget's L mode, which asks the host for the last
// visible one.
int ads_entlast(ads_name result) {
  if (!result) return RTERROR;
  result[0] = result[1] = 0;
  AcDbDatabase* db = Host::instance().currentDatabase();
  AcDbObjectId last = db ? db->lastEntity() : AcDbObjectId();
  if (last.isNull()) return RTERROR;
  return acdbGetAdsName(result, last) == Acad::eOk ? RTNORM : RTERROR;
}

// Builds a linked result-buffer list headed by a -1 group holding the entity name, followed by the
// entity's DXF groups in order. It returns nullptr for a bad name or an entity that cannot be
// opened. The entity is closed before any buffer is allocated.
resbuf* ads_entget(const ads_name ent) {
  AcDbObjectId id;
  if (!isEntityName(ent) || acdbGetObjectId(id, ent) != Acad::eOk) return nullptr;
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return nullptr;
  DxfList dxf = e->dxf();
  AcDbObjectId owner = e->ownerId();
  e->close();
  resbuf* head = ads_newrb(-1);
  acdbGetAdsName(head->resval.rlname, id);
  resbuf* tail = head;
  auto add = [&](resbuf* rb) {
    tail->rbnext = rb;
    tail = rb;
  };
  for (const DxfGroup& g : dxf) {
    resbuf* rb = nullptr;
    if (auto s = std::get_if<std::string>(&g.value)) {
      rb = ads_newrb(g.code);
      ads_setrbstr(rb, *s);
      rb->restype = static_cast<short>(g.code);
    } else if (auto i = std::get_if<int>(&g.value)) {
      rb = ads_newrb(g.code);
      // Integers with codes 90 to 99 go into the long field; every other integer group is narrowed
      // to short, so code 70 with value 1 lands in rint.
      if (g.code >= 90 && g.code <= 99) rb->resval.rlong = *i;
      else rb->resval.rint = static_cast<short>(*i);
    } else if (auto d = std::get_if<double>(&g.value)) {
      rb = ads_newrb(g.code);
      rb->resval.rreal = *d;
    } else {
      // Any value that is not a string, int or double is taken to be a point; std::get throws if
      // it is not one.
      const auto& p = std::get<AcGePoint3d>(g.value);
      rb = ads_newrb(g.code);
      rb->resval.rpoint[0] = p.x;
      rb->resval.rpoint[1] = p.y;
      rb->resval.rpoint[2] = p.z;
    }
    add(rb);
    if (g.code == 0) {
      // The owner and the handle follow the type, as the host lists them.
      resbuf* o = ads_newrb(330);
      acdbGetAdsName(o->resval.rlname, owner);
      add(o);
      char h[32];
      // The handle is written in uppercase hexadecimal without leading zeros, so handle 42 gives
      // the 5 group "2A".
      std::snprintf(h, sizeof h, "%llX", static_cast<unsigned long long>(id.handle()));
      resbuf* hb = ads_newrb(5);
      ads_setrbstr(hb, h);
      hb->restype = 5;
      add(hb);
    }
  }
  return head;
}
