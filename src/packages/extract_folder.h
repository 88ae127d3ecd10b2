#pragma once
// The folder entries are extracted into, walked without ever following a symbolic link.
//
// The folder itself is opened once, as the caller names it (it may be a link the user chose);
// every level below it is opened with openat(O_NOFOLLOW | O_DIRECTORY) from the level above
// and made with mkdirat when missing, and files are created with openat(O_CREAT | O_EXCL |
// O_NOFOLLOW) under a hidden temporary name and renamed into place with renameat, which
// replaces a link of that name rather than writing through it. So a link planted in the
// target, or swapped in while the import runs, cannot redirect a write outside it.
//
// Errors throw CZipException naming the path that failed:
// LinkInPath, NameClash, AccessDenied, DiskFull, WriteError. Thread-safe: the object only
// holds the folder's descriptor; each call opens what it needs.

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "os/temporary_registry.h"

namespace pkg {

// An owned file descriptor, closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// A file being written into a folder level; removed unless committed.
class PendingFile {
 public:
  PendingFile(PendingFile&&) = default;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  ~PendingFile();
  // Writes all `count` bytes (DiskFull, AccessDenied or WriteError on failure).
  void write(const char* bytes, std::size_t count);
  // Sets mode (less the umask) and modification time, and renames the file to its name.
  void commit(mode_t mode, std::time_t modified);

 private:
  friend class ExtractFolder;
  PendingFile(UniqueFd folder, UniqueFd file, std::string tempName, std::string name, std::string shown);

  UniqueFd folder_, file_;
  std::string tempName_, name_;
  std::string shown_;  // the file's path, for messages
  os::TemporaryRegistration registration_;  // the temporary name, removed on a termination signal
  bool committed_ = false;
};

class ExtractFolder {
 public:
  // Opens `root`, making it (and its parents, as the user named them) when missing.
  explicit ExtractFolder(const std::filesystem::path& root);

  // Makes the folders `parts` below the root, each inside the one before.
  void makeFolders(const std::vector<std::string>& parts) const;
  // Starts the file `parts` (its folders made as needed).
  PendingFile createFile(const std::vector<std::string>& parts) const;

 private:
  // Opens the folder of `parts[0, count)`, making missing levels.
  UniqueFd openLevels(const std::vector<std::string>& parts, std::size_t count) const;

  std::filesystem::path root_;
  UniqueFd fd_;
};

// Throws the CZipException that fits `error` (an errno value) for the path `shown`.
[[noreturn]] void throwWriteError(int error, const std::string& shown);

}  // namespace pkg
