/*
 * Keeps a block reference's placement (position, scale, rotation, unit normal) and the ids of the
 * attributes it owns, and builds from them the blockTransform() matrix that maps the named block's
 * entities into the world. Setters check write access with checkWrite() and refuse bad values
 * without changing state. Attributes appended before the reference is resident wait in pending_
 * until addedToDatabase() adopts them; after that, appendAttribute() adopts them at once. Extents
 * and explode use blockTransform(), transformBy decomposes a new one, and erasing, visibility and
 * property changes are passed on to the owned attributes.
 */
#include "cad/db/block_reference.h"

#include <cmath>

#include "cad/db/database.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"

using cadhost::peek;

// Pending attributes are cloned, so the copy owns its own unattached attributes; resident
// attribute ids are copied as they are.
AcDbBlockReference::AcDbBlockReference(const AcDbBlockReference& o)
    : AcDbEntity(o), block_(o.block_), position_(o.position_), scale_(o.scale_), rotation_(o.rotation_),
      normal_(o.normal_), attributes_(o.attributes_) {
  for (const auto& a : o.pending_) {
    std::unique_ptr<AcDbObject> c = a->clone();
    pending_.emplace_back(static_cast<AcDbAttribute*>(c.release()));
  }
}

// The self check matters: without it pending_ would be cleared before its own entries were cloned,
// and they would be lost.
AcDbBlockReference& AcDbBlockReference::operator=(const AcDbBlockReference& o) {
  if (this == &o) return *this;
  AcDbEntity::operator=(o);
  block_ = o.block_;
  position_ = o.position_;
  scale_ = o.scale_;
  rotation_ = o.rotation_;
  normal_ = o.normal_;
  attributes_ = o.attributes_;
  pending_.clear();
  for (const auto& a : o.pending_) {
    std::unique_ptr<AcDbObject> c = a->clone();
    pending_.emplace_back(static_cast<AcDbAttribute*>(c.release()));
  }
  return *this;
}

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The target must open as a block table record. A layout, or the block that owns this reference,
  // is refused, and block_ is unchanged on any refusal.
  auto* rec = peek<AcDbBlockTableRecord>(block);
  if (!rec) return Acad::eInvalidInput;
  if (rec->isLayout()) return Acad::eInvalidBlockName;
  // A reference inside the block it names would draw itself forever.
  if (block == ownerId()) return Acad::eSelfReference;
  block_ = block;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return Acad::eInvalidInput;
  position_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& s) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // Negative factors pass, since they mirror. Only non-finite factors and magnitudes under 1e-100,
  // which would flatten the block, are refused.
  for (double f : {s.sx, s.sy, s.sz})
    if (!std::isfinite(f) || std::fabs(f) < 1e-100) return Acad::eInvalidInput;
  scale_ = s;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double r) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(r)) return Acad::eInvalidInput;
  // Normalised into [0, 2π): for r = −π/2, fmod keeps −π/2 and adding 2π gives 3π/2.
  rotation_ = std::fmod(r, 2 * kAcGePi);
  if (rotation_ < 0) rotation_ += 2 * kAcGePi;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(n.length() > 0)) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGePoint3d origin;
  if (auto* rec = peek<AcDbBlockTableRecord>(block_)) origin = rec->origin();
  // Read right to left: a block point is shifted so the block origin sits at zero, then scaled,
  // rotated about Z, tilted into the normal's plane and moved to position_. With origin (1,0,0),
  // position (10,0,0), unit scale, no rotation and normal Z, the block point (1,0,0) lands at
  // (10,0,0).
  return AcGeMatrix3d::translation(position_.asVector()) * AcGeMatrix3d::planeToWorld(normal_) *
         AcGeMatrix3d::rotation(rotation_, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(scale_) *
         AcGeMatrix3d::translation(-origin.asVector());
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attr) {
  // id stays null unless the attribute is adopted now; a pending attribute gets its id only when
  // the reference is added.
  id = AcDbObjectId();
  if (!attr) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (attr->isDatabaseResident()) return Acad::eAlreadyInDb;
  // Not yet resident: the reference owns the attribute in pending_ until addedToDatabase() adopts
  // it.
  if (!isDatabaseResident()) {
    pending_.emplace_back(attr);
    return Acad::eOk;
  }
  // An attribute with no layer, or with a layer from another database, takes the reference's
  // layer, so its layer id resolves in this database.
  if (attr->layerId().isNull() || attr->layerId().database() != database()) attr->setLayer(layerId());
  // Adopted as owned by this reference with the flag true, where addedToDatabase() passes false
  // for attributes that arrive closed.
  id = database()->adopt(std::unique_ptr<AcDbObject>(attr), objectId(), true);
  attributes_.push_back(id);
  return Acad::eOk;
}

void AcDbBlockReference::addedToDatabase() {
  // Attributes appended before the reference was added come along now, closed.
  auto pending = std::move(pending_);
  pending_.clear();
  // pending_ was emptied before this loop, so the loop walks a local list and a later call finds
  // nothing to adopt twice.
  for (auto& a : pending) {
    if (a->layerId().isNull() || a->layerId().database() != database()) a->setLayer(layerId());
    attributes_.push_back(database()->adopt(std::move(a), objectId(), false));
  }
}

std::unique_ptr<AcDbObjectIterator> AcDbBlockReference::attributeIterator() const {
  // Erased ids are dropped when the iterator is made; an attribute erased afterwards still appears
  // in it.
  std::vector<AcDbObjectId> live;
  for (AcDbObjectId id : attributes_)
    if (!id.isErased()) live.push_back(id);
  return std::make_unique<AcDbObjectIterator>(std::move(live));
}

void AcDbBlockReference::forEachAttribute(const std::function<void(AcDbAttribute&)>& fn) {
  // Pending attributes are reached directly. Resident ones are opened for write, and any that fail
  // to open are skipped, so fn may see fewer attributes than attributes_ holds.
  for (auto& a : pending_) fn(*a);
  for (AcDbObjectId id : attributes_) {
    if (id.isErased()) continue;
    AcDbAttribute* attr = nullptr;
    if (acdbOpenObject(attr, id, AcDb::kForWrite) != Acad::eOk) continue;
    fn(*attr);
    attr->close();
  }
}

Acad::ErrorStatus AcDbBlockReference::setVisibility(AcDb::Visibility v, bool doSubents) {
  if (Acad::ErrorStatus es = AcDbEntity::setVisibility(v); es != Acad::eOk) return es;
  if (doSubents) forEachAttribute([v](AcDbAttribute& a) { a.setVisibility(v); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setPropertiesFrom(const AcDbEntity* other, bool doSubents) {
  if (Acad::ErrorStatus es = AcDbEntity::setPropertiesFrom(other); es != Acad::eOk) return es;
  if (doSubents) forEachAttribute([other](AcDbAttribute& a) { a.setPropertiesFrom(other); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  // The new placement is the one whose block transform equals m times the old one.
  AcGeMatrix3d old = AcGeMatrix3d::planeToWorld(normal_) * AcGeMatrix3d::rotation(rotation_, AcGeVector3d::kZAxis) *
                     AcGeMatrix3d::scaling(scale_);
  // x, y and z are the images under m of the current block axes, scale included; their lengths
  // become the new scale magnitudes.
  AcGeVector3d x = m.apply(old.apply(AcGeVector3d::kXAxis));
  AcGeVector3d y = m.apply(old.apply(AcGeVector3d::kYAxis));
  AcGeVector3d z = m.apply(old.apply(AcGeVector3d::kZAxis));
  // A map that collapses any axis to zero length is refused before any field changes.
  if (x.length() <= 0 || y.length() <= 0 || z.length() <= 0) return Acad::eInvalidInput;
  AcGeVector3d n = z.normal();
  if (x.crossProduct(y).dotProduct(z) < 0) n = -n;  // mirrored: the Y factor turns negative
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(n);
  AcGeVector3d px = plane.apply(AcGeVector3d::kXAxis), py = plane.apply(AcGeVector3d::kYAxis);
  // The rotation is the angle of the new X axis, measured in the plane of the new normal.
  double rot = std::atan2(x.dotProduct(py), x.dotProduct(px));
  AcGeVector3d xo = AcGeVector3d(std::cos(rot), std::sin(rot), 0);
  AcGeVector3d yo = AcGeVector3d(-std::sin(rot), std::cos(rot), 0);
  double sx = x.length();
  // sy turns negative when the image Y axis points against the plane's rotated Y direction; this
  // is how a mirror shows in the decomposition.
  double sy = y.dotProduct(plane.apply(yo)) >= 0 ? y.length() : -y.length();
  double sz = z.dotProduct(n) >= 0 ? z.length() : -z.length();
  (void)xo;
  // Only position_ is mapped by m as a point; the other fields take the decomposition just
  // computed, and each attribute is then transformed by the same m.
  position_ = m.apply(position_);
  normal_ = n;
  rotation_ = rot < 0 ? rot + 2 * kAcGePi : rot;
  scale_ = AcGeScale3d(sx, sy, sz);
  forEachAttribute([&m](AcDbAttribute& a) { a.transformBy(m); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  auto* rec = peek<AcDbBlockTableRecord>(block_);
  if (!rec) return Acad::eInvalidExtents;
  // Nested references are measured through their own blocks; depth is bounded because a
  // block can never contain a reference to itself.
  AcGeMatrix3d t = blockTransform();
  for (AcDbObjectId id : rec->entityIds()) {
    if (id.isErased()) continue;
    auto* e = peek<AcDbEntity>(id);
    if (!e) continue;
    std::unique_ptr<AcDbEntity> placed;
    AcDbExtents part;
    // The transformed copy is preferred because its shape may change (a circle scaled unequally
    // becomes an ellipse); transforming the entity's own box is the fallback.
    if (e->getTransformedCopy(t, placed) == Acad::eOk && placed->getGeomExtents(part) == Acad::eOk) {
      ext.addExt(part);
    } else if (e->getGeomExtents(part) == Acad::eOk) {
      part.transformBy(t);
      ext.addExt(part);
    }
  }
  // An attribute counts only if it is visible both by its visibility and by its own invisible
  // flag; pending attributes are not measured.
  for (AcDbObjectId id : attributes_) {
    auto* a = peek<AcDbAttribute>(id);
    AcDbExtents part;
    if (a && !a->isErased() && a->visibility() == AcDb::kVisible && !a->isInvisible() &&
        a->getGeomExtents(part) == Acad::eOk)
      ext.addExt(part);
  }
  // A block with no measurable entities and no visible attributes gives eInvalidExtents.
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbBlockReference::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  auto* rec = peek<AcDbBlockTableRecord>(block_);
  if (!rec) return Acad::eInvalidInput;
  AcGeMatrix3d t = blockTransform();
  // Parts are collected separately and moved to out only after every entity has copied, so a
  // failure leaves out as it was.
  std::vector<std::unique_ptr<AcDbEntity>> parts;
  for (AcDbObjectId id : rec->entityIds()) {
    if (id.isErased()) continue;
    auto* e = peek<AcDbEntity>(id);
    if (!e) continue;
    std::unique_ptr<AcDbEntity> placed;
    if (Acad::ErrorStatus es = e->getTransformedCopy(t, placed); es != Acad::eOk) return es;
    parts.push_back(std::move(placed));
  }
  for (auto& p : parts) out.push_back(std::move(p));
  return Acad::eOk;
}

void AcDbBlockReference::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(block_, IdRole::Reference);
  for (auto& a : attributes_) v(a, IdRole::Owned);
}

Acad::ErrorStatus AcDbBlockReference::subErase(bool erasing) {
  // The attributes go and come back with their reference.
  for (AcDbObjectId id : attributes_) {
    AcDbObject* a = nullptr;
    // Opened with true so that already erased attributes can be reached and unerased; each one is
    // toggled only when its state differs.
    if (acdbOpenAcDbObject(a, id, AcDb::kForWrite, true) != Acad::eOk) continue;
    if (a->isErased() != erasing) a->erase(erasing);
    a->close();
  }
  return Acad::eOk;
}

void AcDbBlockReference::dxfOut(DxfList& out) const {
  // Group 66 marks that attributes follow; pending attributes do not set it.
  if (!attributes_.empty()) out.emplace_back(66, 1);
  auto* rec = peek<AcDbBlockTableRecord>(block_);
  // A block that cannot be opened writes an empty name.
  out.emplace_back(2, rec ? rec->name() : std::string());
  out.emplace_back(10, position_);
  out.emplace_back(41, scale_.sx);
  out.emplace_back(42, scale_.sy);
  out.emplace_back(43, scale_.sz);
  // Rotation is stored in radians and written in degrees: 3π/2 is written as 270.
  out.emplace_back(50, rotation_ * 180 / kAcGePi);
}
