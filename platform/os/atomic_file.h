#pragma once
// Replacing a file's content atomically.
//
// The new content goes to a temporary file created beside the target (same folder, so the
// final rename never crosses file systems), named with a prefix and a unique part, then is
// flushed to disk and renamed over the target. Until commit() succeeds the target is
// untouched; on any failure, and when the writer is destroyed uncommitted, the temporary
// file is removed. A target that is a symbolic link has the file it points to replaced.
// One writer per target at a time; a writer is not thread-safe.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "os/temporary_file.h"

namespace os {

// Permissions and ownership to give the new file (those of the file it replaces).
struct FileAttributes {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

class AtomicFileWriter {
 public:
  static constexpr std::string_view kDefaultPrefix = "~kbx";

  explicit AtomicFileWriter(std::filesystem::path target,
                            std::string_view tempPrefix = kDefaultPrefix);
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter() = default;

  // Creates the temporary file. False when it cannot be created (the folder is missing,
  // not writable, or the target's link cannot be resolved).
  bool open();
  // The temporary file's path while open, empty otherwise.
  const std::filesystem::path& tempPath() const { return temp_.path(); }
  // Appends bytes to the temporary file. False on a write error.
  bool write(std::string_view bytes);
  // Gives the temporary file `attributes` (or the defaults of a new file), flushes it and
  // renames it over the target. False on any failure; the target then stays as it was.
  bool commit(const std::optional<FileAttributes>& attributes);

 private:
  std::filesystem::path target_;
  std::string prefix_;
  TemporaryFile temp_;
  bool failed_ = false;
};

// Writes `bytes` as the new content of `target` through an AtomicFileWriter.
bool replaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        const std::optional<FileAttributes>& attributes);

}  // namespace os
