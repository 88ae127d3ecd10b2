#pragma once
// Hand-made ZIP archives for tests: stored entries with exactly the names, flags,
// attributes and extra fields a test needs, as other programs would write them.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os/le_bytes.h"

namespace dvtest {

struct RawEntry {
  std::string name;            // bytes as stored
  std::string data;            // stored uncompressed
  std::uint16_t flags = 0;
  std::uint16_t madeBy = 20;
  std::uint32_t attributes = 0;
  std::string extra;
  // Overrides of the declared sizes (for damaged archives); negative keeps the true values.
  std::int64_t declaredSize = -1;
  std::int64_t declaredCompressed = -1;
  // Sizes and offset in a ZIP64 field (local and central), the 32-bit fields saturated.
  bool zip64 = false;
  // Where the central directory says the local header is; negative keeps the true offset.
  std::int64_t declaredOffset = -1;
  std::uint16_t method = 0;    // 8 when `data` is already a raw deflate stream
  std::string plain;           // for method 8: the inflated bytes (their CRC is declared)
};

// A RawEntry from its leading fields, in declaration order.
inline RawEntry raw(std::string name, std::string data, std::uint16_t flags = 0, std::uint16_t madeBy = 20,
                    std::uint32_t attributes = 0, std::string extra = {}, std::int64_t declaredSize = -1,
                    std::int64_t declaredCompressed = -1) {
  RawEntry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.flags = flags;
  e.madeBy = madeBy;
  e.attributes = attributes;
  e.extra = std::move(extra);
  e.declaredSize = declaredSize;
  e.declaredCompressed = declaredCompressed;
  return e;
}

inline std::uint32_t crcOf(const std::string& s) {
  return static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

inline void writeU64(os::LeWriter& w, std::uint64_t v) {
  w.writeU32(static_cast<std::uint32_t>(v));
  w.writeU32(static_cast<std::uint32_t>(v >> 32));
}

// The ZIP64 extra field with the given 64-bit values.
inline std::string zip64Extra(const std::vector<std::uint64_t>& values) {
  os::LeWriter w;
  w.writeU16(1);
  w.writeU16(static_cast<std::uint16_t>(8 * values.size()));
  for (auto v : values) writeU64(w, v);
  return w.bytes();
}

// With `zip64End` the archive ends in a ZIP64 end record and locator, and the classic end
// record's fields are saturated.
inline std::string buildZip(const std::vector<RawEntry>& entries, const std::string& comment = {},
                            std::int64_t declaredCount = -1, bool zip64End = false) {
  os::LeWriter file;
  std::vector<std::uint64_t> offsets;
  auto crc = [](const RawEntry& e) { return crcOf(e.method == 8 ? e.plain : e.data); };
  auto sizeOf = [](const RawEntry& e) -> std::uint64_t {
    return static_cast<std::uint64_t>(e.declaredSize >= 0 ? e.declaredSize
                                                           : static_cast<std::int64_t>((e.method == 8 ? e.plain : e.data).size()));
  };
  auto compressedOf = [](const RawEntry& e) -> std::uint64_t {
    return static_cast<std::uint64_t>(e.declaredCompressed >= 0 ? e.declaredCompressed
                                                                 : static_cast<std::int64_t>(e.data.size()));
  };
  for (const auto& e : entries) {
    offsets.push_back(e.declaredOffset >= 0 ? static_cast<std::uint64_t>(e.declaredOffset) : file.bytes().size());
    const std::string localExtra = e.zip64 ? zip64Extra({sizeOf(e), compressedOf(e)}) : std::string();
    file.writeU32(0x04034b50);
    file.writeU16(e.zip64 ? 45 : 20);
    file.writeU16(e.flags);
    file.writeU16(e.method);
    file.writeU16(0x6000);
    file.writeU16(0x5A8C);
    file.writeU32(crc(e));
    file.writeU32(e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(compressedOf(e)));
    file.writeU32(e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sizeOf(e)));
    file.writeU16(static_cast<std::uint16_t>(e.name.size()));
    file.writeU16(static_cast<std::uint16_t>(localExtra.size()));
    file.writeBytes(e.name);
    file.writeBytes(localExtra);
    file.writeBytes(e.data);
  }
  const std::uint64_t directoryOffset = file.bytes().size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const std::string extra = e.zip64 ? zip64Extra({sizeOf(e), compressedOf(e), offsets[i]}) + e.extra : e.extra;
    file.writeU32(0x02014b50);
    file.writeU16(e.madeBy);
    file.writeU16(e.zip64 ? 45 : 20);
    file.writeU16(e.flags);
    file.writeU16(e.method);
    file.writeU16(0x6000);
    file.writeU16(0x5A8C);
    file.writeU32(crc(e));
    file.writeU32(e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(compressedOf(e)));
    file.writeU32(e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sizeOf(e)));
    file.writeU16(static_cast<std::uint16_t>(e.name.size()));
    file.writeU16(static_cast<std::uint16_t>(extra.size()));
    file.writeU16(0);
    file.writeU16(0);
    file.writeU16(0);
    file.writeU32(e.attributes);
    file.writeU32(e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(offsets[i]));
    file.writeBytes(e.name);
    file.writeBytes(extra);
  }
  const std::uint64_t directorySize = file.bytes().size() - directoryOffset;
  const std::uint64_t count64 = declaredCount < 0 ? entries.size() : static_cast<std::uint64_t>(declaredCount);
  if (zip64End) {
    const std::uint64_t endOffset = file.bytes().size();
    file.writeU32(0x06064b50);
    writeU64(file, 44);
    file.writeU16(45);
    file.writeU16(45);
    file.writeU32(0);
    file.writeU32(0);
    writeU64(file, count64);
    writeU64(file, count64);
    writeU64(file, directorySize);
    writeU64(file, directoryOffset);
    file.writeU32(0x07064b50);
    file.writeU32(0);
    writeU64(file, endOffset);
    file.writeU32(1);
  }
  const auto count = static_cast<std::uint16_t>(zip64End ? 0xFFFF : count64);
  file.writeU32(0x06054b50);
  file.writeU16(0);
  file.writeU16(0);
  file.writeU16(count);
  file.writeU16(count);
  file.writeU32(zip64End ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directorySize));
  file.writeU32(zip64End ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directoryOffset));
  file.writeU16(static_cast<std::uint16_t>(comment.size()));
  file.writeBytes(comment);
  return file.bytes();
}

// The Info-ZIP Unicode-path extra field for a stored name.
inline std::string unicodePathExtra(const std::string& storedName, const std::string& utf8) {
  os::LeWriter w;
  w.writeU16(0x7075);
  w.writeU16(static_cast<std::uint16_t>(5 + utf8.size()));
  w.writeBytes(std::string(1, '\1'));
  w.writeU32(crcOf(storedName));
  w.writeBytes(utf8);
  return w.bytes();
}

}  // namespace dvtest
