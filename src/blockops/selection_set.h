#pragma once
// A selection set of the host, freed when it goes out of scope. Main thread only, as the
// host's selection functions are.

#include <cstdint>
#include <vector>

#include "cad/acdb.h"
#include "cad/ads.h"

namespace blockops {

class SelectionSet {
 public:
  SelectionSet() = default;
  ~SelectionSet() {
    if (made_) ads_ssfree(name_);
  }
  SelectionSet(const SelectionSet&) = delete;
  SelectionSet& operator=(const SelectionSet&) = delete;

  // ads_ssget with `mode` (nullptr: the user selects) and `filter` (nullptr: any object);
  // false when nothing was selected.
  bool select(const char* mode, const resbuf* filter = nullptr) {
    made_ = ads_ssget(mode, nullptr, nullptr, filter, name_) == RTNORM;
    return made_;
  }
  long length() const {
    long n = 0;
    if (!made_ || ads_sslength(name_, &n) != RTNORM) return 0;
    return n;
  }
  const std::int64_t* name() const { return name_; }
  // The selected objects in selection order.
  std::vector<AcDbObjectId> ids() const {
    std::vector<AcDbObjectId> out;
    const long n = length();
    for (long i = 0; i < n; ++i) {
      ads_name entity;
      AcDbObjectId id;
      if (ads_ssname(name_, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) out.push_back(id);
    }
    return out;
  }

 private:
  ads_name name_ = {0, 0};
  bool made_ = false;
};

}  // namespace blockops
