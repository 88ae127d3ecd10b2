/*
 * Wraps one descriptor with positioned I/O. Appended bytes gather in a buffer that covers the file
 * from bufferStart_ to end_, and reads and patches that touch that tail either flush it or edit it
 * in memory. finish() flushes, truncates to end_, and closes or commits. open() must come first.
 */
#include "packages/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "packages/zip_error.h"

namespace {

constexpr std::size_t kWriteBuffer = 1u << 20;

// Loops because pwrite may write fewer bytes than asked; a zero return makes no progress and is
// treated as a failure.
void writeAll(int fd, std::uint64_t offset, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw CZipException(ZipError::WriteError, std::string("write failed: ") + std::strerror(errno));
    bytes += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
}

}  // namespace

ArchiveFile::~ArchiveFile() { abandon(); }

bool ArchiveFile::open(const std::filesystem::path& path, Mode mode) {
  abandon();
  mode_ = mode;
  target_ = path;
  end_ = 0;
  if (mode == Mode::Create) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Hidden and unique beside the target; built piecewise (GCC 12 warns wrongly on "." + s).
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += ".~zip";
    // The temporary file owns the descriptor and fd_ only borrows it, so finish() and abandon()
    // leave closing it to temp_.
    if (!temp_.create(folder, prefix)) return false;
    fd_ = temp_.fd();
  } else {
    fd_ = ::open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st{};
    // Only regular files are accepted; for anything else the descriptor is closed here.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    end_ = static_cast<std::uint64_t>(st.st_size);
  }
  // Appends start at the current end, so in Update mode they follow the existing content until
  // setEnd moves the position.
  bufferStart_ = end_;
  buffer_.clear();
  return true;
}

void ArchiveFile::flush() {
  if (buffer_.empty()) return;
  writeAll(fd_, bufferStart_, buffer_.data(), buffer_.size());
  bufferStart_ += buffer_.size();
  buffer_.clear();
}

void ArchiveFile::readAt(std::uint64_t offset, void* buffer, std::size_t count) {
  if (readSome(offset, buffer, count) != count)
    throw CZipException(ZipError::ReadError, "archive ends before the data it declares");
}

std::size_t ArchiveFile::readSome(std::uint64_t offset, void* buffer, std::size_t count) {
  // Only a range that reaches into the buffered tail forces a flush, because pread sees only what
  // is on disk.
  if (!buffer_.empty() && offset + count > bufferStart_) flush();
  return readShared(offset, buffer, count);
}

std::size_t ArchiveFile::readShared(std::uint64_t offset, void* buffer, std::size_t count) const {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CZipException(ZipError::ReadError, std::string("read failed: ") + std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void ArchiveFile::append(const void* bytes, std::size_t count) {
  const auto* in = static_cast<const char*>(bytes);
  if (buffer_.capacity() < kWriteBuffer) buffer_.reserve(kWriteBuffer);
  // With the 1 MiB buffer holding 900 KiB, a 200 KiB append flushes and then buffers; a 2 MiB
  // append flushes and is written straight through.
  if (buffer_.size() + count > kWriteBuffer) {
    flush();
    if (count >= kWriteBuffer) {
      writeAll(fd_, bufferStart_, in, count);
      bufferStart_ += count;
      end_ = bufferStart_;
      return;
    }
  }
  buffer_.insert(buffer_.end(), in, in + count);
  end_ += count;
}

void ArchiveFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t count) {
  const auto* in = static_cast<const char*>(bytes);
  // Patches usually land in the buffered tail (a local header just written).
  if (offset >= bufferStart_ && offset + count <= bufferStart_ + buffer_.size()) {
    std::memcpy(buffer_.data() + (offset - bufferStart_), in, count);
    return;
  }
  // Flushing before a write outside the buffer keeps a later flush from overwriting these bytes
  // with older buffered ones; a patch wholly inside the buffer was already edited in memory above.
  flush();
  writeAll(fd_, offset, in, count);
}

void ArchiveFile::setEnd(std::uint64_t offset) {
  flush();
  end_ = offset;
  bufferStart_ = offset;
}

bool ArchiveFile::finish() {
  if (fd_ < 0) return false;
  bool ok = true;
  try {
    flush();
  } catch (const CZipException&) {
    ok = false;
  }
  // Truncating to end_ drops the bytes past a position lowered by setEnd; Read mode never cuts the
  // file.
  if (ok && mode_ != Mode::Read && ::ftruncate(fd_, static_cast<off_t>(end_)) != 0) ok = false;
  if (mode_ == Mode::Create) {
    // The temporary file owns the descriptor: it closes it and renames it, or removes it.
    if (ok) ok = temp_.commit(target_, os::TemporaryFile::Sync::No);
    else temp_.discard();
  } else if (::close(fd_) != 0) {
    ok = false;
  }
  fd_ = -1;
  buffer_.clear();
  return ok;
}

void ArchiveFile::abandon() {
  if (temp_.isOpen()) temp_.discard();
  else if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}
