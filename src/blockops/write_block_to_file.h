#pragma once
// Writes one block of a drawing file into a drawing file of its own: the block's entities
// deep-cloned into the model space of a new drawing, saved as the block's name with ".dwg"
// in a given folder. An anonymous block "*U2" becomes "~U2.dwg"; a file of that name already
// there is first moved aside to "~U2.bak" (replacing an older ".bak").
//
// Reads the drawing file afresh, so a database another thread is reading is never touched.
// Host main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace blockops {

// The file name a block is written to: the name with every "*" replaced by "~", plus ".dwg".
// Characters that would leave the folder or end the name ("/", "\", control characters) are
// replaced by "~" too: block names come from drawings made elsewhere.
std::string blockFileName(std::string_view blockName);

// The file the block `blockName` of the drawing `drawingPath` was written to in `folder`;
// nullopt when the drawing cannot be read, it has no such block, or the file cannot be
// written.
std::optional<std::filesystem::path> WriteBlockToFile(const std::string& drawingPath, const std::string& blockName,
                                                      const std::filesystem::path& folder);

}  // namespace blockops
