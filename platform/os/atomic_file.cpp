#include "os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace os {

namespace {

constexpr int kNameAttempts = 64;
constexpr char kNameDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string uniquePart(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, sizeof(kNameDigits) - 2);
  std::string part(8, '0');
  for (char& c : part) c = kNameDigits[pick(random)];
  return part;
}

// Durability of the rename itself; failure here leaves the content intact, so it is ignored.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::string_view tempPrefix)
    : target_(std::move(target)), prefix_(tempPrefix) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

bool AtomicFileWriter::open() {
  discard();
  failed_ = false;
  std::error_code ec;
  if (std::filesystem::is_symlink(target_, ec)) {
    // Renaming over the link would replace the link with a plain file.
    auto resolved = std::filesystem::canonical(target_, ec);
    if (ec) return false;
    target_ = std::move(resolved);
  }
  const std::filesystem::path folder = target_.parent_path();
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path candidate = folder / (prefix_ + uniquePart(random) + ".tmp");
    // 0666 and O_EXCL as a new file gets (the umask applies); commit() sets the mode of the
    // file being replaced.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      fd_ = fd;
      tempPath_ = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFileWriter::commit(const std::optional<FileAttributes>& attributes) {
  if (fd_ < 0 || failed_) {
    discard();
    return false;
  }
  if (attributes) {
    // Ownership can only be kept by a privileged writer; anyone else keeps their own.
    if (::fchown(fd_, attributes->owner, attributes->group) != 0) {
    }
    if (::fchmod(fd_, attributes->mode & 07777) != 0) {
      discard();
      return false;
    }
  }
  const bool flushed = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!flushed || !closed) {
    discard();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tempPath_, target_, ec);
  if (ec) {
    discard();
    return false;
  }
  tempPath_.clear();
  syncFolder(target_.parent_path());
  return true;
}

bool replaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        const std::optional<FileAttributes>& attributes) {
  AtomicFileWriter writer(target);
  return writer.open() && writer.write(bytes) && writer.commit(attributes);
}

}  // namespace os
