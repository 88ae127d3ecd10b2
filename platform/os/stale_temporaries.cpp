/*
 * Decides by file name alone whether a file is one of this system's leftover temporaries, then
 * deletes the matches that are old enough. Each entry of the walk is passed by its file name to
 * isOurTemporaryName(). Only then does isStale() check with lstat that it is a regular file whose
 * last change is older than the given age.
 */
#include "os/stale_temporaries.h"

#include <sys/stat.h>

#include <ctime>
#include <system_error>

namespace os {

namespace {

bool isLowerAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class Pred>
bool all(std::string_view s, Pred pred) {
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

// lstat judges a symbolic link itself, and S_ISREG rejects it, so a link is never removed. With 24
// hours (86400 s) a file changed 86401 s ago is stale, but one changed 86400 s ago is not. A
// failed lstat counts as not stale.
bool isStale(const std::filesystem::path& file, std::chrono::seconds olderThan) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return std::time(nullptr) - st.st_mtime > olderThan.count();
}

}  // namespace

// This shape is exactly 16 characters, as in "~kbx0a1b2c3d.tmp". Uppercase letters in the middle
// do not match.
bool isOurTemporaryName(std::string_view name) {
  constexpr std::string_view kReplacing = "~kbx", kReplacingEnd = ".tmp";
  if (name.size() == kReplacing.size() + 8 + kReplacingEnd.size() && name.starts_with(kReplacing) &&
      name.ends_with(kReplacingEnd))
    return all(name.substr(kReplacing.size(), 8), isLowerAlnum);

  if (name.size() < 2 || name.front() != '.') return false;
  // The last ".~" is used, and marker >= 2 requires at least one name character between the
  // leading dot and the marker.
  const auto marker = name.rfind(".~");
  if (marker == std::string_view::npos || marker < 2) return false;  // ".X.~..." at the least
  std::string_view tail = name.substr(marker + 2);
  if (tail.starts_with("zip") && tail.size() == 3 + 8) return all(tail.substr(3), isLowerAlnum);
  if (tail.size() == 8 && all(tail, isLowerAlnum)) return true;
  // Eight digits were already accepted on the line above; this branch adds the shorter counts from
  // 1 to 7.
  return !tail.empty() && tail.size() <= 8 && all(tail, isDigit);
}

std::size_t removeStaleTemporaries(const std::filesystem::path& folder, SweepDepth depth,
                                   std::chrono::seconds olderThan) {
  namespace fs = std::filesystem;
  std::size_t removed = 0;
  std::error_code ec;
  // The removal has its own error code, so a file that cannot be removed is skipped without ending
  // the walk. The walk stops at the first iteration error, and a missing folder returns 0.
  auto consider = [&](const fs::directory_entry& entry) {
    if (!isOurTemporaryName(entry.path().filename().native())) return;
    std::error_code removeError;
    if (isStale(entry.path(), olderThan) && fs::remove(entry.path(), removeError)) ++removed;
  };
  if (depth == SweepDepth::Folder) {
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) consider(*it);
  } else {
    // Links to folders are listed but never entered.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) consider(*it);
  }
  return removed;
}

}  // namespace os
