/*
 * Tests the PKWARE traditional cipher three ways: a fixed 16-byte input decrypted against a known
 * result, the three keys a cipher starts with when given an empty password, and whole-buffer
 * against byte-at-a-time encryption followed by decryption back to the plain text. A cipher's keys
 * move on with every byte it handles. That is why each pass in the last test uses its own object
 * built from the same password.
 */
#include "packages/pkware_cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte becomes two lowercase digits, high nibble first.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Vector from an independent implementation (Python's zipfile decrypter): the bytes 0x30 to
// 0x3F decrypted with the password "secret".
TEST(PkwareCipher, DecryptsKnownVector) {
  std::string bytes;
  for (int c = 0x30; c < 0x40; ++c) bytes += static_cast<char>(c);
  PkwareCipher cipher("secret");
  cipher.decrypt(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(hex(bytes), "f87ad0bf9928147cd7c0d9b3415884fa");
}

TEST(PkwareCipher, InitialKeysWithoutPassword) {
  PkwareCipher cipher("");
  EXPECT_EQ(cipher.key0(), 0x12345678u);
  EXPECT_EQ(cipher.key1(), 0x23456789u);
  EXPECT_EQ(cipher.key2(), 0x34567890u);
}

TEST(PkwareCipher, BulkAndBytewiseAgreeAndRoundTrip) {
  std::string plain = "The quick brown fox \x00\xff jumps over the lazy dog";
  std::string bulk = plain;
  PkwareCipher a("密码pw"), b("密码pw"), c("密码pw");
  a.encrypt(reinterpret_cast<std::uint8_t*>(bulk.data()), bulk.size());
  std::string single;
  for (char ch : plain) single += static_cast<char>(b.encryptByte(static_cast<std::uint8_t>(ch)));
  EXPECT_EQ(bulk, single);
  EXPECT_NE(bulk, plain);
  c.decrypt(reinterpret_cast<std::uint8_t*>(bulk.data()), bulk.size());
  EXPECT_EQ(bulk, plain);
}

}  // namespace
