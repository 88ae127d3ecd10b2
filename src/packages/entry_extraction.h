#pragma once
// Writing one entry's checked bytes to a file below an extraction folder: under a hidden
// temporary name, renamed into place only once the check layer passed the whole entry, with
// the entry's time and permission bits. A failure leaves neither a partial file nor a
// replaced old one.
//
// Thread-safe for distinct entries: workers may extract entries of one archive at once,
// each through its own stream.

#include <string>
#include <vector>

#include "packages/entry_stream.h"
#include "packages/extract_folder.h"
#include "packages/zip_header.h"

namespace pkg {

// Reads `stream` to its end into the file `parts` of `folder` (its folders made as needed).
// `buffer` is the caller's scratch space (not empty). Throws CZipException.
void extractToFile(EntryStream& stream, const ExtractFolder& folder, const std::vector<std::string>& parts,
                   const CZipFileHeader& header, std::vector<char>& buffer);

}  // namespace pkg
