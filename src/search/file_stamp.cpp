/*
 * Takes the stamp from one stat call; anything that is not a regular file, such as a folder, gives
 * nullopt.
 */
#include "search/file_stamp.h"

#include <sys/stat.h>

namespace search {

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  constexpr std::int64_t kNs = 1000000000;
  // Seconds times 10^9 plus nanoseconds: 2 s and 500 ns give 2000000500.
  return FileStamp{static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
                   static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace search
