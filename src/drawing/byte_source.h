#pragma once
// Random access to the bytes of one drawing, slide or other file from outside: an open file
// or a caller's memory buffer.
//
// Every read is bounded by the source's size: asking for bytes past the end gives fewer
// bytes (or none), never an error of the caller's buffer. A source is used by one thread at
// a time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace dwg {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The size in bytes when the source was opened or attached.
  virtual std::uint64_t size() const = 0;
  // Copies up to `count` bytes at `offset` into `out`; answers how many were copied (fewer
  // at the end of the source, 0 past it or on a read error). Sets the error flag on an I/O
  // error, so a caller can tell a short file from a failing disk.
  virtual std::size_t readAt(std::uint64_t offset, void* out, std::size_t count) = 0;
  // Overwrites bytes in place; never grows the source. False when the range is not inside
  // the source, the source is read-only, or the write failed.
  virtual bool writeAt(std::uint64_t offset, std::string_view bytes) = 0;
  bool failed() const { return failed_; }

  // The bytes at `offset`, at most `count` of them (fewer at the end).
  std::string readString(std::uint64_t offset, std::size_t count);

 protected:
  void setFailed() { failed_ = true; }

 private:
  bool failed_ = false;
};

// A view of a caller's buffer (not owned; it must outlive the source). Read-only.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, void* out, std::size_t count) override;
  bool writeAt(std::uint64_t, std::string_view) override { return false; }

 private:
  std::string_view bytes_;
};

// How a file is opened. Sharing follows the original platform's modes with advisory locks
// (flock): other processes of this system see them, other programs are not stopped.
enum class OpenMode {
  ReadShared,     // read-only, others may read and write
  ReadWrite,      // read and write, others may read and write
  ReadDenyWrite,  // read-only, refused while someone holds the file for exclusive writing
  ReadWriteExclusive,  // read and write, refused while anyone else holds a lock on it
};

// An open regular file. Directories, FIFOs and devices are refused without blocking.
class FileSource final : public ByteSource {
 public:
  FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override { close(); }

  // Opens `path`, or `name` inside the open folder `dirFd` (for folder scans). False, with
  // errno-style code in lastError(), when it cannot be opened or is not a regular file.
  bool open(const std::filesystem::path& path, OpenMode mode);
  bool openAt(int dirFd, const char* name, OpenMode mode);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int lastError() const { return error_; }
  int fd() const { return fd_; }
  // Modification time of the open file, seconds since 1970.
  std::int64_t modifiedTime() const { return mtime_; }

  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, void* out, std::size_t count) override;
  bool writeAt(std::uint64_t offset, std::string_view bytes) override;

  // Puts back the access and modification times the file had when it was opened.
  bool restoreTimes();

 private:
  bool finishOpen(int fd, OpenMode mode);

  int fd_ = -1;
  int error_ = 0;
  bool writable_ = false;
  std::uint64_t size_ = 0;
  std::int64_t mtime_ = 0;
  long long atimeSec_ = 0, atimeNsec_ = 0, mtimeSec_ = 0, mtimeNsec_ = 0;
};

}  // namespace dwg
