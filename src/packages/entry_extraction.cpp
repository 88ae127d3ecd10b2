/*
 * Copies a stream into a pending temporary file and commits it only after read returns 0; a throw
 * leaves the file uncommitted.
 */
#include "packages/entry_extraction.h"

namespace pkg {

void extractToFile(EntryStream& stream, const ExtractFolder& folder, const std::vector<std::string>& parts,
                   mode_t mode, std::time_t modified, std::vector<char>& buffer) {
  PendingFile file = folder.createFile(parts);
  for (std::size_t n; (n = stream.read(buffer.data(), buffer.size())) > 0;) file.write(buffer.data(), n);
  file.commit(mode, modified);
}

}  // namespace pkg
