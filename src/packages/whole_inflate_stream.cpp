#include "packages/whole_inflate_stream.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "packages/zip_error.h"

namespace {

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One per thread: allocating it costs more than inflating a small entry.
libdeflate_decompressor& decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
  if (!d) throw CZipException(ZipError::NoMemory, "inflate cannot start");
  return *d;
}

}  // namespace

WholeInflateStream::WholeInflateStream(std::unique_ptr<EntryStream> inner, std::uint64_t compressed,
                                       std::uint64_t declared)
    : inner_(std::move(inner)),
      compressed_(static_cast<std::size_t>(std::min(compressed, kLimit))),
      declared_(static_cast<std::size_t>(std::min(declared, kLimit))) {}

void WholeInflateStream::inflateAll() {
  inflated_ = true;
  std::vector<char> input(compressed_);
  std::size_t got = 0;
  for (std::size_t n; got < input.size() && (n = inner_->read(input.data() + got, input.size() - got)) > 0;) got += n;
  // One byte beyond the declared size tells data that inflate past it from data that fit.
  output_.resize(declared_ + 1);
  std::size_t produced = 0;
  const libdeflate_result rc =
      libdeflate_deflate_decompress(&decompressor(), input.data(), got, output_.data(), output_.size(), &produced);
  switch (rc) {
    case LIBDEFLATE_SUCCESS:
      output_.resize(produced);
      return;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      // Inflates past the declared size: what fits and one byte more go up, and the check
      // layer stops there.
      return;
    default:
      throw CZipException(ZipError::DataError, "damaged deflate data");
  }
}

std::size_t WholeInflateStream::read(char* buffer, std::size_t count) {
  if (!inflated_) inflateAll();
  const std::size_t n = std::min(count, output_.size() - position_);
  std::memcpy(buffer, output_.data() + position_, n);
  position_ += n;
  return n;
}
