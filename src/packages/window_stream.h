#pragma once
// The bottom layer of an entry's reading: `length` bytes of the archive file from `offset`,
// and not one more. Fewer bytes in the file than that is a ReadError.
// Reads through ArchiveFile::readShared, so windows over one file may be read on separate
// threads.

#include <cstdint>

#include "packages/archive_file.h"
#include "packages/entry_stream.h"

class WindowStream final : public EntryStream {
 public:
  // `file` must outlive the stream.
  WindowStream(const ArchiveFile& file, std::uint64_t offset, std::uint64_t length)
      : file_(file), offset_(offset), left_(length) {}
  std::size_t read(char* buffer, std::size_t count) override;

 private:
  const ArchiveFile& file_;
  std::uint64_t offset_;
  std::uint64_t left_;
};
