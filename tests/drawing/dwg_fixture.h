#pragma once
// Drawings built byte by byte for the probe tests: a stamp, the image address at offset 13,
// a preview directory and its entries, each part adjustable so a test can damage it.

#include <cstdint>
#include <string>
#include <vector>

#include "os/le_bytes.h"

namespace dvtest {

struct FixtureEntry {
  std::uint8_t code = 0;
  std::string bytes;
  // Overrides for damaged directories; the real start and size when unset.
  std::int64_t startOverride = -1;
  std::int64_t sizeOverride = -1;
};

struct DwgFixture {
  std::string stamp = "AC1014";
  std::vector<FixtureEntry> entries;
  std::uint32_t directoryAt = 64;  // where the sentinel starts
  std::int64_t addressOverride = -1;
  int countOverride = -1000;       // written as the count byte when set
  std::string trailer = std::string(32, 'x');

  std::string build() const {
    std::string head = stamp;
    head.resize(13, '\0');
    os::LeWriter w;
    w.writeBytes(head);
    w.writeU32(addressOverride >= 0 ? static_cast<std::uint32_t>(addressOverride) : directoryAt);
    std::string out = w.bytes();
    out.resize(directoryAt, '\0');
    os::LeWriter dir;
    dir.writeBytes(std::string(16, '\x1f'));  // sentinel
    dir.writeU32(0);                          // overall size, not read
    dir.writeBytes(std::string(1, static_cast<char>(countOverride != -1000 ? countOverride : static_cast<int>(entries.size()))));
    std::uint32_t at = directoryAt + 21 + static_cast<std::uint32_t>(entries.size()) * 9;
    std::string data;
    for (const FixtureEntry& e : entries) {
      dir.writeBytes(std::string(1, static_cast<char>(e.code)));
      dir.writeU32(e.startOverride >= 0 ? static_cast<std::uint32_t>(e.startOverride) : at);
      dir.writeU32(e.sizeOverride >= 0 ? static_cast<std::uint32_t>(e.sizeOverride)
                                       : static_cast<std::uint32_t>(e.bytes.size()));
      data += e.bytes;
      at += static_cast<std::uint32_t>(e.bytes.size());
    }
    return out + dir.bytes() + data + trailer;
  }
};

// A bottom-up BITMAPINFOHEADER-led bitmap: the header, `table` (colours or masks) and `rows`.
inline std::string dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                       std::uint32_t colorsUsed, const std::string& table, const std::string& rows) {
  os::LeWriter w;
  w.writeU32(40);
  w.writeU32(static_cast<std::uint32_t>(width));
  w.writeU32(static_cast<std::uint32_t>(height));
  w.writeU16(1);
  w.writeU16(bits);
  w.writeU32(compression);
  w.writeU32(static_cast<std::uint32_t>(rows.size()));
  w.writeU32(0);
  w.writeU32(0);
  w.writeU32(colorsUsed);
  w.writeU32(0);
  return w.bytes() + table + rows;
}

// A 2×1 8-bit bitmap with a two-colour table: red then blue.
inline std::string tinyBitmap() {
  const std::string table = std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
  return dib(2, 1, 8, 0, 2, table, std::string("\x00\x01\x00\x00", 4));
}

// The system's record with five fields.
inline std::string record(const std::vector<std::string>& fields) {
  std::string r;
  for (std::size_t i = 0; i < fields.size(); ++i) r += (i ? std::string(1, '\0') : std::string()) + fields[i];
  r.resize(80, '\0');
  return r;
}

}  // namespace dvtest
