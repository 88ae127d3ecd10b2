#include "packages/extract_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "packages/zip_error.h"

namespace pkg {

namespace {

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return out;
}

// The process's umask, read once: reading it means setting it, which would race between
// extracting threads.
mode_t currentUmask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

// Opens the folder `name` in `parent` without following a link; makes it when missing.
int openLevel(int parent, const std::string& name, const std::string& shown) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int error = errno;
    if (error == ELOOP) throw CZipException(ZipError::LinkInPath, "symbolic link in the path: " + shown, shown);
    if (error == ENOTDIR) {
      // O_NOFOLLOW on a link to a folder also answers ENOTDIR on some kernels; tell them apart.
      struct stat st{};
      if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        throw CZipException(ZipError::LinkInPath, "symbolic link in the path: " + shown, shown);
      throw CZipException(ZipError::NameClash, "not a folder: " + shown, shown);
    }
    if (error != ENOENT) throwWriteError(error, shown);
    // Another thread may make it between the two calls: EEXIST just means open it again.
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) throwWriteError(errno, shown);
  }
  throw CZipException(ZipError::NameClash, "cannot open the folder " + shown, shown);
}

}  // namespace

[[noreturn]] void throwWriteError(int error, const std::string& shown) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      throw CZipException(ZipError::DiskFull, "disk full writing " + shown, shown);
    case EACCES:
    case EPERM:
    case EROFS:
      throw CZipException(ZipError::AccessDenied, "no permission to write " + shown, shown);
    case EISDIR:
    case EEXIST:
    case ENOTDIR:
      throw CZipException(ZipError::NameClash, "something else is in the way of " + shown, shown);
    case ELOOP:
      throw CZipException(ZipError::LinkInPath, "symbolic link in the path: " + shown, shown);
    default:
      throw CZipException(ZipError::WriteError, std::strerror(error), shown);
  }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

PendingFile::PendingFile(UniqueFd folder, UniqueFd file, std::string tempName, std::string name, std::string shown)
    : folder_(std::move(folder)), file_(std::move(file)), tempName_(std::move(tempName)), name_(std::move(name)),
      shown_(std::move(shown)), registration_(folder_.get(), tempName_) {}

PendingFile::~PendingFile() {
  if (!committed_ && folder_.get() >= 0 && !tempName_.empty()) ::unlinkat(folder_.get(), tempName_.c_str(), 0);
  registration_.release();  // before the folder's descriptor closes
}

void PendingFile::write(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(file_.get(), bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throwWriteError(n == 0 ? ENOSPC : errno, shown_);
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void PendingFile::commit(mode_t mode, std::time_t modified) {
  ::fchmod(file_.get(), mode & ~currentUmask());
  // The entry's time as modification time; access time now.
  const struct timespec times[2] = {{0, UTIME_NOW}, {modified, 0}};
  ::futimens(file_.get(), times);
  // close() reports late write errors of some file systems (a full disk over NFS).
  if (::close(file_.release()) != 0) throwWriteError(errno, shown_);
  if (::renameat(folder_.get(), tempName_.c_str(), folder_.get(), name_.c_str()) != 0) throwWriteError(errno, shown_);
  committed_ = true;
  registration_.release();
}

ExtractFolder::ExtractFolder(const std::filesystem::path& root) : root_(root) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  fd_ = UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd_.get() < 0) throwWriteError(errno, root.string());
}

UniqueFd ExtractFolder::openLevels(const std::vector<std::string>& parts, std::size_t count) const {
  UniqueFd current(::dup(fd_.get()));
  if (current.get() < 0) throwWriteError(errno, root_.string());
  for (std::size_t i = 0; i < count; ++i)
    current = UniqueFd(openLevel(current.get(), parts[i], (root_ / joined(parts, i + 1)).string()));
  return current;
}

void ExtractFolder::makeFolders(const std::vector<std::string>& parts) const { openLevels(parts, parts.size()); }

PendingFile ExtractFolder::createFile(const std::vector<std::string>& parts) const {
  if (parts.empty()) throw CZipException(ZipError::UnsafeName, "empty name");
  const std::string shown = (root_ / joined(parts, parts.size())).string();
  UniqueFd folder = openLevels(parts, parts.size() - 1);
  // Hidden, unique beside the final name, so a failure never leaves a half-written file
  // under the real name nor replaces an old file before the new one is complete.
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temp = ".";
    temp += parts.back().substr(0, 200);
    temp += ".~";
    temp += std::to_string(random() % 100000000);
    const int fd = ::openat(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return PendingFile(std::move(folder), UniqueFd(fd), temp, parts.back(), shown);
    if (errno != EEXIST) throwWriteError(errno, shown);
  }
  throwWriteError(EEXIST, shown);
}

}  // namespace pkg
