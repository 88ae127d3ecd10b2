#pragma once
// Selection sets handed to applications by name (ads_name). At most 128 are open at once,
// as in the host: a program that never frees its sets runs out instead of growing without
// bound.

#include <cstdint>
#include <map>
#include <vector>

#include "cad/adscodes.h"
#include "cad/db/object.h"

namespace cadhost {

class SelectionSets {
 public:
  static constexpr std::int64_t kTag = 0x5353;  // the second word of a set's name
  static constexpr size_t kMaxOpen = 128;

  // False when too many sets are open.
  bool create(std::vector<AcDbObjectId> ids, ads_name name);
  std::vector<AcDbObjectId>* find(const ads_name name);
  bool release(const ads_name name);
  size_t open() const { return sets_.size(); }

 private:
  std::map<std::int64_t, std::vector<AcDbObjectId>> sets_;
  std::int64_t next_ = 1;
};

}  // namespace cadhost
