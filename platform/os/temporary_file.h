#pragma once
// A file written under a unique name beside the file it is to become, and renamed over
// that file only once it is complete, so that a reader never meets a half-written file and
// a failure leaves the old file as it was.
//
// create() makes the file (mode 0666 less the umask, never through a symbolic link) named
// prefix + eight random characters + suffix in the given folder; the owner writes through
// fd(), then commit() renames it over the target. Until then, on any failure and when the
// object is destroyed, the file is removed (and on a termination signal, see
// temporary_registry.h). Not thread-safe; not copyable.

#include <filesystem>
#include <string>
#include <string_view>

#include "os/temporary_registry.h"

namespace os {

class TemporaryFile {
 public:
  enum class Sync { No, Yes };

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { discard(); }

  // False when no file can be made in `folder` (missing, not writable, or every name taken).
  bool create(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix = {});
  bool isOpen() const { return fd_ >= 0; }
  // The descriptor while open, -1 otherwise.
  int fd() const { return fd_; }
  // The file's path until it is committed or discarded, empty otherwise.
  const std::filesystem::path& path() const { return path_; }

  // Closes the file (after flushing it to disk with Sync::Yes) and renames it over `target`;
  // with Sync::Yes the rename itself is made durable too. False, with the file removed and
  // `target` untouched, when any step fails.
  bool commit(const std::filesystem::path& target, Sync sync);
  // Closes and removes the file.
  void discard();

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  TemporaryRegistration registration_;  // removed on SIGINT/SIGTERM where the program asks for it
};

}  // namespace os
