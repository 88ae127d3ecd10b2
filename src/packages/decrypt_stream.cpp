/*
 * Decrypts in place exactly the bytes the inner layer delivered, keeping the cipher state across
 * reads.
 */
#include "packages/decrypt_stream.h"

#include <cstdint>

std::size_t DecryptStream::read(char* buffer, std::size_t count) {
  const std::size_t n = inner_->read(buffer, count);
  cipher_.decrypt(reinterpret_cast<std::uint8_t*>(buffer), n);
  return n;
}
