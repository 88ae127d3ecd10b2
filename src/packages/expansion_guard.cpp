/*
 * Import size limits: a ratio test, a free-space query and a reserve test, each written so that
 * unsigned arithmetic cannot overflow or wrap.
 */
#include "packages/expansion_guard.h"

#include <sys/statvfs.h>

namespace pkg {

bool expandsTooFar(std::uint64_t archiveSize, std::uint64_t total) {
  // A 300 KiB archive expanding to 300 MiB gives 314572800 / 1000 = 314572, which is at least
  // 307200, so it expands too far. A zero-size archive past the floor always does.
  if (total <= kExpansionFloor) return false;
  // Written as a division so that no product overflows.
  return archiveSize == 0 || total / kMaxExpansionRatio >= archiveSize;
}

std::optional<std::uint64_t> freeBytes(const std::filesystem::path& folder) {
  std::filesystem::path probe = folder;
  std::error_code ec;
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  if (probe.empty()) probe = ".";
  struct statvfs st{};
  if (::statvfs(probe.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

bool leavesReserve(std::uint64_t needed, std::uint64_t available) {
  return available >= kFreeSpaceReserve && needed <= available - kFreeSpaceReserve;
}

}  // namespace pkg
