#pragma once
// Reading a whole small file from outside, bounded in size.
//
// Only regular files are read: a directory, a FIFO or a device answers Error without
// blocking. Thread-safe.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace os {

enum class FileReadStatus {
  Ok,       // the whole file is in `bytes`
  Missing,  // no file by that name
  Error,    // it exists but is not a regular file, cannot be read, or exceeds the bound
};

struct FileContent {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;
  // Of the file that was read (valid when status is Ok), so a rewrite can keep them.
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Reads `path` when it is a regular file of at most `maxBytes` bytes.
FileContent readFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace os
