#pragma once
// The limits an import is checked against before anything is written: how far a package
// may expand beyond its own size, and the free space that must remain on the target's file
// system afterwards. Together with the container's refusal of entries that share bytes (and
// its check that no entry inflates past its declared size) they keep a small hostile
// package from filling the disk.
//
// Pure functions, except freeBytes (which asks the file system); thread-safe.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace pkg {

// Generous: deflate itself cannot pass about 1032 to 1, and library drawings stay far below.
constexpr std::uint64_t kMaxExpansionRatio = 1000;
// Packages that expand to less than this pass whatever their ratio.
constexpr std::uint64_t kExpansionFloor = 256ull << 20;
// What an import leaves free on the target's file system at least.
constexpr std::uint64_t kFreeSpaceReserve = 64ull << 20;

// Whether `total` uncompressed bytes from an archive of `archiveSize` bytes pass both the
// ratio and the floor.
bool expandsTooFar(std::uint64_t archiveSize, std::uint64_t total);

// Free bytes an unprivileged user may fill on the file system of `folder`, or of its nearest
// existing parent; nullopt when the file system cannot tell.
std::optional<std::uint64_t> freeBytes(const std::filesystem::path& folder);

// Whether writing `needed` bytes leaves the reserve of `available`.
bool leavesReserve(std::uint64_t needed, std::uint64_t available);

}  // namespace pkg
