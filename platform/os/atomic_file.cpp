#include "os/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace os {

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::string_view tempPrefix)
    : target_(std::move(target)), prefix_(tempPrefix) {}

bool AtomicFileWriter::open() {
  temp_.discard();
  failed_ = false;
  std::error_code ec;
  if (std::filesystem::is_symlink(target_, ec)) {
    // Renaming over the link would replace the link with a plain file.
    auto resolved = std::filesystem::canonical(target_, ec);
    if (ec) return false;
    target_ = std::move(resolved);
  }
  // commit() sets the mode of the file being replaced.
  return temp_.create(target_.parent_path(), prefix_, ".tmp");
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (!temp_.isOpen() || failed_) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(temp_.fd(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFileWriter::commit(const std::optional<FileAttributes>& attributes) {
  if (!temp_.isOpen() || failed_) {
    temp_.discard();
    return false;
  }
  if (attributes) {
    // Ownership can only be kept by a privileged writer; anyone else keeps their own.
    if (::fchown(temp_.fd(), attributes->owner, attributes->group) != 0) {
    }
    if (::fchmod(temp_.fd(), attributes->mode & 07777) != 0) {
      temp_.discard();
      return false;
    }
  }
  return temp_.commit(target_, TemporaryFile::Sync::Yes);
}

bool replaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        const std::optional<FileAttributes>& attributes) {
  AtomicFileWriter writer(target);
  return writer.open() && writer.write(bytes) && writer.commit(attributes);
}

}  // namespace os
