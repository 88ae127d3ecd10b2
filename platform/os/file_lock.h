#pragma once
// An exclusive advisory lock (flock) on a lock file, held for the life of the object.
//
// Writers of a shared file that is replaced by rename (the settings file, "Lib.dat") lock
// a separate file beside it, named by lockPathFor(): the target's own inode changes with
// every replacement, so a lock on it would not exclude a writer that opened the new one.
// The lock file is created when missing and never removed (removing it would let two
// writers lock two different files of that name). Locks exclude each other between
// processes and between objects of one process alike; a thread that already holds the lock
// of a file and asks again through a second object waits for itself, so callers take it
// once per operation. Movable, not copyable; an object is not thread-safe.

#include <chrono>
#include <filesystem>

namespace os {

class FileLock {
 public:
  // How long writers wait by default: far longer than any writer holds the lock (a read
  // and a rewrite of a small file), short enough that a stopped process does not freeze
  // the window for good.
  static constexpr std::chrono::milliseconds kDefaultWait{10000};

  // Holds nothing.
  FileLock() = default;
  // Locks `lockFile` exclusively, creating it (mode 0666 less the umask) when missing and
  // waiting up to `wait` while another holder keeps it. locked() tells whether it worked;
  // it fails when the file cannot be created or opened (the folder is missing or not
  // writable) or the wait ran out.
  explicit FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait = kDefaultWait);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  bool locked() const { return fd_ >= 0; }
  // Gives the lock up; nothing when none is held.
  void release();

  // The lock file that guards `target`: its name with ".lock" appended, in its folder.
  static std::filesystem::path lockPathFor(const std::filesystem::path& target);

 private:
  int fd_ = -1;
};

}  // namespace os
