#include "packages/pkware_cipher.h"

#include <zlib.h>

namespace {

// zlib's table, so the cipher's CRC step is the same CRC-32 the archive uses.
const z_crc_t* crcTable() {
  static const z_crc_t* table = get_crc_table();
  return table;
}

inline std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte) {
  return crcTable()[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}

}  // namespace

PkwareCipher::PkwareCipher(std::string_view password)
    : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
  for (char c : password) update(static_cast<std::uint8_t>(c));
}

void PkwareCipher::update(std::uint8_t plain) {
  keys_[0] = crcStep(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
  keys_[2] = crcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::uint8_t PkwareCipher::encryptByte(std::uint8_t plain) {
  const std::uint8_t out = plain ^ streamByte();
  update(plain);
  return out;
}

std::uint8_t PkwareCipher::decryptByte(std::uint8_t cipher) {
  const std::uint8_t plain = cipher ^ streamByte();
  update(plain);
  return plain;
}

// The loops keep the keys in locals: the compiler cannot otherwise prove that the bytes
// written do not alias them, and the cipher is on the extraction's hot path.
void PkwareCipher::encrypt(std::uint8_t* bytes, std::size_t count) {
  const z_crc_t* table = crcTable();
  std::uint32_t k0 = keys_[0], k1 = keys_[1], k2 = keys_[2];
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t t = (k2 | 2u) & 0xFFFFu;
    const std::uint8_t plain = bytes[i];
    bytes[i] = plain ^ static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
    k0 = table[(k0 ^ plain) & 0xFFu] ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xFFu)) * 134775813u + 1u;
    k2 = table[(k2 ^ (k1 >> 24)) & 0xFFu] ^ (k2 >> 8);
  }
  keys_[0] = k0, keys_[1] = k1, keys_[2] = k2;
}

void PkwareCipher::decrypt(std::uint8_t* bytes, std::size_t count) {
  const z_crc_t* table = crcTable();
  std::uint32_t k0 = keys_[0], k1 = keys_[1], k2 = keys_[2];
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t t = (k2 | 2u) & 0xFFFFu;
    const std::uint8_t plain = bytes[i] ^ static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
    bytes[i] = plain;
    k0 = table[(k0 ^ plain) & 0xFFu] ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xFFu)) * 134775813u + 1u;
    k2 = table[(k2 ^ (k1 >> 24)) & 0xFFu] ^ (k2 >> 8);
  }
  keys_[0] = k0, keys_[1] = k1, keys_[2] = k2;
}
