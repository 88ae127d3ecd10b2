#pragma once
// The layer that undoes the traditional PKWARE encryption of the bytes below it. The
// 12-byte encryption header has been read and checked before (see entry_reader.h); the
// cipher comes in the state that check left it.

#include <memory>

#include "packages/entry_stream.h"
#include "packages/pkware_cipher.h"

class DecryptStream final : public EntryStream {
 public:
  DecryptStream(std::unique_ptr<EntryStream> inner, const PkwareCipher& cipher)
      : inner_(std::move(inner)), cipher_(cipher) {}
  std::size_t read(char* buffer, std::size_t count) override;

 private:
  std::unique_ptr<EntryStream> inner_;
  PkwareCipher cipher_;
};
