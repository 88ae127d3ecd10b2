/*
 * Implements bounding-box accumulation and the properties common to every entity. AcDbExtents
 * grows a box from finite points only and stays invalid until the first one arrives. The property
 * setters mostly check write access, then validate ids against the symbol tables. A BYLAYER
 * linetype is stored as the null id, and a colour of 256 as the default. getTransformedCopy and
 * explode give entities outside any database. dxf writes the common group codes and then the
 * subclass's dxfOut.
 */
#include "cad/db/entity.h"

#include <algorithm>
#include <cmath>

#include "cad/db/database.h"
#include "cad/db/names.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"

using cadhost::peek;

namespace {
int graphicsModified = 0;  // the host's count of redraw requests (nothing paints yet)
}

// ---- extents ----

AcDbExtents::AcDbExtents(const AcGePoint3d& a, const AcGePoint3d& b) {
  addPoint(a);
  addPoint(b);
}

void AcDbExtents::addPoint(const AcGePoint3d& p) {
  // Non-finite coordinates are ignored, so NaN or infinity never enters the box.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  if (!valid_) {
    min_ = max_ = p;
    valid_ = true;
    return;
  }
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
}

void AcDbExtents::addExt(const AcDbExtents& e) {
  if (!e.valid_) return;
  addPoint(e.min_);
  addPoint(e.max_);
}

// Erased ids are skipped. eInvalidExtents means no entity contributed, and the box is then left as
// it was.
Acad::ErrorStatus AcDbExtents::addBlockExt(AcDbBlockTableRecord* block) {
  if (!block) return Acad::eNullObjectId;
  bool any = false;
  for (AcDbObjectId id : block->entityIds()) {
    if (id.isErased()) continue;
    auto* ent = peek<AcDbEntity>(id);
    AcDbExtents e;
    if (ent && ent->getGeomExtents(e) == Acad::eOk) {
      addExt(e);
      any = true;
    }
  }
  return any ? Acad::eOk : Acad::eInvalidExtents;
}

// All eight corners are transformed and the box rebuilt. The unit square rotated 45 degrees about
// the origin spans x from -0.707 to 0.707 and y from 0 to 1.414.
void AcDbExtents::transformBy(const AcGeMatrix3d& m) {
  if (!valid_) return;
  AcGePoint3d a = min_, b = max_;
  valid_ = false;
  for (int i = 0; i < 8; ++i)
    addPoint(m.apply(AcGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z)));
}

// Shifting both corners by v grows the box only on v's side: (0,0)-(1,1) with v (1,0) becomes
// (0,0)-(2,1).
void AcDbExtents::expandBy(const AcGeVector3d& v) {
  if (!valid_) return;
  addPoint(min_ + v);
  addPoint(max_ + v);
}

// ---- entities ----

Acad::ErrorStatus AcDbEntity::setColorIndex(int index) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // 256 is the default that setDatabaseDefaults assigns and dxf omits.
  if (index < 0 || index > 256) return Acad::eOutOfRange;
  color_ = static_cast<short>(index);
  return Acad::eOk;
}

std::string AcDbEntity::layer() const {
  auto* rec = peek<AcDbLayerTableRecord>(layer_);
  return rec ? rec->name() : std::string();
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layer) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!peek<AcDbLayerTableRecord>(layer)) return Acad::eInvalidInput;
  // A non-resident entity may take a layer from any database.
  if (database() && layer.database() != database()) return Acad::eWrongDatabase;
  layer_ = layer;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(const char* name) {
  // Looks the name up in the entity's database or the current drawing. Having neither also yields
  // eKeyNotFound.
  AcDbDatabase* db = database() ? database() : acdbCurDwg();
  auto* table = db ? peek<AcDbSymbolTable>(db->layerTableId()) : nullptr;
  AcDbObjectId id;
  if (!table || table->getAt(name, id) != Acad::eOk) return Acad::eKeyNotFound;
  return setLayer(id);
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId linetype) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!linetype.isNull() && !peek<AcDbLinetypeTableRecord>(linetype)) return Acad::eInvalidInput;
  auto* rec = peek<AcDbLinetypeTableRecord>(linetype);
  // A record named BYLAYER is stored as the null id, so linetype() reports "BYLAYER" and dxf omits
  // group 6.
  linetype_ = rec && cadhost::sameName(rec->name(), "BYLAYER") ? AcDbObjectId() : linetype;
  return Acad::eOk;
}

std::string AcDbEntity::linetype() const {
  auto* rec = peek<AcDbLinetypeTableRecord>(linetype_);
  return rec ? rec->name() : std::string("BYLAYER");
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double s) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The negated comparison also rejects NaN.
  if (!(s > 0) || !std::isfinite(s)) return Acad::eInvalidInput;
  ltscale_ = s;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility v, bool) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  visibility_ = v;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool) {
  if (!other) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Copying is refused only when both entities are resident in different databases.
  if (database() && other->database() && database() != other->database()) return Acad::eWrongDatabase;
  color_ = other->color_;
  layer_ = other->layer_;
  linetype_ = other->linetype_;
  ltscale_ = other->ltscale_;
  visibility_ = other->visibility_;
  return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
  if (!db) db = database() ? database() : acdbCurDwg();
  // Does nothing, silently, without a database or write access.
  if (!db || checkWrite() != Acad::eOk) return;
  layer_ = db->clayer();
  color_ = 256;
  linetype_ = AcDbObjectId();
}

void AcDbEntity::recordGraphicsModified(bool setModified) {
  if (setModified) ++graphicsModified;
}

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& m, std::unique_ptr<AcDbEntity>& out) const {
  // `out` is emptied first, so it holds nothing after any failure.
  out.reset();
  std::unique_ptr<AcDbObject> c = clone();
  auto* e = dynamic_cast<AcDbEntity*>(c.get());
  if (!e) return Acad::eNotApplicable;
  // The copy is a new object of no database: it keeps the properties, not the identity.
  std::unique_ptr<AcDbEntity> copy(static_cast<AcDbEntity*>(c.release()));
  cadhost::detachCopy(*copy);
  if (Acad::ErrorStatus es = copy->transformBy(m); es != Acad::eOk) return es;
  out = std::move(copy);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::explode(std::vector<std::unique_ptr<AcDbEntity>>&) const {
  return Acad::eNotApplicable;
}

DxfList AcDbEntity::dxf() const {
  DxfList out;
  out.emplace_back(0, std::string(dxfName()));
  out.emplace_back(8, layer());
  // Optional codes appear only when they differ from the defaults: linetype, colour 256,
  // visibility.
  if (!linetype_.isNull()) out.emplace_back(6, linetype());
  if (color_ != 256) out.emplace_back(62, int(color_));
  if (visibility_ == AcDb::kInvisible) out.emplace_back(60, 1);
  dxfOut(out);
  return out;
}

void AcDbEntity::visitIds(const IdVisitor& v) {
  v(layer_, IdRole::Reference);
  v(linetype_, IdRole::Reference);
}

Acad::ErrorStatus AcDbEntity::uniformScale(const AcGeMatrix3d& m, double& scale) {
  if (!m.isUniformScaledOrthonormal()) return Acad::eCannotScaleNonUniformly;
  // For a uniformly scaled orthonormal matrix, the first column's scale is the factor: uniform
  // scaling by 2 gives 2.
  scale = m.columnScales().sx;
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(ent, id, mode, openErased);
}
