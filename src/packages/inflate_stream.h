#pragma once
// The layer that inflates a raw deflate stream. It ends where the deflate stream ends;
// bytes below it past that end are left unread. A stream that is damaged, or whose bytes
// below end before it does, is a DataError.

#include <memory>
#include <vector>

#include "packages/entry_stream.h"
#include "packages/zlib_stream.h"

class InflateStream final : public EntryStream {
 public:
  explicit InflateStream(std::unique_ptr<EntryStream> inner);
  std::size_t read(char* buffer, std::size_t count) override;

 private:
  std::unique_ptr<EntryStream> inner_;
  Inflater inflater_;
  std::vector<unsigned char> input_;
  std::size_t inputPos_ = 0, inputLen_ = 0;
  bool innerEnded_ = false;
  bool ended_ = false;
};
