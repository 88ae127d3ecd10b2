#pragma once
// The state of the entry CMyZipArchive has open; private to the archive's sources.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "packages/my_zip_archive.h"
#include "packages/pkware_cipher.h"
#include "packages/zlib_stream.h"

struct CMyZipArchive::ReadState {
  int index = -1;
  std::uint64_t offset = 0;           // next compressed byte in the file
  std::uint64_t compressedLeft = 0;   // compressed bytes not yet read from the file
  std::uint64_t declared = 0;         // uncompressed size the header promises
  std::uint64_t delivered = 0;
  std::uint32_t crc = 0;
  bool deflated = false;
  bool finished = false;              // the whole entry was delivered
  std::optional<PkwareCipher> cipher;
  std::unique_ptr<Inflater> inflater;
  std::vector<unsigned char> input;
  std::size_t inputPos = 0, inputLen = 0;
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
