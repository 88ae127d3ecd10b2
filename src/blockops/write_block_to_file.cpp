#include "blockops/write_block_to_file.h"

#include <system_error>
#include <vector>

#include "cad/acdb.h"

namespace blockops {

namespace fs = std::filesystem;

std::string blockFileName(std::string_view blockName) {
  std::string name(blockName);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '*' || c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '~';
  }
  return name + ".dwg";
}

namespace {

// The entities of the block, in drawing order; empty when it cannot be opened.
std::vector<AcDbObjectId> blockEntities(AcDbDatabase& db, const std::string& name, bool& found) {
  found = false;
  std::vector<AcDbObjectId> ids;
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return ids;
  AcDbSymbolTableRecord* record = nullptr;
  const Acad::ErrorStatus es = table->getAt(name.c_str(), record, AcDb::kForRead);
  table->close();
  if (es != Acad::eOk) return ids;
  if (auto* block = dynamic_cast<AcDbBlockTableRecord*>(record)) {
    found = true;
    for (auto it = block->newIterator(); !it->done(); it->step()) {
      AcDbObjectId id;
      if (it->getEntityId(id) == Acad::eOk) ids.push_back(id);
    }
  }
  record->close();
  return ids;
}

// Moves an existing `target` aside to the same name ending in "bak" instead of its last
// three characters; an older file of that name goes first.
bool moveAside(const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) return true;
  std::string name = target.filename().string();
  name.replace(name.size() - 3, 3, "bak");
  const fs::path backup = target.parent_path() / name;
  fs::remove(backup, ec);
  fs::rename(target, backup, ec);
  return !ec;
}

// Erases the model space of `db` and fills it with clones of `entities` (of the same drawing).
bool replaceModelSpace(AcDbDatabase& db, const std::vector<AcDbObjectId>& entities) {
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return false;
  const std::vector<AcDbObjectId> old = ms->entityIds();
  ms->close();
  for (const AcDbObjectId& id : old) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    e->erase();
    e->close();
  }
  if (entities.empty()) return true;
  AcDbIdMapping mapping;
  return db.deepCloneObjects(entities, db.modelSpaceId(), mapping) == Acad::eOk;
}

// A block name `db` does not use.
std::string spareBlockName(AcDbDatabase& db) {
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return "BLOCKFILE";
  std::string name = "BLOCKFILE";
  for (int n = 1; table->has(name.c_str()); ++n) name = "BLOCKFILE" + std::to_string(n);
  table->close();
  return name;
}

// Erases a block definition and its entities.
bool eraseBlock(AcDbObjectId blockId) {
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) return false;
  for (const AcDbObjectId& id : std::vector<AcDbObjectId>(block->entityIds())) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    e->erase();
    e->close();
  }
  const bool erased = block->erase() == Acad::eOk;
  block->close();
  return erased;
}

}  // namespace

std::optional<fs::path> WriteBlockToFile(const std::string& drawingPath, const std::string& blockName,
                                         const fs::path& folder) {
  if (blockName.empty()) return std::nullopt;
  AcDbDatabase source(false);
  if (source.readDwgFile(drawingPath.c_str()) != Acad::eOk) return std::nullopt;
  bool found = false;
  const std::vector<AcDbObjectId> entities = blockEntities(source, blockName, found);
  if (!found) return std::nullopt;

  // The host clones objects within one drawing and carries a drawing's model space into
  // another as a block, with the layers, styles and blocks it uses. So the block's entities
  // become the model space of the (private) source, travel into the new drawing as a block
  // of a spare name, are cloned from there into its model space, and the carrier block goes.
  if (!replaceModelSpace(source, entities)) return std::nullopt;
  AcDbDatabase target(true);
  const std::string carrier = spareBlockName(source);
  AcDbObjectId carrierId;
  if (target.insert(carrierId, carrier.c_str(), &source) != Acad::eOk) return std::nullopt;
  std::vector<AcDbObjectId> carried;
  {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, carrierId, AcDb::kForRead) != Acad::eOk) return std::nullopt;
    carried = block->entityIds();
    block->close();
  }
  const AcDbObjectId modelSpace = target.modelSpaceId();
  for (const AcDbObjectId& id : carried) {
    // One mapping per entity, as each is cloned on its own.
    AcDbIdMapping mapping;
    if (target.deepCloneObjects({id}, modelSpace, mapping) != Acad::eOk) return std::nullopt;
  }
  if (!eraseBlock(carrierId)) return std::nullopt;

  const fs::path file = folder / blockFileName(blockName);
  if (!moveAside(file)) return std::nullopt;
  if (target.saveAs(file.c_str()) != Acad::eOk) return std::nullopt;
  return file;
}

}  // namespace blockops
