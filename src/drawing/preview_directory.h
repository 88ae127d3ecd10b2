#pragma once
// The preview directory of a drawing (versions 1013 to 1018, and the later releases that
// keep it: see hasPictureDirectory): at offset 13 the 32-bit image
// address; at that address 16 bytes of sentinel and 4 of overall size, then a signed count
// byte and 9 bytes per entry (code, start, size). Entries are read as they are; their start
// and size are checked against the file only by whoever reads the entry. Thread-safe.

#include <cstdint>
#include <vector>

namespace dwg {

class ByteSource;

struct PreviewEntry {
  enum Code : std::uint8_t { kHeaderData = 1, kBitmap = 2, kMetafile = 3, kPng = 6 };
  std::uint8_t code = 0;
  std::uint32_t start = 0;
  std::uint32_t size = 0;
};

// The directory's entries in file order. A negative count gives none; entries that would
// lie past the end of the file are not read, so a cut file gives the entries it holds.
std::vector<PreviewEntry> readPreviewDirectory(ByteSource& source);
// The same for an image address the caller has read already.
std::vector<PreviewEntry> readPreviewDirectoryAt(ByteSource& source, std::uint32_t imageAddress);

// True when the entry's bytes lie wholly inside a source of `sourceSize` bytes.
bool entryInside(const PreviewEntry& entry, std::uint64_t sourceSize);

}  // namespace dwg
