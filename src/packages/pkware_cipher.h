#pragma once
// The traditional PKWARE stream cipher of ZIP archives: three 32-bit keys that every plain
// byte updates.
//
// Pure: no I/O, no randomness. A value type; one cipher per entry and direction, not shared
// between threads.

#include <cstddef>
#include <cstdint>
#include <string_view>

class PkwareCipher {
 public:
  // Keys initialised from the password bytes.
  explicit PkwareCipher(std::string_view password);

  std::uint8_t encryptByte(std::uint8_t plain);
  std::uint8_t decryptByte(std::uint8_t cipher);
  // In place, `count` bytes.
  void encrypt(std::uint8_t* bytes, std::size_t count);
  void decrypt(std::uint8_t* bytes, std::size_t count);

  std::uint32_t key0() const { return keys_[0]; }
  std::uint32_t key1() const { return keys_[1]; }
  std::uint32_t key2() const { return keys_[2]; }

 private:
  std::uint8_t streamByte() const {
    const std::uint32_t t = (keys_[2] | 2u) & 0xFFFFu;
    return static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
  }
  void update(std::uint8_t plain);

  std::uint32_t keys_[3];
};
