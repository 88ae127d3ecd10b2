/*
 * Hands out selection sets under two-word names: the first word is a counter key that is never
 * handed out again, the second a fixed tag checked before any lookup.
 */
#include "cad/host/selection_sets.h"

namespace cadhost {

bool SelectionSets::create(std::vector<AcDbObjectId> ids, ads_name name) {
  // Zeroed first so a failed create leaves no usable name.
  name[0] = name[1] = 0;
  if (sets_.size() >= kMaxOpen) return false;
  std::int64_t id = next_++;
  sets_[id] = std::move(ids);
  name[0] = id;
  name[1] = kTag;
  return true;
}

std::vector<AcDbObjectId>* SelectionSets::find(const ads_name name) {
  if (!name || name[1] != kTag) return nullptr;
  auto it = sets_.find(name[0]);
  return it == sets_.end() ? nullptr : &it->second;
}

bool SelectionSets::release(const ads_name name) {
  if (!name || name[1] != kTag) return false;
  return sets_.erase(name[0]) > 0;
}

}  // namespace cadhost
