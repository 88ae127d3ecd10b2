/*
 * Reads a whole regular file into memory under a size bound. Missing is answered only when open
 * reports that the name does not exist; any other problem is answered as Error. A scoped
 * descriptor closes the file on every return path, and failed() builds the empty result for each
 * early exit.
 */
#include "os/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace os {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

FileContent failed(FileReadStatus status) {
  FileContent content;
  content.status = status;
  return content;
}

}  // namespace

FileContent readFileBounded(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK so that a FIFO planted under the name cannot hang the caller; it has no
  // effect on regular files.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return failed(errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Error);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return failed(FileReadStatus::Error);
  // The size from fstat is checked first, so an oversized file is refused before any buffer is
  // allocated.
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return failed(FileReadStatus::Error);
  }

  FileContent content;
  content.mode = info.st_mode;
  content.owner = info.st_uid;
  content.group = info.st_gid;
  // The size may change while reading; read one byte past the bound to notice growth.
  content.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    // When the buffer fills, it may grow only up to maxBytes + 1. For example, with stat size 10
    // and bound 100 the buffer goes 11, 22, 44, 88, 101. Filling all 101 bytes means the file
    // passed the bound, which is answered as Error.
    if (used == content.bytes.size()) {
      if (content.bytes.size() > maxBytes) return failed(FileReadStatus::Error);
      content.bytes.resize(std::min(maxBytes + 1, content.bytes.size() * 2));
    }
    const ssize_t n = ::read(fd.get(), content.bytes.data() + used, content.bytes.size() - used);
    if (n < 0) {
      // A read cut short by a signal is retried. Any other read error discards what was read.
      if (errno == EINTR) continue;
      return failed(FileReadStatus::Error);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) return failed(FileReadStatus::Error);
  content.bytes.resize(used);
  content.status = FileReadStatus::Ok;
  return content;
}

}  // namespace os
