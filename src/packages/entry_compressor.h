#pragma once
// An entry's data made ready for the archive away from it: the source read, its CRC-32
// taken and its bytes deflated (or kept, for level 0) in memory.
//
// Pure functions of their input, so packing may run them on several threads and still write
// the same bytes as a single-threaded run. The archive writes the result (encrypting it when
// it has a password). Thread-safe.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct PreparedData {
  std::string bytes;            // deflated or stored, not encrypted
  std::uint32_t crc32 = 0;
  std::uint32_t size = 0;       // uncompressed
  bool deflated = false;
};

// Files larger than this are written piece by piece by the archive itself instead, so a
// large file does not sit in memory whole; the choice depends on the size only.
constexpr std::uint64_t kPrepareLimit = 64ull << 20;

// Deflates (level != 0) or keeps (level 0) `data`.
PreparedData prepareBytes(std::string_view data, int level);

enum class PrepareStatus { Ok, Unreadable, TooLarge };
// Reads the regular file `source` and prepares it. TooLarge for files above kPrepareLimit.
PrepareStatus prepareFile(const std::filesystem::path& source, int level, PreparedData& out);
