#pragma once
// Writing one entry's checked bytes to a file below an extraction folder: under a hidden
// temporary name, renamed into place only once the check layer passed the whole entry, with
// the entry's time and permission bits. A failure leaves neither a partial file nor a
// replaced old one.
//
// Thread-safe for distinct entries: workers may extract entries of one archive at once,
// each through its own stream.

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

#include "packages/entry_stream.h"
#include "packages/extract_folder.h"

namespace pkg {

// Reads `stream` to its end into the file `parts` of `folder` (its folders made as needed),
// then gives the file `mode` (less the umask) and the modification time `modified` (taken by
// the caller: the C library's time-zone conversion is best left to one thread). `buffer` is
// the caller's scratch space (not empty). Throws CZipException.
void extractToFile(EntryStream& stream, const ExtractFolder& folder, const std::vector<std::string>& parts,
                   mode_t mode, std::time_t modified, std::vector<char>& buffer);

}  // namespace pkg
