// The input functions of the host's interface, and the conversion of coordinates.

#include <cstring>

#include "cad/acdb.h"
#include "cad/ads.h"
#include "cad/host/host.h"

using cadhost::Host;

namespace {

// Copies at most kAdsMaxString bytes, never splitting a UTF-8 character.
void copyOut(const std::string& text, char* out) {
  // The cut first falls at kAdsMaxString, then steps back over continuation bytes (10xxxxxx) until
  // it lands on a character start. If the byte at the cut is the second byte of "é" (C3 A9), the
  // cut moves back one, and "é" is left out whole. `out` must hold kAdsMaxString + 1 bytes.
  if (!out) return;
  size_t n = std::min(text.size(), static_cast<size_t>(kAdsMaxString));
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void toAds(const AcGePoint3d& p, ads_point out) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

}  // namespace

int ads_initget(int flags, const char* keywords) {
  Host::instance().initget(flags, keywords ? keywords : "");
  return RTNORM;
}

int ads_getpoint(const ads_point base, const char* prompt, ads_point result) {
  if (!result) return RTERROR;
  AcGePoint3d b, p;
  if (base) b = AcGePoint3d(base[0], base[1], base[2]);
  int rc = Host::instance().getPoint(base ? &b : nullptr, prompt ? prompt : "", p);
  // The result is written only on RTNORM; otherwise the caller's point is left unchanged.
  if (rc == RTNORM) toAds(p, result);
  return rc;
}

int ads_getreal(const char* prompt, ads_real* result) {
  if (!result) return RTERROR;
  return Host::instance().getReal(prompt ? prompt : "", *result);
}

int ads_getint(const char* prompt, int* result) {
  if (!result) return RTERROR;
  return Host::instance().getInt(prompt ? prompt : "", *result);
}

int ads_getstring(int cronly, const char* prompt, char* result) {
  if (!result) return RTERROR;
  std::string s;
  int rc = Host::instance().getString(cronly != 0, prompt ? prompt : "", s);
  if (rc == RTNORM) copyOut(s, result);
  return rc;
}

int ads_getkword(const char* prompt, char* result) {
  if (!result) return RTERROR;
  std::string s;
  int rc = Host::instance().getKword(prompt ? prompt : "", s);
  // The keyword text is copied on RTNONE as well as on RTNORM.
  if (rc == RTNORM || rc == RTNONE) copyOut(s, result);
  return rc;
}

int ads_getinput(char* result) {
  if (!result) return RTERROR;
  copyOut(Host::instance().lastInput(), result);
  return RTNORM;
}

int ads_draggen(const ads_name ss, const char* prompt, int /*cursor*/, int (*scnf)(ads_point, ads_matrix),
                ads_point p) {
  Host& host = Host::instance();
  // Without an output point the selection is not looked up, and the call fails.
  const std::vector<AcDbObjectId>* selection = p ? host.selectionSets().find(ss) : nullptr;
  if (!selection) return RTERROR;
  // The window shows the selection where the drag function puts it, for as long as the
  // prompt waits; a drag inside a drag function gets its own preview and gives it back.
  struct Preview {
    Host& host;
    cadhost::DragPreview previous;
    ~Preview() { host.endDragPreview(std::move(previous)); }
  } preview{host, host.beginDragPreview(*selection)};
  auto moved = [&](const AcGePoint3d& c) {
    if (!scnf) return;
    ads_point pt = {c.x, c.y, c.z};
    // The matrix is reset to identity for each call, so a function that returns RTNORM without
    // filling it leaves the objects in place.
    ads_matrix mt = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const int rc = scnf(pt, mt);
    // RTNONE: the function left the objects where they are. Anything else but RTNORM
    // leaves the preview as it was.
    if (rc == RTNONE) {
      host.setDragMatrix(AcGeMatrix3d());
    } else if (rc == RTNORM) {
      AcGeMatrix3d m;
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) m(r, col) = mt[r][col];
      host.setDragMatrix(m);
    }
  };
  AcGePoint3d picked;
  int rc = host.dragGen(prompt ? prompt : "", moved, picked);
  if (rc == RTNORM) toAds(picked, p);
  return rc;
}

int ads_prompt(const char* text) {
  if (text) Host::instance().print(text);
  return RTNORM;
}

int ads_textscr() { return RTNORM; }

int ads_redraw(const ads_name ent, int mode) {
  // Modes outside 1 to 4 are rejected. For one entity only modes 1 (show) and 2 (hide) change
  // anything; 3 and 4 are accepted but do nothing.
  if (mode < 1 || mode > 4) return RTERROR;
  Host& host = Host::instance();
  // A null name or an all-zero name shows every entity.
  if (!ent || (ent[0] == 0 && ent[1] == 0)) {
    host.showAllEntities();
    return RTNORM;
  }
  AcDbObjectId id;
  if (acdbGetObjectId(id, ent) != Acad::eOk) return RTERROR;
  if (mode == 1 || mode == 2) host.setEntityHidden(id, mode == 2);
  return RTNORM;
}

namespace {

// The matrix from the system named by `rb` to world coordinates.
bool systemToWorld(const resbuf* rb, AcGeMatrix3d& m) {
  // The code 1 means the current UCS, while 0, 2 and 3 all give identity. An entity name gives the
  // plane of its normal, and a 3D point is taken as a normal. Codes outside 0 to 3 fail, and so
  // does a zero or non-finite vector, because !(length > 0) is also true for NaN.
  if (!rb) return false;
  Host& host = Host::instance();
  switch (rb->restype) {
    case RTSHORT:
      if (rb->resval.rint == 1) m = host.ucsToWorld();
      else if (rb->resval.rint == 0 || rb->resval.rint == 2 || rb->resval.rint == 3) m = AcGeMatrix3d();
      else return false;
      return true;
    case RTLONG:
      if (rb->resval.rlong == 1) m = host.ucsToWorld();
      else if (rb->resval.rlong >= 0 && rb->resval.rlong <= 3) m = AcGeMatrix3d();
      else return false;
      return true;
    case RTENAME: {
      AcDbObjectId id;
      AcDbEntity* e = nullptr;
      if (acdbGetObjectId(id, rb->resval.rlname) != Acad::eOk) return false;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
      m = AcGeMatrix3d::planeToWorld(e->entityNormal());
      e->close();
      return true;
    }
    case RT3DPOINT: {
      AcGeVector3d n(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
      if (!(n.length() > 0)) return false;
      m = AcGeMatrix3d::planeToWorld(n);
      return true;
    }
    default:
      return false;
  }
}

// Treats the upper 3×3 as a rotation: the inverse is its transpose, with the translation -Rᵀt. A
// pure shift by (5, 0, 0) inverts to a shift by (-5, 0, 0).
AcGeMatrix3d inverseRigid(const AcGeMatrix3d& m) {
  AcGeMatrix3d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = m(j, i);
  AcGePoint3d t = r.apply(AcGePoint3d(m(0, 3), m(1, 3), m(2, 3)));
  r(0, 3) = -t.x;
  r(1, 3) = -t.y;
  r(2, 3) = -t.z;
  return r;
}

}  // namespace

int ads_trans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
  if (!pt || !result) return RTERROR;
  AcGeMatrix3d a, b;
  if (!systemToWorld(from, a) || !systemToWorld(to, b)) return RTERROR;
  // Maps from the `from` system into world coordinates, then out of world coordinates into the
  // `to` system.
  AcGeMatrix3d m = inverseRigid(b) * a;
  if (disp) {
    // A displacement goes through the vector form, so the translation is ignored and only the
    // rotation applies.
    AcGeVector3d v = m.apply(AcGeVector3d(pt[0], pt[1], pt[2]));
    result[0] = v.x;
    result[1] = v.y;
    result[2] = v.z;
  } else {
    toAds(m.apply(AcGePoint3d(pt[0], pt[1], pt[2])), result);
  }
  return RTNORM;
}
