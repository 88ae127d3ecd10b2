#pragma once
// Little-endian fields of the binary files this system reads and writes.
//
// LeReader reads from a byte range it does not own (the range must outlive the reader);
// every read checks the bytes left and fails without moving when they are too few, so a
// truncated or hostile file cannot make it read past the end. LeWriter appends to its own
// buffer. Neither is thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

class LeReader {
 public:
  explicit LeReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  bool readU16(std::uint16_t& value) {
    if (remaining() < 2) return false;
    value = static_cast<std::uint16_t>(byteAt(0) | byteAt(1) << 8);
    pos_ += 2;
    return true;
  }

  bool readI16(std::int16_t& value) {
    std::uint16_t raw = 0;
    if (!readU16(raw)) return false;
    value = static_cast<std::int16_t>(raw);
    return true;
  }

  bool readU32(std::uint32_t& value) {
    if (remaining() < 4) return false;
    value = byteAt(0) | byteAt(1) << 8 | byteAt(2) << 16 | byteAt(3) << 24;
    pos_ += 4;
    return true;
  }

  // The next `count` bytes, viewed in place.
  bool readBytes(std::size_t count, std::string_view& out) {
    if (remaining() < count) return false;
    out = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
  }

 private:
  std::uint32_t byteAt(std::size_t offset) const {
    return static_cast<unsigned char>(bytes_[pos_ + offset]);
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

class LeWriter {
 public:
  void writeU16(std::uint16_t value) {
    bytes_ += static_cast<char>(value & 0xFF);
    bytes_ += static_cast<char>(value >> 8);
  }

  void writeI16(std::int16_t value) { writeU16(static_cast<std::uint16_t>(value)); }

  void writeU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>((value >> shift) & 0xFF);
  }

  void writeBytes(std::string_view bytes) { bytes_ += bytes; }
  void writeZeros(std::size_t count) { bytes_.append(count, '\0'); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace os
