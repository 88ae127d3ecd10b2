/*
 * Reads are capped by the bytes left in the window, and offset and remaining count advance after
 * each full read.
 */
#include "packages/window_stream.h"

#include <algorithm>

#include "packages/zip_error.h"

std::size_t WindowStream::read(char* buffer, std::size_t count) {
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
  if (n == 0) return 0;
  if (file_.readShared(offset_, buffer, n) != n)
    throw CZipException(ZipError::ReadError, "archive ends before the data it declares");
  offset_ += n;
  left_ -= n;
  return n;
}
