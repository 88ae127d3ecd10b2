/*
 * Parses a drawing's preview directory: readPreviewDirectory takes the little-endian image address
 * at offset 13 and hands it to readPreviewDirectoryAt, which fetches the count and up to 127
 * entries in one read and decodes them in order; entryInside bounds-checks one entry.
 */
#include "drawing/preview_directory.h"

#include "drawing/byte_source.h"
#include "os/le_bytes.h"

namespace dwg {

namespace {

constexpr std::uint64_t kImageAddressOffset = 13;
// Sentinel (16 bytes) and overall size (4) before the count.
constexpr std::uint64_t kCountAfterAddress = 20;
// One code byte, then a 32-bit start and a 32-bit size.
constexpr std::size_t kEntryBytes = 9;
constexpr std::size_t kMaxEntries = 127;  // the count is a signed byte

}  // namespace

std::vector<PreviewEntry> readPreviewDirectory(ByteSource& source) {
  std::vector<PreviewEntry> entries;
  const std::string address = source.readString(kImageAddressOffset, 4);
  os::LeReader addressReader(address);
  std::uint32_t imageAddress = 0;
  // Fewer than four bytes at offset 13 give no entries.
  if (!addressReader.readU32(imageAddress)) return entries;
  return readPreviewDirectoryAt(source, imageAddress);
}

std::vector<PreviewEntry> readPreviewDirectoryAt(ByteSource& source, std::uint32_t imageAddress) {
  std::vector<PreviewEntry> entries;
  // One read for the count and every entry it can announce.
  const std::string directory =
      source.readString(std::uint64_t{imageAddress} + kCountAfterAddress, 1 + kMaxEntries * kEntryBytes);
  if (directory.empty()) return entries;
  // A count byte of 0x85 reads as -123, so the loop never runs.
  const auto count = static_cast<signed char>(directory[0]);
  os::LeReader in(std::string_view(directory).substr(1));
  for (int i = 0; i < count; ++i) {
    std::string_view code;
    PreviewEntry entry;
    if (!in.readBytes(1, code) || !in.readU32(entry.start) || !in.readU32(entry.size)) break;
    entry.code = static_cast<std::uint8_t>(code[0]);
    entries.push_back(entry);
  }
  return entries;
}

bool entryInside(const PreviewEntry& entry, std::uint64_t sourceSize) {
  // Comparing size with the room left after start avoids overflow in start plus size: start 10 and
  // size 5 fit a 15-byte source.
  return entry.start <= sourceSize && entry.size <= sourceSize - entry.start;
}

}  // namespace dwg
