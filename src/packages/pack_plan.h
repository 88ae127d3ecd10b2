#pragma once
// The entries a pack request makes, in the order they are written. Private to packing.

#include <filesystem>
#include <string>
#include <vector>

namespace pkg {

struct PackStep {
  enum class Kind { File, Directory };
  Kind kind = Kind::File;
  std::filesystem::path source;
  std::string entryName;   // "\" separated
  int group = 0;           // the selected path it came from; a failure may abandon the group
  bool selectedFile = false;  // a file of the selection itself
  bool optional = false;      // a slide added beside a selected drawing: skipped when unreadable
};

// Lists the request's paths; `exclude` (the package being written, its temporary file) is
// left out of folder listings.
std::vector<PackStep> planPack(const std::vector<std::filesystem::path>& paths, int filter,
                               const std::vector<std::filesystem::path>& exclude);

}  // namespace pkg
