#pragma once
// The creation, last-access and last-write times and the size of one file, as a report
// shows them. Thread-safe.

#include <cstdint>
#include <ctime>
#include <filesystem>

namespace reports {

struct FileStamps {
  std::time_t created = 0;   // the birth time where the file system keeps one, else the last write
  std::time_t accessed = 0;
  std::time_t modified = 0;
  std::uint64_t size = 0;
};

// Opens the file for reading (a file that cannot be opened, or is not a regular file,
// gives all zeros) and reads its stamps.
FileStamps readFileStamps(const std::filesystem::path& path);

}  // namespace reports
