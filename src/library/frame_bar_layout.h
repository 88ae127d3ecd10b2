#pragma once
// The docking layout of the library frame's control bars in the shape the settings file has
// always held it: a "Summary" section with the number of bars and the screen size, and one
// "Bar<n>" section per bar with its id and visibility. The toolkit's own placement data
// rides along in the summary as "State" (base64), so the exact docking comes back.
//
// Pure functions; thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "library/settings_store.h"

namespace library {

struct DockedBar {
  int id = 0;
  bool visible = true;
  friend bool operator==(const DockedBar&, const DockedBar&) = default;
};

struct FrameBarLayout {
  std::vector<DockedBar> bars;
  std::string stateBase64;
  int screenWidth = 0;
  int screenHeight = 0;
};

settings::BarStateLayout toBarState(const FrameBarLayout& layout);

// The layout in `stored`, when it names bars and every bar it names is one of `existingIds`;
// otherwise nullopt and the frame keeps its default layout.
std::optional<FrameBarLayout> fromBarState(const settings::BarStateLayout& stored, const std::vector<int>& existingIds);

}  // namespace library
