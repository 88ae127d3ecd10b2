/*
 * Tells whether a folder is a recycle bin from its last name component and whether its parent is a
 * drive root. By default a drive root is found with a mount-point test that compares device
 * numbers.
 */
#include "search/recycle_bin.h"

#include <sys/stat.h>

#include "os/ascii_text.h"

namespace search {

bool isMountPoint(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  // weakly_canonical has already resolved "." and ".." here, so "/" equals its own root_path and
  // counts as a mount point without any stat call.
  if (canonical == canonical.root_path()) return true;
  struct stat self {}, parent {};
  if (::stat(canonical.c_str(), &self) != 0 || ::stat(canonical.parent_path().c_str(), &parent) != 0) return false;
  // A folder on a different device than its parent starts a new file system.
  return self.st_dev != parent.st_dev;
}

bool isRecycleBin(const std::filesystem::path& folder, const DriveRootTest& isDriveRoot) {
  std::string text = folder.string();
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  const std::filesystem::path path(text);
  if (os::lowerAscii(path.filename().string()) != "recycled") return false;
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return false;
  return isDriveRoot ? isDriveRoot(parent) : isMountPoint(parent);
}

}  // namespace search
