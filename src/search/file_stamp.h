#pragma once
// FileStamp: what tells whether a file changed since it was read: its size, its modification
// and status-change times in nanoseconds and its inode. Any write, rename over it, touch or
// replacement changes one of them. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace search {

struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t inode = 0;

  // The stamp of a regular file, or nullopt when it cannot be read.
  static std::optional<FileStamp> of(const std::filesystem::path& path);
  bool operator==(const FileStamp&) const = default;
};

}  // namespace search
