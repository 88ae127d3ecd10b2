#pragma once
// The inflate layer for entries small enough to hold whole: reads all of the entry's
// compressed bytes from the layer below, inflates them in one call of libdeflate (about
// twice as fast as zlib's streaming inflate on drawings), and hands the result out. Same
// contract as InflateStream: it ends where the deflate stream ends, damaged or cut-short data
// are a DataError, and it never holds more than the declared size plus one byte, so data
// that would inflate past the declared size stop there (the check layer above reports it).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "packages/entry_stream.h"

class WholeInflateStream final : public EntryStream {
 public:
  // Entries whose declared size and compressed size are both at most this take this layer.
  static constexpr std::uint64_t kLimit = 16u << 20;

  // `compressed` is what the layer below delivers in all, `declared` the uncompressed size.
  WholeInflateStream(std::unique_ptr<EntryStream> inner, std::uint64_t compressed, std::uint64_t declared);
  std::size_t read(char* buffer, std::size_t count) override;

 private:
  void inflateAll();

  std::unique_ptr<EntryStream> inner_;
  std::size_t compressed_;
  std::size_t declared_;
  std::vector<char> output_;
  std::size_t position_ = 0;
  bool inflated_ = false;
};
