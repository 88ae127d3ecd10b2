/*
 * Wraps one archive for repeated reads of members by name. open() first closes any archive already
 * open, read() finds an entry and reads it with a cap of kMaxMemberBytes, and the destructor calls
 * close(). open_ alone says whether archive_ may be used.
 */
#include "preview/package_source.h"

#include "packages/package_services.h"

namespace preview {

PackageSource::~PackageSource() { close(); }

bool PackageSource::open(const std::filesystem::path& archive) {
  close();
  try {
    open_ = archive_.Open(archive, CMyZipArchive::zipOpenReadOnly);
  } catch (const CZipException&) {
    // A container error during opening leaves open_ false. The `true` form of Close is the one
    // used on both error paths.
    archive_.Close(true);
    open_ = false;
  }
  return open_;
}

void PackageSource::close() {
  if (!open_) return;
  try {
    archive_.Close();
  } catch (const CZipException&) {
    archive_.Close(true);
  }
  open_ = false;
}

std::optional<std::string> PackageSource::read(std::string_view name, std::string_view password) {
  if (!open_) return std::nullopt;
  const int index = pkg::findEntryByName(archive_, name);
  if (index < 0) return std::nullopt;
  return pkg::readMember(archive_, index, password, kMaxMemberBytes);
}

}  // namespace preview
