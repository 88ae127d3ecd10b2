#pragma once
// What the library tree needs to know about ZIP packages: whether a file is one and which
// folders lie directly inside a folder of it. The tree cannot reach the ZIP container itself
// (the container's library builds on this one), so the window hands it an implementation.
//
// Implementations read the archive on the calling thread and never throw; a damaged or
// unreadable package has no folders.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// The option bit that shows ZIP packages as folders (General/Options).
inline constexpr std::uint32_t kOptionShowPackages = 0x20;

class PackageBrowser {
 public:
  virtual ~PackageBrowser() = default;
  virtual bool isPackage(const std::filesystem::path& file) const = 0;
  // The names of the folders directly inside `inner` ("" for the top, else "A\B\").
  virtual std::vector<std::string> subFolders(const std::filesystem::path& archive, std::string_view inner) const = 0;
};

// The text the item list is given for a folder inside a package: "ARCHIVE>INNER".
std::string packageFolderPath(const std::filesystem::path& archive, std::string_view inner);

}  // namespace library
