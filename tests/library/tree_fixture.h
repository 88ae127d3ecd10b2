#pragma once
// A machine for the library tree in a temporary folder: a module folder with "Lib", a
// documents folder and two "mounted file systems", all plain folders.

#include <filesystem>
#include <string>
#include <vector>

#include "library/tree_environment.h"
#include "support/temp_dir.h"

namespace dvtest {

class FakeTreeEnvironment : public library::TreeEnvironment {
 public:
  std::filesystem::path documents;
  std::vector<std::filesystem::path> mounts;
  bool network = false;

  std::filesystem::path documentsFolder() const override { return documents; }
  std::vector<std::filesystem::path> mountPoints() const override { return mounts; }
  bool hasNetwork() const override { return network; }
};

inline void makeFolders(const std::filesystem::path& base, const std::vector<std::string>& relative) {
  for (const auto& r : relative) std::filesystem::create_directories(base / r);
}

}  // namespace dvtest
