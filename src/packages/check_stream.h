#pragma once
// The top layer of an entry's reading: counts the bytes and takes their CRC-32, and checks
// both against what the directory declares. More bytes than declared is a SizeMismatch as
// soon as it happens (so an entry can never expand past its declared size); at the end,
// fewer bytes is a SizeMismatch and another CRC a BadCrc. read() answers 0 only for an
// entry that passed.

#include <cstdint>
#include <memory>
#include <string>

#include "packages/entry_stream.h"

class CheckStream final : public EntryStream {
 public:
  CheckStream(std::unique_ptr<EntryStream> inner, std::uint32_t crc, std::uint64_t size, std::string name)
      : inner_(std::move(inner)), expectedCrc_(crc), declared_(size), name_(std::move(name)) {}
  std::size_t read(char* buffer, std::size_t count) override;

 private:
  std::unique_ptr<EntryStream> inner_;
  std::uint32_t expectedCrc_;
  std::uint64_t declared_;
  std::string name_;
  std::uint32_t crc_ = 0;
  std::uint64_t delivered_ = 0;
};
