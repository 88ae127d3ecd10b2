#pragma once
// What the library tree needs to know of the machine: the user's documents folder, the
// mounted file systems (the "drives" of the computer root) and whether a network is there.
//
// The system implementation reads the XDG user-dirs file and /proc/self/mounts at each
// call; tests supply their own. Implementations must be usable from the main thread.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace library {

class TreeEnvironment {
 public:
  virtual ~TreeEnvironment() = default;
  // The documents folder, or empty when there is none.
  virtual std::filesystem::path documentsFolder() const = 0;
  // Mount points of real file systems, sorted, each once.
  virtual std::vector<std::filesystem::path> mountPoints() const = 0;
  virtual bool hasNetwork() const = 0;

  bool isMountPoint(const std::filesystem::path& folder) const;
};

class SystemTreeEnvironment final : public TreeEnvironment {
 public:
  std::filesystem::path documentsFolder() const override;
  std::vector<std::filesystem::path> mountPoints() const override;
  // No network root is offered: nothing on this platform reports one.
  bool hasNetwork() const override { return false; }
};

// The mount points of the text of /proc/self/mounts: pseudo and kernel file systems and
// the mounts below /proc, /sys, /dev and /run are left out; "\040"-style escapes are
// decoded. Sorted by name, duplicates dropped.
std::vector<std::filesystem::path> parseMounts(std::string_view text);

// XDG_DOCUMENTS_DIR of a user-dirs.dirs text, with "$HOME" replaced; empty when absent.
std::filesystem::path documentsFromUserDirs(std::string_view text, const std::filesystem::path& home);

}  // namespace library
