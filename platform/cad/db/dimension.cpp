/*
 * Implements the dimension's properties, the lookup of effective dimension variables, and the
 * owned-block upkeep shared by subclasses, plus the rotated dimension. recomputeDimensionBlock
 * builds lines and text from the definition points and the variables, then passes them to
 * setBlockContents, which creates or empties the "*D" block and refills it. transformBy moves the
 * definition points and then the block's entities through transformBlock. visitIds reports the
 * style as a reference and the block as owned, which decides how deep cloning treats each.
 */
#include "cad/db/dimension.h"

#include <cmath>
#include <cstdio>

#include "cad/db/curves.h"
#include "cad/db/database.h"
#include "cad/db/object_slot.h"
#include "cad/db/text.h"

using cadhost::peek;

// An id that doesn't resolve to a dimension style record is refused.
Acad::ErrorStatus AcDbDimension::setDimensionStyle(AcDbObjectId style) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!peek<AcDbDimStyleTableRecord>(style)) return Acad::eInvalidInput;
  style_ = style;
  return Acad::eOk;
}

// The null id is accepted and detaches the block.
Acad::ErrorStatus AcDbDimension::setDimBlockId(AcDbObjectId block) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!block.isNull() && !peek<AcDbBlockTableRecord>(block)) return Acad::eInvalidInput;
  block_ = block;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  textPosition_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::setDimensionText(const char* text) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  text_ = text ? text : "";
  return Acad::eOk;
}

// `rec` is checked before write access. Earlier overrides are cleared first. With style DIMSCALE=1
// and `rec` DIMSCALE=2 but the same DIMLFAC, only DIMSCALE=2 is stored. Without a resolvable
// style, every value of `rec` becomes an override.
Acad::ErrorStatus AcDbDimension::setDimstyleData(const AcDbDimStyleTableRecord* rec) {
  if (!rec) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  auto* style = peek<AcDbDimStyleTableRecord>(style_);
  overrides_.clear();
  for (const auto& [var, v] : rec->values()) {
    if (!style || style->value(var) != v) overrides_[var] = v;
  }
  return Acad::eOk;
}

// A variable with no override, no style and no default yields an integer 0.
AcDbDimStyleTableRecord::Value AcDbDimension::dimVar(const std::string& var) const {
  if (auto it = overrides_.find(var); it != overrides_.end()) return it->second;
  if (auto* style = peek<AcDbDimStyleTableRecord>(style_)) return style->value(var);
  const auto* d = AcDbDimStyleTableRecord::defaultValue(var);
  return d ? *d : AcDbDimStyleTableRecord::Value(0);
}

// Combines the block's entity extents with the definition points, failing only when neither
// contributes a finite point.
Acad::ErrorStatus AcDbDimension::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  if (auto* block = peek<AcDbBlockTableRecord>(block_)) ext.addBlockExt(block);
  addDefinitionPoints(ext);
  return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

// Copies are made with the identity matrix, so they match the block's geometry. Erased entities,
// and ones whose copy fails, are skipped silently.
Acad::ErrorStatus AcDbDimension::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  auto* block = peek<AcDbBlockTableRecord>(block_);
  if (!block) return Acad::eNotApplicable;
  for (AcDbObjectId id : block->entityIds()) {
    auto* e = peek<AcDbEntity>(id);
    if (!e || e->isErased()) continue;
    std::unique_ptr<AcDbEntity> copy;
    if (e->getTransformedCopy(AcGeMatrix3d(), copy) == Acad::eOk) out.push_back(std::move(copy));
  }
  return Acad::eOk;
}

void AcDbDimension::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(style_, IdRole::Reference);
  v(block_, IdRole::Owned);
}

// Missing block or style records are written as empty names. Group 42 is computed from the
// definition points at write time.
void AcDbDimension::dxfOut(DxfList& out) const {
  auto* block = peek<AcDbBlockTableRecord>(block_);
  out.emplace_back(2, block ? block->name() : std::string());
  auto* style = peek<AcDbDimStyleTableRecord>(style_);
  out.emplace_back(3, style ? style->name() : std::string());
  out.emplace_back(11, textPosition_);
  out.emplace_back(1, text_);
  out.emplace_back(42, measurement());
}

// A non-resident dimension returns eOk without touching anything. Entities are opened even if
// erased, and any that fail to open are skipped.
Acad::ErrorStatus AcDbDimension::transformBlock(const AcGeMatrix3d& m) {
  auto* block = peek<AcDbBlockTableRecord>(block_);
  if (!block || !isDatabaseResident()) return Acad::eOk;
  for (AcDbObjectId id : block->entityIds()) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite, true) != Acad::eOk) continue;
    e->transformBy(m);
    e->close();
  }
  return Acad::eOk;
}

// A null or erased block id leads to a new "*D" record. The table is closed before the add's
// result is checked, so it never stays open; on failure `fresh` still owns and frees the record.
Acad::ErrorStatus AcDbDimension::setBlockContents(std::vector<std::unique_ptr<AcDbEntity>> ents) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  AcDbBlockTableRecord* block = nullptr;
  if (block_.isNull() || block_.isErased()) {
    AcDbBlockTable* table = nullptr;
    if (Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
    auto fresh = std::make_unique<AcDbBlockTableRecord>();
    fresh->setName("*D");
    AcDbObjectId id;
    Acad::ErrorStatus es = table->add(id, fresh.get());
    table->close();
    if (es != Acad::eOk) return es;
    block = fresh.release();
    block_ = id;
  } else if (Acad::ErrorStatus es = acdbOpenObject(block, block_, AcDb::kForWrite); es != Acad::eOk) {
    return es;
  }
  // Old entities are erased, not removed; explode and extents skip erased ones.
  for (AcDbObjectId id : block->entityIds()) {
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) == Acad::eOk) {
      o->erase();
      o->close();
    }
  }
  // Each new entity takes this dimension's properties. A failed append leaves it in `ents` to be
  // freed; a successful one hands it to the database and closes it.
  for (auto& e : ents) {
    e->setPropertiesFrom(this);
    AcDbObjectId id;
    if (block->appendAcDbEntity(id, e.get()) == Acad::eOk) e.release()->close();
  }
  block->close();
  return Acad::eOk;
}

// ---- rotated dimension ----

AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1, const AcGePoint3d& xLine2,
                                           const AcGePoint3d& dimLine, AcDbObjectId style)
    : x1_(xLine1), x2_(xLine2), dimLine_(dimLine), rotation_(rotation) {
  // With a null style, style_ stays unset and dimVar falls back to defaults.
  if (!style.isNull()) setDimensionStyle(style);
}

// The gap between the extension points measured along the rotation: rotation 0 with x1 (0,0) and
// x2 (3,4) gives 3; rotation pi/2 gives 4.
double AcDbRotatedDimension::measurement() const {
  AcGeVector3d dir(std::cos(rotation_), std::sin(rotation_), 0);
  return std::fabs((x2_ - x1_).dotProduct(dir));
}

Acad::ErrorStatus AcDbRotatedDimension::recomputeDimensionBlock() {
  auto real = [&](const char* var) {
    auto v = dimVar(var);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<int>(&v)) return double(*i);
    return 0.0;
  };
  // A DIMSCALE of zero or less counts as 1. Offset, extension and text height all scale by it.
  const double scale = real("DIMSCALE") > 0 ? real("DIMSCALE") : 1.0;
  const double exo = real("DIMEXO") * scale, exe = real("DIMEXE") * scale, txt = real("DIMTXT") * scale;
  AcGeVector3d dir(std::cos(rotation_), std::sin(rotation_), 0);
  AcGeVector3d perp(-dir.y, dir.x, 0);
  // The dimension line passes through dimLine_ along dir; extension lines run to it.
  auto foot = [&](const AcGePoint3d& p) { return p + perp * (dimLine_ - p).dotProduct(perp); };
  AcGePoint3d f1 = foot(x1_), f2 = foot(x2_);
  std::vector<std::unique_ptr<AcDbEntity>> ents;
  auto extLine = [&](const AcGePoint3d& p, const AcGePoint3d& f) {
    AcGeVector3d v = f - p;
    double len = v.length();
    // An extension line shorter than its offset is dropped. Kept ones start exo from the point and
    // run exe past the foot.
    if (len <= exo) return;
    AcGeVector3d u = v.normal();
    ents.push_back(std::make_unique<AcDbLine>(p + u * exo, f + u * exe));
  };
  extLine(x1_, f1);
  extLine(x2_, f2);
  ents.push_back(std::make_unique<AcDbLine>(f1, f2));
  char buf[64];
  // DIMDEC must hold an int, or std::get throws std::bad_variant_access. DIMDEC 2, measurement 3
  // and DIMLFAC 0.5 give "1.50".
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(std::get<int>(dimVar("DIMDEC"))),
                measurement() * real("DIMLFAC"));
  std::string label = dimensionText().empty() ? buf : dimensionText();
  AcGePoint3d mid = f1 + (f2 - f1) * 0.5;
  double advance = textAdvance(label) * txt;
  // Centres the text on the midpoint along dir and lifts it half a text height along perp.
  textPosition_ = mid - dir * (advance / 2) + perp * (txt * 0.5);
  ents.push_back(std::make_unique<AcDbText>(textPosition_, label.c_str(), AcDbObjectId(), txt, rotation_));
  return setBlockContents(std::move(ents));
}

Acad::ErrorStatus AcDbRotatedDimension::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  x1_ = m.apply(x1_);
  x2_ = m.apply(x2_);
  dimLine_ = m.apply(dimLine_);
  textPosition_ = m.apply(textPosition_);
  // The rotation is re-derived from the transformed direction vector, so rotations and mirrors
  // carry over.
  AcGeVector3d d = m.apply(AcGeVector3d(std::cos(rotation_), std::sin(rotation_), 0));
  rotation_ = std::atan2(d.y, d.x);
  return transformBlock(m);
}

void AcDbRotatedDimension::dxfOut(DxfList& out) const {
  AcDbDimension::dxfOut(out);
  out.emplace_back(10, dimLine_);
  out.emplace_back(13, x1_);
  out.emplace_back(14, x2_);
  // DXF stores the angle in degrees.
  out.emplace_back(50, rotation_ * 180 / kAcGePi);
  out.emplace_back(70, 0);
}

void AcDbRotatedDimension::addDefinitionPoints(AcDbExtents& ext) const {
  ext.addPoint(x1_);
  ext.addPoint(x2_);
  ext.addPoint(dimLine_);
}
