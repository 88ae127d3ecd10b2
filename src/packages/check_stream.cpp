/*
 * Counts an entry's bytes and accumulates their CRC-32 on each read, and compares both with the
 * declared values once the inner stream ends.
 */
#include "packages/check_stream.h"

#include <zlib.h>

#include "packages/zip_error.h"

std::size_t CheckStream::read(char* buffer, std::size_t count) {
  // A zero-length request returns without reading, so it is not mistaken for the end that triggers
  // the final checks.
  if (count == 0) return 0;
  const std::size_t n = inner_->read(buffer, count);
  if (n == 0) {
    if (delivered_ != declared_)
      throw CZipException(ZipError::SizeMismatch, "entry ends short of its declared size", name_);
    if (crc_ != expectedCrc_) throw CZipException(ZipError::BadCrc, "CRC mismatch in " + name_, name_);
    return 0;
  }
  delivered_ += n;
  if (delivered_ > declared_)
    throw CZipException(ZipError::SizeMismatch, "entry inflates beyond its declared size", name_);
  crc_ = static_cast<std::uint32_t>(::crc32_z(crc_, reinterpret_cast<const Bytef*>(buffer), n));
  return n;
}
