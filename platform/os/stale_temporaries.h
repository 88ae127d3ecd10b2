#pragma once
// Temporary files of ours that an earlier run left behind (killed, or the machine lost power).
//
// Every file this system writes first goes to a hidden or marked name beside its target and
// is renamed once complete; those names have fixed shapes, so a leftover can be told from a
// user's file by its name alone:
//   ".NAME.~" + 1 to 8 digits          a file being extracted from a package
//   ".NAME.~" + 8 letters or digits    an output file (thumbnails, images)
//   ".NAME.~zip" + 8 letters or digits a package being written
//   "~kbx" + 8 letters or digits + ".tmp"  a settings or drawing file being replaced
// Only regular files of those shapes whose last change is older than the given age are
// removed (a younger one may belong to a run still going), and symbolic links are never
// followed.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace os {

bool isOurTemporaryName(std::string_view name);

enum class SweepDepth { Folder, Tree };

// Removes the stale temporaries in `folder` (and, with Tree, in its sub-folders); returns how
// many were removed. Unreadable folders and files that cannot be removed are passed over.
std::size_t removeStaleTemporaries(const std::filesystem::path& folder, SweepDepth depth,
                                   std::chrono::seconds olderThan = std::chrono::hours(24));

}  // namespace os
