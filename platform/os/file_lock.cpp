#include "os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace os {

namespace {

int openLockFile(const std::filesystem::path& path) {
  // Never through a link: a planted link would make us create or lock a file elsewhere.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  while (fd < 0 && errno == EINTR);
  // Another user's lock file may be read-only for us; flock needs no write access.
  if (fd < 0 && errno == EACCES) {
    do fd = ::open(path.c_str(), O_RDONLY | kFlags);
    while (fd < 0 && errno == EINTR);
  }
  return fd;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
  if (lockFile.empty()) return;
  const int fd = openLockFile(lockFile);
  if (fd < 0) return;
  // flock cannot wait with a limit, so a busy lock is polled; holders keep it for
  // milliseconds, so the first retries come quickly and later ones back off.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(32));
  }
  ::close(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileLock::release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file releases its lock.
  ::close(fd_);
  fd_ = -1;
}

std::filesystem::path FileLock::lockPathFor(const std::filesystem::path& target) {
  std::filesystem::path lock = target;
  lock += ".lock";
  return lock;
}

}  // namespace os
