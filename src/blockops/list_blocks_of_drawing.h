#pragma once
// The blocks a drawing file defines, as the block bar lists them: the drawing read into a
// host database of its own, and the names of its block definitions without model space and
// paper space, anonymous blocks only when asked, sorted ascending without regard to case.
//
// The listing owns the database it read; whoever previews the blocks reads them from it and
// must be done before the listing is released. Reading needs the host's main thread; the
// name rules are pure.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;

namespace blockops {

struct BlockListing {
  // The drawing shown; empty for none.
  std::string path;
  // Read from `path`; null when nothing was read (no path, or an unreadable file).
  std::unique_ptr<AcDbDatabase> database;
  std::vector<std::string> names;
};

// Whether the bar lists a block of this name: never "*MODEL_SPACE" or "*PAPER_SPACE"
// (compared without case), anonymous blocks only with `showAnonymous`.
bool isBarListed(std::string_view name, bool anonymous, bool showAnonymous);

// Sorts block names ascending without regard to letter case in any script.
void sortBlockNames(std::vector<std::string>& names);

// The names of `db`'s block table the bar lists, sorted; none when it cannot be read.
std::vector<std::string> listedBlockNames(AcDbDatabase& db, bool showAnonymous);

// Every block definition of `db` in table order, except "*MODEL_SPACE" (compared without
// case) and names that begin with "*PAPER_SPACE", anonymous ones included.
std::vector<std::string> definedBlockNames(AcDbDatabase& db);

// Reads `path` and lists its blocks. An empty path lists nothing; a file that cannot be read
// leaves the listing empty (with its path kept, so that a refresh tries again).
BlockListing ListBlocksOfDrawing(const std::string& path, bool showAnonymous);

}  // namespace blockops
