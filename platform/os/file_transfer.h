#pragma once
// Copying and moving files and whole folders, as a file manager does, with progress, a way
// to stop, and a failure that names the file and the reason.
//
// What is promised when anything goes wrong (a full disk, a read-only target, an unreadable
// file, the user stopping): every file is either still at its source or complete at its
// target, never half-copied under its real name. A file is written under a hidden temporary
// name beside its target (the shape os::isOurTemporaryName knows) and renamed once complete;
// the rename never replaces an existing file. A copy that fails or is stopped removes what it
// had made, so the target is as it was; a move that must copy (to another file system)
// removes its source only once the whole item is complete at the target. A move on one file
// system is a single rename.
//
// Symbolic links are copied as links, never followed. Modes and modification times are kept.
// Not thread-safe; one transfer per object.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os {

enum class TransferMode { Copy, Move };

struct TransferProgress {
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
  std::size_t filesDone = 0;
  std::size_t filesTotal = 0;
  std::filesystem::path current;  // the source being transferred
};

// What went wrong: the path concerned, the step, and the system's error number.
struct TransferFailure {
  enum class Step { Read, Write, Create, Remove, Exists, SameOrInside };
  std::filesystem::path path;
  Step step = Step::Write;
  int error = 0;  // errno; 0 for Exists and SameOrInside
  // "disk full", "permission denied", ... in the C library's words.
  std::string reason() const;
};

struct TransferItem {
  std::filesystem::path source;       // a file, a folder or a link
  std::filesystem::path destination;  // its full path at the target, which must not exist yet
};

struct TransferOutcome {
  // Items completed, in order; on a failure or a stop the ones before it stay done.
  std::vector<TransferItem> done;
  bool stopped = false;                  // the progress callback asked to stop
  std::optional<TransferFailure> failure;
  bool ok() const { return !stopped && !failure; }
};

class FileTransfer {
 public:
  // Called after every file and every few megabytes; false stops the transfer.
  using Progress = std::function<bool(const TransferProgress&)>;

  explicit FileTransfer(TransferMode mode, Progress progress = {});

  // Transfers the items one after the other and stops at the first failure. An item whose
  // destination exists, or a folder to be put inside itself, fails without touching anything.
  TransferOutcome run(const std::vector<TransferItem>& items);

 private:
  bool copyTree(const std::filesystem::path& source, const std::filesystem::path& destination,
                std::vector<std::filesystem::path>& created);
  bool copyFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                const struct stat& st, std::vector<std::filesystem::path>& created);
  bool report();
  bool fail(const std::filesystem::path& path, TransferFailure::Step step, int error);

  TransferMode mode_;
  Progress progress_;
  TransferProgress state_;
  std::optional<TransferFailure> failure_;
  bool stopped_ = false;
  std::uint64_t reportedBytes_ = 0;
};

}  // namespace os
