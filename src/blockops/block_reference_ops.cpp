#include "blockops/block_reference_ops.h"

#include "cad/actrans.h"

namespace blockops {
namespace {

// Nested blocks cannot contain themselves in a host database, but the walk stays bounded
// whatever a drawing file held.
constexpr int kMaxNesting = 64;

constexpr double kNoText = -1;

// The smaller positive height; a non-positive value never wins over a positive one.
double smallerHeight(double running, double value) {
  if (!(value > 0)) return running;
  return running > 0 && running <= value ? running : value;
}

double blockTextHeight(AcDbObjectId block, int depth);

// Text height of one entity as the definition gives it; kNoText for anything without text.
// Dimensions contribute nothing: their text height comes from the dimension style, not from
// the geometry the user scales the block by.
double entityTextHeight(const AcDbEntity* e, int depth) {
  if (auto* text = AcDbText::cast(e)) return text->height();  // texts, attributes and their definitions
  if (auto* mtext = AcDbMText::cast(e)) return mtext->textHeight();
  if (auto* ref = AcDbBlockReference::cast(e)) return blockTextHeight(ref->blockTableRecord(), depth + 1);
  return kNoText;
}

double blockTextHeight(AcDbObjectId block, int depth) {
  if (depth > kMaxNesting) return kNoText;
  AcDbBlockTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, block, AcDb::kForRead) != Acad::eOk) return kNoText;
  double h = kNoText;
  for (auto it = rec->newIterator(); !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    if (it->getEntity(e, AcDb::kForRead) != Acad::eOk) continue;
    h = smallerHeight(h, entityTextHeight(e, depth));
    e->close();
  }
  rec->close();
  return h;
}

}  // namespace

bool AttachAttributesFromDefinitions(AcDbObjectId definition, AcDbBlockReference* reference) {
  if (!reference || reference->setBlockTableRecord(definition) != Acad::eOk) return false;
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, definition, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectCloser<AcDbBlockTableRecord> closeBlock(block);
  // Through the reference's whole placement, so that attributes of a scaled or tilted
  // reference sit and size where its block shows them; for a reference at its block's
  // origin this is the definition's position plus the reference's.
  const AcGeMatrix3d placement = reference->blockTransform();
  bool ok = true;
  for (auto it = block->newIterator(); !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    if (it->getEntity(e, AcDb::kForRead) != Acad::eOk) continue;
    AcDbObjectCloser<AcDbEntity> closeEntity(e);
    auto* def = AcDbAttributeDefinition::cast(e);
    if (!def || def->isConstant()) continue;
    // Properties, invisibility, tag, field length, height, rotation and the default text.
    auto attr = std::make_unique<AcDbAttribute>();
    if (attr->setAttributeFromBlock(def, placement) != Acad::eOk ||
        reference->appendAttribute(attr.get()) != Acad::eOk) {
      ok = false;
      continue;
    }
    attr.release();
  }
  return ok;
}

AcDbObjectId AppendToModelSpace(std::unique_ptr<AcDbEntity> entity) {
  AcDbDatabase* db = acdbCurDwg();
  if (!entity || !db) return {};
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return {};
  AcDbBlockTableRecord* model = nullptr;
  const Acad::ErrorStatus es = table->getAt("*MODEL_SPACE", model, AcDb::kForWrite);
  table->close();
  if (es != Acad::eOk) return {};
  AcDbObjectId id;
  if (model->appendAcDbEntity(id, entity.get()) == Acad::eOk) entity.release()->close();
  model->close();
  return id;
}

bool CopyBlockReference(AcDbBlockReference* target, const AcDbBlockReference* source) {
  if (!target || !source) return false;
  if (target->setBlockTableRecord(source->blockTableRecord()) != Acad::eOk ||
      target->setPropertiesFrom(source) != Acad::eOk || target->setScaleFactors(source->scaleFactors()) != Acad::eOk)
    return false;
  bool ok = true;
  for (auto it = source->attributeIterator(); !it->done(); it->step()) {
    AcDbAttribute* attr = nullptr;
    if (acdbOpenObject(attr, it->objectId(), AcDb::kForRead) != Acad::eOk) {
      ok = false;
      continue;
    }
    auto copy = std::make_unique<AcDbAttribute>();
    const bool copied = copy->copyFrom(attr) == Acad::eOk;
    attr->close();
    if (!copied || target->appendAttribute(copy.get()) != Acad::eOk) {
      ok = false;
      continue;
    }
    copy.release();
  }
  return target->setNormal(source->normal()) == Acad::eOk && target->setPosition(source->position()) == Acad::eOk &&
         target->setRotation(source->rotation()) == Acad::eOk && ok;
}

bool TransformEntities(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m) {
  AcTransactionManager* tm = acdbTransactionManager();
  if (!tm || !tm->startTransaction()) return false;
  bool ok = true;
  for (AcDbObjectId id : ids) {
    AcDbObject* obj = nullptr;
    if (tm->getObject(obj, id, AcDb::kForWrite) != Acad::eOk) {
      ok = false;
      break;
    }
    auto* e = AcDbEntity::cast(obj);
    if (!e || e->transformBy(m) != Acad::eOk) ok = false;
  }
  tm->endTransaction();
  return ok;
}

double MinTextHeight(const std::vector<AcDbObjectId>& entities) {
  double h = kNoText;
  for (AcDbObjectId id : entities) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    h = smallerHeight(h, entityTextHeight(e, 0));
    e->close();
  }
  return h;
}

}  // namespace blockops
