#pragma once
// Builds the stack of layers that reads one entry (see entry_stream.h): reads and checks
// the local header, bounds the data to the entry's place, checks the password against the
// encryption header, and stacks window -> decrypt -> inflate -> check as the entry needs.
//
// Thread-safe for distinct entries (or distinct stacks) over one archive file opened for
// reading: nothing is shared but the file's positioned reads.

#include <cstdint>
#include <memory>
#include <string_view>

#include "packages/archive_file.h"
#include "packages/entry_stream.h"
#include "packages/zip_header.h"

enum class EntryOpen {
  Ok,
  NeedsPassword,   // encrypted, and no password given
  WrongPassword,   // the password fails the encryption header's check byte
};

struct OpenedEntry {
  EntryOpen status = EntryOpen::Ok;
  std::unique_ptr<EntryStream> stream;  // set when Ok
};

// Opens entry `h` of `file`, whose bytes may run up to `placeEnd` (the next local header or
// the directory). Throws CZipException: AesEncryption, UnsupportedMethod, BadArchive (no
// local header), OutsidePlace (data past the place), SizeMismatch (a stored entry whose
// sizes disagree). `file` must outlive the stream.
OpenedEntry openEntryStream(const ArchiveFile& file, const CZipFileHeader& h, std::uint64_t placeEnd,
                            std::string_view password);
