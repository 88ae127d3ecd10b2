/*
 * Creates a file under a fresh name with O_EXCL, then either commits it (fsync, close, rename) or
 * discards it (close, unlink). A successful create registers the path so a termination signal can
 * unlink it. Commit and discard release that registration once the name needs no removing, and
 * every failure goes through discard(), leaving fd_ at -1 and path_ empty.
 */
#include "os/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace os {

namespace {

constexpr int kNameAttempts = 64;
constexpr char kNameDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// sizeof counts the terminating NUL, so the top index is 35, the last of the 36 characters.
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

bool TemporaryFile::create(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix) {
  // Discarding first means a second create() removes the file from the earlier one.
  discard();
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name(prefix);
    name += uniquePart(random);
    name += suffix;
    std::filesystem::path candidate = folder.empty() ? std::filesystem::path(name) : folder / name;
    // 0666 and O_EXCL as a new file gets (the umask applies).
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      fd_ = fd;
      path_ = std::move(candidate);
      registration_ = TemporaryRegistration(path_);
      return true;
    }
    // Only a taken name is retried; any other error, such as a missing or unwritable folder, gives
    // up at once.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TemporaryFile::commit(const std::filesystem::path& target, Sync sync) {
  if (fd_ < 0) {
    discard();
    return false;
  }
  const bool flushed = sync == Sync::No || ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // Cleared before any discard() so the descriptor is not closed twice. Close is attempted even
  // after a failed fsync, so it is not leaked.
  fd_ = -1;
  if (!flushed || !closed) {
    discard();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(path_, target, ec);
  if (ec) {
    discard();
    return false;
  }
  // The temporary name now belongs to the target. Clearing it and releasing the registration keeps
  // discard() and the signal handler from unlinking the committed file.
  path_.clear();
  registration_.release();
  if (sync == Sync::Yes) syncFolder(target.parent_path());
  return true;
}

// A second call finds fd_ at -1 and path_ empty, so it removes nothing more.
void TemporaryFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  registration_.release();
}

}  // namespace os
