/*
 * Decides a drop from display paths alone, comparing them case-folded so that differently cased
 * spellings of one folder count as the same.
 */
#include "library/tree_drop_rules.h"

#include "library/display_path.h"
#include "library/text_compare.h"
#include "library/tree_capabilities.h"

namespace library {

TreeDrop checkTreeDrop(std::string_view dragged, std::string_view target, std::uint32_t targetCaps) {
  if (equalsIgnoreCase(dragged, target)) return TreeDrop::SameFolder;
  const size_t sep = dragged.rfind(kDisplaySeparator);
  // A top-level item has no separator and so no parent to test.
  const std::string_view parent = sep == std::string_view::npos ? std::string_view() : dragged.substr(0, sep);
  if (!parent.empty() && equalsIgnoreCase(parent, target)) return TreeDrop::IntoOwnSubtree;
  // Appending the separator keeps a sibling that only shares the prefix, such as AB beside A, from
  // counting as inside.
  const std::string prefix = foldCase(dragged) + kDisplaySeparator;
  if (foldCase(target).starts_with(prefix)) return TreeDrop::IntoOwnSubtree;
  if (!(targetCaps & cap::kPaste)) return TreeDrop::TargetRefuses;
  return TreeDrop::Allowed;
}

int messageIdFor(TreeDrop verdict) {
  switch (verdict) {
    case TreeDrop::SameFolder: return 61225;
    case TreeDrop::IntoOwnSubtree: return 61227;
    case TreeDrop::TargetRefuses: return 61229;
    case TreeDrop::Allowed: break;
  }
  return 0;
}

}  // namespace library
