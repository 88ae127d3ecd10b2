#pragma once
// PackageSource: one package opened once for a run of reads of its members by name, as the
// thumbnail worker and the preview bitmap need them. Container errors are caught here and
// read as "no such member", so a damaged package gives placeholders, never an exception.
//
// Owns its archive; one thread at a time.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "packages/my_zip_archive.h"

namespace preview {

// The largest member read into memory for a preview or a slide.
inline constexpr std::size_t kMaxMemberBytes = 64u * 1024 * 1024;

class PackageSource {
 public:
  PackageSource() = default;
  PackageSource(const PackageSource&) = delete;
  PackageSource& operator=(const PackageSource&) = delete;
  ~PackageSource();

  // Opens the archive read-only; false when it cannot be opened or is not an archive.
  bool open(const std::filesystem::path& archive);
  bool isOpen() const { return open_; }
  void close();

  // The bytes of the first entry named `name` (case and outer "\" ignored), read with
  // `password`; nullopt when missing, locked with another password, damaged or too large.
  std::optional<std::string> read(std::string_view name, std::string_view password);

 private:
  CMyZipArchive archive_;
  bool open_ = false;
};

}  // namespace preview
