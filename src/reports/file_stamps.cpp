/*
 * Reads one file's size and times through statx on an open descriptor. Any failure leaves the
 * zeros of a default FileStamps.
 */
#include "reports/file_stamps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reports {

FileStamps readFileStamps(const std::filesystem::path& path) {
  FileStamps out;
  // With O_NONBLOCK, opening a FIFO returns at once instead of waiting for a writer. S_ISREG then
  // rejects it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return out;
  struct statx sx {};
  const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
  if (::statx(fd, "", AT_EMPTY_PATH, mask, &sx) == 0 && S_ISREG(sx.stx_mode)) {
    out.size = sx.stx_size;
    out.accessed = static_cast<std::time_t>(sx.stx_atime.tv_sec);
    out.modified = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
    // statx reports the birth time only when the returned mask has STATX_BTIME, so otherwise the
    // last-write time stands in.
    out.created = (sx.stx_mask & STATX_BTIME) ? static_cast<std::time_t>(sx.stx_btime.tv_sec) : out.modified;
  }
  ::close(fd);
  return out;
}

}  // namespace reports
