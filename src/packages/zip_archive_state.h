#pragma once
// The state of the entry CMyZipArchive has open; private to the archive's sources.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "packages/entry_stream.h"
#include "packages/my_zip_archive.h"
#include "packages/pkware_cipher.h"
#include "packages/zlib_stream.h"

struct CMyZipArchive::ReadState {
  int index = -1;
  std::unique_ptr<EntryStream> stream;  // the entry's layers, the check layer on top
  bool finished = false;                // read to its end, size and CRC verified
};

struct CMyZipArchive::WriteState {
  CZipFileHeader header;
  std::uint64_t localOffset = 0;
  std::uint64_t compressed = 0;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::optional<PkwareCipher> cipher;
  std::unique_ptr<Deflater> deflater;
  std::vector<char> output;
};
