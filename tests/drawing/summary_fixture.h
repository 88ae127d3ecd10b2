#pragma once
// Summary records built byte by byte: groups of a "DWGPROPS COOKIE" record.

#include <cstdint>
#include <cstring>
#include <string>

#include "os/le_bytes.h"

namespace dvtest {

class SummaryRecord {
 public:
  SummaryRecord() { w_.writeBytes("DWGPROPS COOKIE"); }
  SummaryRecord& text(std::uint16_t code, const std::string& value, std::uint8_t codePageIndex = 0) {
    w_.writeU16(code);
    w_.writeU16(static_cast<std::uint16_t>(value.size()));
    w_.writeBytes(std::string(1, static_cast<char>(codePageIndex)));
    w_.writeBytes(value);
    return *this;
  }
  SummaryRecord& real(std::uint16_t code, double value) {
    w_.writeU16(code);
    char raw[8];
    std::memcpy(raw, &value, 8);
    w_.writeBytes(std::string(raw, 8));
    return *this;
  }
  SummaryRecord& end(std::uint16_t code = 0) {
    w_.writeU16(code);
    return *this;
  }
  std::string bytes() const { return w_.bytes(); }

 private:
  os::LeWriter w_;
};

// A drawing of `stamp` whose bytes hold `payload` at `offset` (zeros around it).
inline std::string drawingWithPayload(const std::string& stamp, std::size_t offset, const std::string& payload,
                                      std::size_t tail = 64) {
  std::string out = stamp;
  out.resize(offset, '\0');
  return out + payload + std::string(tail, '\0');
}

}  // namespace dvtest
