#include "packages/entry_extraction.h"

#include "packages/my_zip_archive.h"

namespace pkg {

void extractToFile(EntryStream& stream, const ExtractFolder& folder, const std::vector<std::string>& parts,
                   const CZipFileHeader& header, std::vector<char>& buffer) {
  PendingFile file = folder.createFile(parts);
  for (std::size_t n; (n = stream.read(buffer.data(), buffer.size())) > 0;) file.write(buffer.data(), n);
  file.commit(CMyZipArchive::entryMode(header), header.modificationTime());
}

}  // namespace pkg
