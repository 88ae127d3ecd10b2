#pragma once
// What the library tree needs to know about ZIP packages: whether a file is one and which
// folders lie directly inside a folder of it. The tree is given an implementation (the ZIP
// container's, or a fake in tests) rather than opening archives itself.
//
// Implementations read the archive on the calling thread and never throw; a damaged or
// unreadable package has no folders.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pkg {

class PackageBrowser {
 public:
  virtual ~PackageBrowser() = default;
  virtual bool isPackage(const std::filesystem::path& file) const = 0;
  // The names of the folders directly inside `inner` ("" for the top, else "A\B\").
  virtual std::vector<std::string> subFolders(const std::filesystem::path& archive, std::string_view inner) const = 0;
};

// The text the item list is given for a folder inside a package: "ARCHIVE>INNER".
std::string packageFolderPath(const std::filesystem::path& archive, std::string_view inner);

}  // namespace pkg
