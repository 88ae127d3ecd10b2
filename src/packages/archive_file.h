#pragma once
// The archive's file: positioned reads, buffered appends and in-place patches.
//
// Read: the file as it is. Update: the file opened for writing in place. Create: a new file
// written beside the target under a temporary name and renamed over the target only by
// finish(), so an existing archive is replaced only by a complete new one; abandon() or the
// destructor removes the temporary file. Errors throw CZipException (ReadError,
// WriteError). Not thread-safe, except readShared().

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "os/temporary_file.h"

class ArchiveFile {
 public:
  enum class Mode { Read, Update, Create };

  ArchiveFile() = default;
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;
  ~ArchiveFile();

  // False when the file cannot be opened (or, for Create, the temporary file not made).
  bool open(const std::filesystem::path& path, Mode mode);
  bool isOpen() const { return fd_ >= 0; }
  Mode mode() const { return mode_; }
  // The temporary file while creating; empty otherwise.
  const std::filesystem::path& tempPath() const { return temp_.path(); }

  // Size of the file as written so far (buffered bytes included).
  std::uint64_t size() const { return end_; }
  // Exactly `count` bytes at `offset`; throws ReadError when they are not all there.
  void readAt(std::uint64_t offset, void* buffer, std::size_t count);
  // Up to `count` bytes; answers how many were read.
  std::size_t readSome(std::uint64_t offset, void* buffer, std::size_t count);
  // Up to `count` bytes of what is on disk, bypassing the write buffer (call flushWrites()
  // first when writes may be pending). Safe from several threads at once.
  std::size_t readShared(std::uint64_t offset, void* buffer, std::size_t count) const;
  // Writes out what append() buffered.
  void flushWrites() { flush(); }

  // Appends at the end (see setEnd).
  void append(const void* bytes, std::size_t count);
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  // Overwrites bytes already written.
  void writeAt(std::uint64_t offset, const void* bytes, std::size_t count);
  // Moves the append position (and the logical end) to `offset`, dropping what follows
  // when the file is finished.
  void setEnd(std::uint64_t offset);

  // Flushes, cuts the file at the end, closes; in Create mode renames the temporary file
  // over the target. False when any of it fails (the target then stays as it was).
  bool finish();
  // Closes without finishing; in Create mode removes the temporary file.
  void abandon();

 private:
  void flush();

  int fd_ = -1;
  Mode mode_ = Mode::Read;
  std::filesystem::path target_;
  os::TemporaryFile temp_;  // Create mode: the file being written
  std::uint64_t end_ = 0;         // logical end: file part + buffered part
  std::uint64_t bufferStart_ = 0; // file offset of buffer_[0]
  std::vector<char> buffer_;
};
