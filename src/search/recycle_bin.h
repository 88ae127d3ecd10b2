#pragma once
// The recycle-bin rule of the search: a folder named "Recycled" (ASCII case ignored) that
// lies directly under a drive root is not searched; a folder of that name deeper down is.
// A drive root is a mount point here (a folder on another file system than its parent, or
// "/"). Thread-safe.

#include <filesystem>
#include <functional>

namespace search {

// Whether `folder` is the root of a mounted file system.
bool isMountPoint(const std::filesystem::path& folder);

using DriveRootTest = std::function<bool(const std::filesystem::path&)>;

// Whether `folder` (a trailing "/" is ignored) is a recycle bin, with `isDriveRoot` telling
// the drive roots (isMountPoint when empty).
bool isRecycleBin(const std::filesystem::path& folder, const DriveRootTest& isDriveRoot = {});

}  // namespace search
