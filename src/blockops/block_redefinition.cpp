#include "blockops/block_redefinition.h"

#include <set>
#include <vector>

namespace blockops {
namespace {

// Whether `block` refers to `target`, directly or through the blocks it nests.
bool refersTo(AcDbObjectId block, AcDbObjectId target) {
  std::set<AcDbObjectId> seen;
  std::vector<AcDbObjectId> pending{block};
  bool found = false;
  while (!pending.empty() && !found) {
    AcDbObjectId id = pending.back();
    pending.pop_back();
    if (!seen.insert(id).second) continue;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
    for (auto it = record->newIterator(); !it->done(); it->step()) {
      AcDbEntity* entity = nullptr;
      if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
      if (const auto* ref = AcDbBlockReference::cast(entity)) {
        found = found || ref->blockTableRecord() == target;
        pending.push_back(ref->blockTableRecord());
      }
      entity->close();
    }
    record->close();
  }
  return found;
}

// Whether the drawing itself holds a block of that name: defining the block from it would
// make the block contain itself.
bool hasBlockNamed(AcDbDatabase& db, const std::string& name) {
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
  const bool has = table->has(name.c_str());
  table->close();
  return has;
}

}  // namespace

BlockRedefinition::BlockRedefinition(std::string libraryPath) : path_(std::move(libraryPath)) {}

BlockRedefinition::~BlockRedefinition() {
  if (kept_) kept_->close();
}

RedefineStatus BlockRedefinition::redefine(const std::string& name) {
  return kept_ ? copyKeptOnto(name) : defineFromFile(name);
}

RedefineStatus BlockRedefinition::defineFromFile(const std::string& name) {
  AcDbDatabase* current = acdbCurDwg();
  if (!current) return RedefineStatus::NoBlockTable;
  AcDbDatabase source(false, true);
  if (source.readDwgFile(path_.c_str()) != Acad::eOk) return RedefineStatus::FileUnreadable;
  // Checked before the host starts: a refused redefinition would already have emptied the
  // block that the drawing's references show.
  if (hasBlockNamed(source, name)) return RedefineStatus::SelfReference;
  AcDbObjectId blockId;
  if (current->insert(blockId, name.c_str(), &source, false) != Acad::eOk || blockId.isNull())
    return RedefineStatus::Refused;
  if (acdbOpenObject(kept_, blockId, AcDb::kForRead) != Acad::eOk) {
    kept_ = nullptr;
    return RedefineStatus::NoDefinition;
  }
  keptId_ = blockId;
  return RedefineStatus::Redefined;
}

RedefineStatus BlockRedefinition::copyKeptOnto(const std::string& name) {
  AcDbDatabase* current = acdbCurDwg();
  AcDbBlockTable* table = nullptr;
  if (!current || current->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return RedefineStatus::NoBlockTable;
  AcDbObjectId targetId;
  const Acad::ErrorStatus found = table->getAt(name.c_str(), targetId);
  table->close();
  if (found != Acad::eOk) return RedefineStatus::NoDefinition;
  // The kept definition already shows the library block; copying a block onto itself would
  // empty it.
  if (targetId == keptId_) return RedefineStatus::Redefined;
  if (refersTo(keptId_, targetId)) return RedefineStatus::SelfReference;
  AcDbBlockTableRecord* target = nullptr;
  if (acdbOpenObject(target, targetId, AcDb::kForWrite) != Acad::eOk) return RedefineStatus::NoDefinition;
  const Acad::ErrorStatus es = target->copyFrom(kept_);
  target->close();
  return es == Acad::eOk ? RedefineStatus::Redefined : RedefineStatus::Refused;
}

}  // namespace blockops
