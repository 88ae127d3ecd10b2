/*
 * Inflates deflate data read from an inner EntryStream. It refills a 64 KiB input buffer whenever
 * zlib has used it up, and returns 0 once the deflate stream has ended.
 */
#include "packages/inflate_stream.h"

#include <algorithm>

#include "packages/zip_error.h"

namespace {
constexpr std::size_t kInputChunk = 1u << 16;
}

InflateStream::InflateStream(std::unique_ptr<EntryStream> inner) : inner_(std::move(inner)), input_(kInputChunk) {}

std::size_t InflateStream::read(char* buffer, std::size_t count) {
  if (ended_ || count == 0) return 0;
  z_stream& z = inflater_.stream();
  z.next_out = reinterpret_cast<Bytef*>(buffer);
  // avail_out is a uInt, so one call fills at most 1 GiB and the caller reads again for the rest.
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
  while (z.avail_out > 0) {
    if (inputPos_ == inputLen_ && !innerEnded_) {
      inputLen_ = inner_->read(reinterpret_cast<char*>(input_.data()), input_.size());
      inputPos_ = 0;
      innerEnded_ = inputLen_ == 0;
    }
    z.next_in = input_.data() + inputPos_;
    z.avail_in = static_cast<uInt>(inputLen_ - inputPos_);
    const uInt outBefore = z.avail_out;
    const uInt inBefore = z.avail_in;
    const int rc = inflater_.run();
    // Input that zlib left unread stays in input_ for the next round or call.
    inputPos_ = inputLen_ - z.avail_in;
    if (rc == Z_STREAM_END) {
      ended_ = true;
      break;
    }
    // No progress with no more input: the data end before the deflate stream does.
    if (z.avail_out == outBefore && z.avail_in == inBefore && innerEnded_)
      throw CZipException(ZipError::DataError, "deflate data end early");
  }
  const auto produced = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - buffer);
  // Returning 0 here would look like the end of data, so an empty result before the stream end
  // throws instead.
  if (produced == 0 && !ended_) throw CZipException(ZipError::DataError, "deflate data end early");
  return produced;
}
