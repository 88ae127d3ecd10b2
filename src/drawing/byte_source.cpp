/*
 * Gives bounded, offset-based access to bytes. readString clamps a request to size() and trims to
 * what readAt delivered. MemorySource copies from its view. FileSource opens with open or openat
 * and accepts only regular files. It takes a non-blocking flock for the two locking modes and
 * records the size and times from fstat. Its pread and pwrite calls are then bounded by the size
 * recorded at open.
 */
#include "drawing/byte_source.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dwg {

std::string ByteSource::readString(std::uint64_t offset, std::size_t count) {
  // An offset at or past the end gives an empty string without calling readAt.
  if (offset >= size()) return {};
  const std::uint64_t left = size() - offset;
  if (count > left) count = static_cast<std::size_t>(left);
  std::string out(count, '\0');
  // Asking for 100 bytes at offset 950 of a 1000-byte source allocates 50; if readAt copies only
  // 20, the string ends at 20.
  out.resize(readAt(offset, out.data(), count));
  return out;
}

std::size_t MemorySource::readAt(std::uint64_t offset, void* out, std::size_t count) {
  if (offset >= bytes_.size()) return 0;
  // The check above keeps offset below the buffer size, so the cast loses nothing.
  const std::size_t left = bytes_.size() - static_cast<std::size_t>(offset);
  if (count > left) count = left;
  // memcpy is skipped for zero bytes, where the view's data pointer may be null.
  if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
  return count;
}

namespace {

int openFlags(OpenMode mode) {
  const bool write = mode == OpenMode::ReadWrite || mode == OpenMode::ReadWriteExclusive;
  // O_NONBLOCK: a FIFO named like a drawing must not hang a folder scan.
  return (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}

}  // namespace

bool FileSource::open(const std::filesystem::path& path, OpenMode mode) {
  // Reopening first closes the earlier descriptor, which also releases its lock.
  close();
  return finishOpen(::open(path.c_str(), openFlags(mode)), mode);
}

bool FileSource::openAt(int dirFd, const char* name, OpenMode mode) {
  close();
  return finishOpen(::openat(dirFd, name, openFlags(mode)), mode);
}

bool FileSource::finishOpen(int fd, OpenMode mode) {
  if (fd < 0) {
    // errno is taken at once, before another call can overwrite it.
    error_ = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A directory reports EISDIR; any other refused file, such as a FIFO or device, reports
    // EINVAL.
    error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  // The original platform's sharing modes, as advisory locks.
  int lock = 0;
  if (mode == OpenMode::ReadDenyWrite) lock = LOCK_SH;
  if (mode == OpenMode::ReadWriteExclusive) lock = LOCK_EX;
  // LOCK_NB makes a held lock fail at once with errno set instead of waiting; ReadShared and
  // ReadWrite take no lock.
  if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
    error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  error_ = 0;
  writable_ = mode == OpenMode::ReadWrite || mode == OpenMode::ReadWriteExclusive;
  size_ = static_cast<std::uint64_t>(st.st_size);
  mtime_ = st.st_mtim.tv_sec;
  atimeSec_ = st.st_atim.tv_sec;
  // The nanosecond parts are kept so that restoreTimes can set the times back exactly.
  atimeNsec_ = st.st_atim.tv_nsec;
  mtimeSec_ = st.st_mtim.tv_sec;
  mtimeNsec_ = st.st_mtim.tv_nsec;
  return true;
}

void FileSource::close() {
  if (fd_ >= 0) ::close(fd_);  // also drops the advisory lock
  fd_ = -1;
  size_ = 0;
  writable_ = false;
}

std::size_t FileSource::readAt(std::uint64_t offset, void* out, std::size_t count) {
  if (fd_ < 0 || offset >= size_) return 0;
  // Reads are limited to the size recorded at open: 100 bytes asked at offset 950 of 1000 become
  // 50.
  if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(out) + done, count - done,
                              static_cast<off_t>(offset + done));
    // A read interrupted by a signal is retried from the same point.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) setFailed();
    if (n <= 0) break;  // the file shrank since it was opened
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool FileSource::writeAt(std::uint64_t offset, std::string_view bytes) {
  // The bound is checked by subtraction, so offset plus length cannot overflow: with size 100 and
  // offset 90, 20 bytes exceed the 10 left and the write is refused.
  if (fd_ < 0 || !writable_ || offset > size_ || bytes.size() > size_ - offset) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as a failure, since retrying could loop without progress.
    if (n <= 0) {
      setFailed();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileSource::restoreTimes() {
  if (fd_ < 0) return false;
  // futimens sets both access and modification times back to those saved at open.
  const timespec times[2] = {{static_cast<time_t>(atimeSec_), atimeNsec_},
                             {static_cast<time_t>(mtimeSec_), mtimeNsec_}};
  return ::futimens(fd_, times) == 0;
}

}  // namespace dwg
