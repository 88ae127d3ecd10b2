/*
 * Copies objects into a destination database, then rewrites the ids inside the copies.
 * cloneEntityInto calls cloneObject, which recursively clones what an object owns and records each
 * source-to-clone pair in the mapping and in cloned_. translate must run only after all cloning,
 * since a reference can be mapped only once its target has been cloned. Ids that the mapping lacks
 * and that belong to another database go to resolveForeign, which finds a same-named record in the
 * destination or clones one. The listener pointer is shared through the two free functions.
 */
#include "cad/db/deep_cloner.h"

#include "cad/db/block_reference.h"
#include "cad/db/names.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"

namespace cadhost {
namespace {
DeepCloneListener* listener = nullptr;
}
void setDeepCloneListener(DeepCloneListener* l) { listener = l; }
DeepCloneListener* deepCloneListener() { return listener; }
}  // namespace cadhost

using cadhost::peek;
using cadhost::peekObject;

// A source id that doesn't resolve gives the null id. Clearing slot_ keeps the copy from carrying
// the original's slot into adopt. The pair is recorded before the owned children are visited.
AcDbObjectId DeepCloner::cloneObject(AcDbObjectId src, AcDbObjectId owner, bool primary) {
  AcDbObject* original = peekObject(src);
  if (!original) return {};
  std::unique_ptr<AcDbObject> copy = original->clone();
  copy->slot_ = nullptr;
  AcDbObjectId id = dest_->adopt(std::move(copy), owner, false);
  map_.assign(AcDbIdPair{src, id, true, primary, true});
  cloned_.push_back(id);
  AcDbObject* made = peekObject(id);
  // Owned ids are overwritten in place with their clones' ids. References are left for translate.
  // An owned block is cloned into the block table under a fresh anonymous name rather than under
  // this clone.
  made->visitIds([&](AcDbObjectId& child, IdRole role) {
    if (role != IdRole::Owned || child.isNull()) return;
    if (auto* block = peek<AcDbBlockTableRecord>(child)) {
      // A block owned by an entity (a dimension's) goes to the block table under a new name.
      child = addToTable(child, dest_->blockTableId(), true);
      (void)block;
      return;
    }
    child = cloneObject(child, id, false);
  });
  return id;
}

// Entities appended to a layout block are also noted, so lastEntity can return them.
AcDbObjectId DeepCloner::cloneEntityInto(AcDbObjectId src, AcDbObjectId owner, bool primary) {
  AcDbObjectId id = cloneObject(src, owner, primary);
  if (id.isNull()) return id;
  if (auto* block = cadhost::modify<AcDbBlockTableRecord>(owner)) {
    block->entities_.push_back(id);
    if (block->isLayout()) dest_->noteAppended(id);
  }
  return id;
}

AcDbObjectId DeepCloner::tableFor(const AcDbObject* record) const {
  if (dynamic_cast<const AcDbBlockTableRecord*>(record)) return dest_->blockTableId();
  if (dynamic_cast<const AcDbLayerTableRecord*>(record)) return dest_->layerTableId();
  if (dynamic_cast<const AcDbLinetypeTableRecord*>(record)) return dest_->linetypeTableId();
  if (dynamic_cast<const AcDbTextStyleTableRecord*>(record)) return dest_->textStyleTableId();
  if (dynamic_cast<const AcDbDimStyleTableRecord*>(record)) return dest_->dimStyleTableId();
  return {};
}

// Returns the null id when the table is gone or the clone isn't a symbol table record. An
// anonymous name keeps its first two characters as the prefix, upper-cased, so "*d7" gives "*D"
// plus the next counter. A name shorter than two characters, or one not starting with '*', falls
// back to "*U".
AcDbObjectId DeepCloner::addToTable(AcDbObjectId src, AcDbObjectId tableId, bool anonymous) {
  auto* table = cadhost::modify<AcDbSymbolTable>(tableId);
  if (!table) return {};
  AcDbObjectId id = cloneObject(src, tableId, false);
  auto* rec = peek<AcDbSymbolTableRecord>(id);
  if (!rec) return {};
  if (anonymous) {
    std::string prefix = rec->name().substr(0, 2);
    if (prefix.size() < 2 || prefix[0] != '*') prefix = "*U";
    rec->name_ = dest_->nextAnonymousName(cadhost::upperAscii(prefix));
  }
  table->records_.push_back(id);
  return id;
}

// A block whose name matches refusedName_ sets selfReference_ and yields the null id. A named
// record that the destination already has is reused and mapped as not cloned. Anonymous blocks and
// names the destination lacks are cloned through addToTable.
AcDbObjectId DeepCloner::resolveForeign(AcDbObjectId ref) {
  auto* record = peek<AcDbSymbolTableRecord>(ref);
  if (!record) return {};
  AcDbObjectId tableId = tableFor(record);
  auto* table = peek<AcDbSymbolTable>(tableId);
  if (!table) return {};
  auto* block = dynamic_cast<AcDbBlockTableRecord*>(record);
  const bool anonymous = block && block->isAnonymous();
  if (block && !refusedName_.empty() && cadhost::sameName(block->name(), refusedName_)) {
    selfReference_ = true;
    return {};
  }
  AcDbObjectId existing;
  if (!anonymous && table->getAt(record->name().c_str(), existing) == Acad::eOk) {
    map_.assign(AcDbIdPair{ref, existing, false, false, true});
    return existing;
  }
  return addToTable(ref, tableId, anonymous);
}

Acad::ErrorStatus DeepCloner::translate() {
  // Indexing, with size() read on each pass, is needed because resolveForeign appends to cloned_
  // during the loop; the new clones are then translated too, and push_back would invalidate
  // iterators.
  for (size_t i = 0; i < cloned_.size(); ++i) {
    AcDbObject* obj = peekObject(cloned_[i]);
    if (!obj) continue;
    obj->visitIds([&](AcDbObjectId& ref, IdRole role) {
      if (role != IdRole::Reference || ref.isNull()) return;
      AcDbIdPair pair{ref, {}};
      if (map_.compute(pair)) {
        ref = pair.value;
      } else if (ref.database() != dest_) {
        ref = resolveForeign(ref);
      }
    });
  }
  // The refused reference stays null, and the rest is still translated before eSelfReference is
  // reported.
  return selfReference_ ? Acad::eSelfReference : Acad::eOk;
}

// ---- the mapping ----

void AcDbIdMapping::assign(const AcDbIdPair& pair) { pairs_[pair.key] = pair; }

// On a hit, the whole stored pair replaces `pair`; on a miss, `pair` is untouched. assign
// overwrites any pair with the same key, change only updates an existing one, and del reports
// whether one was removed.
bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
  auto it = pairs_.find(pair.key);
  if (it == pairs_.end()) return false;
  pair = it->second;
  return true;
}

bool AcDbIdMapping::change(const AcDbIdPair& pair) {
  auto it = pairs_.find(pair.key);
  if (it == pairs_.end()) return false;
  it->second = pair;
  return true;
}

bool AcDbIdMapping::del(AcDbObjectId key) { return pairs_.erase(key) > 0; }
