#pragma once
// Whether a folder dragged inside the library tree may be dropped on another item.
//
// Pure function; thread-safe.

#include <cstdint>
#include <string_view>

namespace library {

enum class TreeDrop {
  Allowed,
  SameFolder,       // message 61225: dropped on itself
  IntoOwnSubtree,   // message 61227: dropped on its parent or inside itself
  TargetRefuses,    // message 61229: the target lacks the paste capability
};

// `dragged` and `target` are display paths; `targetCaps` the target's capabilities as a
// tree item. The checks run in that order.
TreeDrop checkTreeDrop(std::string_view dragged, std::string_view target, std::uint32_t targetCaps);

int messageIdFor(TreeDrop verdict);

}  // namespace library
