/*
 * Carries out a list of copy or move items one by one. run() first totals files and bytes, then
 * checks each item's source and destination and tries a no-replace rename for moves. For copies,
 * and for moves across file systems, it falls back to copyTree and copyFile. Every path an item
 * makes is recorded so a failed or stopped item can be undone. state_, failure_ and stopped_ carry
 * the progress, the first failure and a stop request across these calls.
 */
#include "os/file_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "os/temporary_registry.h"

namespace os {

namespace fs = std::filesystem;

namespace {

// Measured against reportedBytes_, which is bytesDone at the last in-file report. kChunk, the most
// moved per read or kernel copy, is 1 MiB, so with full chunks a large file reports after every
// fourth one.
constexpr std::uint64_t kReportEvery = 4u << 20;  // bytes between progress calls inside a file
constexpr std::size_t kChunk = 1u << 20;

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor over without closing it, so copyFile can check the result of close()
  // itself.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes any descriptor already held before taking the new one, so retrying an open in a loop
  // leaks nothing.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Renames without ever replacing what is at `to`.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  // With RENAME_NOREPLACE the kernel answers EEXIST instead of replacing. Only EINVAL and ENOSYS,
  // the answers of a kernel or file system lacking the flag, lead to the fallback below.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing name, then the old
  // name goes. Folders cannot be linked; for them the check just before is all there is.
  struct stat st {};
  if (::lstat(from.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  // link fails with EEXIST when `to` exists, so a file is never replaced. Afterwards both names
  // refer to the file, and the unlink drops the source name.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// True when `inner` is `outer` or lies inside it (both as given, made absolute and normal).
bool isSameOrInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  // Compares whole path components from the front: every component of `outer` must match `inner`
  // in turn. With outer /a/b and inner /a/b/c the answer is true. With inner /a/bc it fails at "b"
  // against "bc".
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// Adds to the totals without following links. A non-folder counts as one file, plus its size when
// it is regular. A folder adds each non-folder entry beneath it but not itself. Entries that
// cannot be examined are skipped.
void addUp(const fs::path& path, TransferProgress& total) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ++total.filesTotal;
    if (S_ISREG(st.st_mode)) total.bytesTotal += static_cast<std::uint64_t>(st.st_size);
    return;
  }
  std::error_code ec;
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    ++total.filesTotal;
    if (S_ISREG(st.st_mode)) total.bytesTotal += static_cast<std::uint64_t>(st.st_size);
  }
}

// lstat is used so that a created link is removed itself, not its target. rmdir succeeds on a
// folder only after its contents, recorded after it, are gone.
void removeCreated(std::vector<fs::path>& created) {
  // Made in order, parents first: undone in reverse.
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    struct stat st {};
    if (::lstat(it->c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) ::rmdir(it->c_str());
    else ::unlink(it->c_str());
  }
  created.clear();
}

}  // namespace

// Exists and SameOrInside carry error 0, so they get their own text instead of strerror(0).
std::string TransferFailure::reason() const {
  switch (step) {
    case Step::Exists: return std::strerror(EEXIST);
    case Step::SameOrInside: return "a folder cannot be put inside itself";
    default: return std::strerror(error);
  }
}

FileTransfer::FileTransfer(TransferMode mode, Progress progress) : mode_(mode), progress_(std::move(progress)) {}

// Once the callback answers false, stopped_ stays set for the rest of run(). Later calls still
// invoke the callback but always answer false.
bool FileTransfer::report() {
  if (progress_ && !progress_(state_)) stopped_ = true;
  return !stopped_;
}

// Keeps only the first failure, so an error met later, while cleaning up, cannot hide the one that
// caused it. It always answers false, so callers can return its result directly.
bool FileTransfer::fail(const fs::path& path, TransferFailure::Step step, int error) {
  if (!failure_) failure_ = TransferFailure{path, step, error};
  return false;
}

TransferOutcome FileTransfer::run(const std::vector<TransferItem>& items) {
  // Everything from a previous run is cleared. All items are then totalled before any is touched,
  // so bytesTotal and filesTotal are known from the first report.
  state_ = {};
  failure_.reset();
  stopped_ = false;
  reportedBytes_ = 0;
  TransferOutcome outcome;
  for (const TransferItem& item : items) addUp(item.source, state_);

  for (const TransferItem& item : items) {
    state_.current = item.source;
    struct stat st {};
    // lstat, not stat: a link given as a source is transferred as the link itself.
    if (::lstat(item.source.c_str(), &st) != 0) {
      fail(item.source, TransferFailure::Step::Read, errno);
      break;
    }
    struct stat existing {};
    // Any existing entry at the destination, even a dangling link, ends the run before anything is
    // changed.
    if (::lstat(item.destination.c_str(), &existing) == 0) {
      fail(item.destination, TransferFailure::Step::Exists, 0);
      break;
    }
    if (S_ISDIR(st.st_mode) && isSameOrInside(item.destination, item.source)) {
      fail(item.source, TransferFailure::Step::SameOrInside, 0);
      break;
    }
    if (mode_ == TransferMode::Move) {
      const int error = renameNoReplace(item.source, item.destination);
      // A move on one file system is finished here: no copy, and one report for the whole item.
      if (error == 0) {
        state_.filesDone += S_ISDIR(st.st_mode) ? 0 : 1;
        if (S_ISREG(st.st_mode)) state_.bytesDone += static_cast<std::uint64_t>(st.st_size);
        outcome.done.push_back(item);
        if (!report()) break;
        continue;
      }
      if (error != EXDEV) {
        // Permission and read-only errors are reported against the destination path; all other
        // errors against the source.
        fail(error == EACCES || error == EPERM || error == EROFS ? item.destination : item.source,
             TransferFailure::Step::Write, error);
        break;
      }
      // Another file system: copy the whole item, then remove the source.
    }
    // Collects every path this item makes, so a failed or stopped copy can remove exactly those
    // and leave the target as it was.
    std::vector<fs::path> created;
    const bool copied = S_ISDIR(st.st_mode) ? copyTree(item.source, item.destination, created)
                                            : copyFile(item.source, item.destination, st, created);
    // A stop also lands here. copyFile returns false after unlinking its temporary, and
    // removeCreated clears the rest. failure_ stays empty in that case, so stopped_ tells the two
    // apart.
    if (!copied) {
      removeCreated(created);
      break;
    }
    if (mode_ == TransferMode::Move) {
      std::error_code ec;
      fs::remove_all(item.source, ec);
      if (ec) {
        // The copy is complete; what could not be removed stays at the source as well.
        fail(item.source, TransferFailure::Step::Remove, ec.value());
        outcome.done.push_back(item);
        break;
      }
    }
    outcome.done.push_back(item);
  }
  outcome.stopped = stopped_;
  outcome.failure = failure_;
  return outcome;
}

// Recreates `source` at `destination` depth first. The folder is made with mode 0700 so its
// contents can be written whatever the source's mode; the real mode and times come after all
// children. Names are read in full and the stream closed before recursing, so only one directory
// stream is open at a time. They are sorted, so entries are copied in a fixed order.
bool FileTransfer::copyTree(const fs::path& source, const fs::path& destination, std::vector<fs::path>& created) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return fail(source, TransferFailure::Step::Read, errno);
  // A non-folder inside the tree is passed on with its lstat result, so links stay links.
  if (!S_ISDIR(st.st_mode)) return copyFile(source, destination, st, created);
  // mkdir fails on an existing name, so a folder that appeared meanwhile is never merged into.
  if (::mkdir(destination.c_str(), 0700) != 0) return fail(destination, TransferFailure::Step::Create, errno);
  created.push_back(destination);
  std::vector<std::string> names;
  {
    DIR* dir = ::opendir(source.c_str());
    if (dir == nullptr) return fail(source, TransferFailure::Step::Read, errno);
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!copyTree(source / name, destination / name, created)) return false;
  }
  // The folder's own mode and time last, once nothing more is written into it.
  ::chmod(destination.c_str(), st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, destination.c_str(), times, 0);
  return true;
}

// A link is recreated with the same target text and never followed. A regular file is written to a
// hidden temporary, given the source's mode and times, then renamed into place without replacing
// anything.
bool FileTransfer::copyFile(const fs::path& source, const fs::path& destination, const struct stat& st,
                            std::vector<fs::path>& created) {
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(source, ec);
    if (ec) return fail(source, TransferFailure::Step::Read, ec.value());
    if (::symlink(target.c_str(), destination.c_str()) != 0) return fail(destination, TransferFailure::Step::Create, errno);
    created.push_back(destination);
    ++state_.filesDone;
    return report();
  }
  if (!S_ISREG(st.st_mode)) return fail(source, TransferFailure::Step::Read, EINVAL);  // devices, pipes, sockets

  // O_NOFOLLOW: if the source became a link after lstat, open fails instead of copying the link's
  // target.
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.get() < 0) return fail(source, TransferFailure::Step::Read, errno);

  // Hidden beside its final name until complete.
  const fs::path folder = destination.parent_path();
  thread_local std::mt19937_64 random{std::random_device{}()};
  fs::path temp;
  Fd out;
  // Up to 16 random names are tried, and only EEXIST leads to another try. For example, report.txt
  // gives a name like .report.txt.~12345678. The name is cut to 200 bytes so the added prefix and
  // suffix fit the usual 255-byte limit.
  for (int attempt = 0; attempt < 16 && out.get() < 0; ++attempt) {
    temp = folder / ("." + destination.filename().string().substr(0, 200) + ".~" +
                     std::to_string(random() % 100000000));
    out.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (out.get() < 0 && errno != EEXIST) return fail(destination, TransferFailure::Step::Create, errno);
  }
  if (out.get() < 0) return fail(destination, TransferFailure::Step::Create, EEXIST);
  // Released only after the rename to the final name succeeds.
  TemporaryRegistration registration(temp);
  // Every failure after the temporary exists goes through here: the temporary is unlinked first,
  // so no partial file stays behind.
  auto discard = [&](int error, TransferFailure::Step step, const fs::path& who) {
    ::unlink(temp.c_str());
    return fail(who, step, error);
  };

  std::uint64_t left = static_cast<std::uint64_t>(st.st_size);
  bool kernelCopy = true;
  std::vector<char> buffer;
  // With the kernel copy the loop runs until copy_file_range returns 0, so a file that grew since
  // stat is copied whole. After the fallback it stops once the stat size is reached or read()
  // returns 0. A request asks for what is left, capped at kChunk; with nothing left it asks for a
  // full kChunk.
  while (left > 0 || kernelCopy) {
    ssize_t n = -1;
    if (kernelCopy) {
      n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, std::min<std::uint64_t>(left ? left : kChunk, kChunk), 0);
      // No offsets are passed, so both descriptors' file positions advance. The read/write
      // fallback therefore resumes exactly where the kernel copy stopped.
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        kernelCopy = false;
        continue;
      }
      if (n == 0) break;  // end of the source (it may have shrunk or grown since stat)
    } else {
      if (buffer.empty()) buffer.resize(kChunk);
      n = ::read(in.get(), buffer.data(), buffer.size());
      if (n == 0) break;
      if (n > 0) {
        // write may take only part of the buffer, so the rest is written in turn. A zero-byte
        // write is treated as ENOSPC so the loop cannot spin.
        for (ssize_t written = 0; written < n;) {
          const ssize_t w = ::write(out.get(), buffer.data() + written, static_cast<std::size_t>(n - written));
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) return discard(w == 0 ? ENOSPC : errno, TransferFailure::Step::Write, destination);
          written += w;
        }
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      // copy_file_range does not say which side failed: ask the output's file system.
      const int error = errno;
      const bool writeSide = error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
      return discard(error, writeSide ? TransferFailure::Step::Write : TransferFailure::Step::Read,
                     writeSide ? destination : source);
    }
    // Clamped so left cannot wrap when the source grew: n above left sets left to 0, while
    // bytesDone still counts every byte.
    left -= std::min<std::uint64_t>(left, static_cast<std::uint64_t>(n));
    state_.bytesDone += static_cast<std::uint64_t>(n);
    if (state_.bytesDone - reportedBytes_ >= kReportEvery) {
      reportedBytes_ = state_.bytesDone;
      if (!report()) {
        ::unlink(temp.c_str());  // stopped: the file goes, nothing failed
        return false;
      }
    }
  }
  ::fchmod(out.get(), st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out.get(), times);
  // close is checked because a write error can first be reported only when the file is closed.
  if (::close(out.release()) != 0) return discard(errno, TransferFailure::Step::Write, destination);
  // A file that appeared at the destination during the copy yields an Exists failure; nothing is
  // replaced.
  if (const int error = renameNoReplace(temp, destination); error != 0)
    return discard(error, error == EEXIST ? TransferFailure::Step::Exists : TransferFailure::Step::Write, destination);
  registration.release();
  // Recorded only now, so a later failure within the same item also removes this finished file.
  created.push_back(destination);
  ++state_.filesDone;
  return report();
}

}  // namespace os
