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

inline std::string buildZip(const std::vector<RawEntry>& entries, const std::string& comment = {},
                            std::int64_t declaredCount = -1) {
  os::LeWriter file;
  std::vector<std::uint32_t> offsets;
  for (const auto& e : entries) {
    offsets.push_back(static_cast<std::uint32_t>(file.bytes().size()));
    const auto size = static_cast<std::uint32_t>(e.declaredSize < 0 ? e.data.size() : e.declaredSize);
    const auto compressed = static_cast<std::uint32_t>(e.declaredCompressed < 0 ? e.data.size() : e.declaredCompressed);
    file.writeU32(0x04034b50);
    file.writeU16(20);
    file.writeU16(e.flags);
    file.writeU16(0);
    file.writeU16(0x6000);
    file.writeU16(0x5A8C);
    file.writeU32(crcOf(e.data));
    file.writeU32(compressed);
    file.writeU32(size);
    file.writeU16(static_cast<std::uint16_t>(e.name.size()));
    file.writeU16(0);
    file.writeBytes(e.name);
    file.writeBytes(e.data);
  }
  const auto directoryOffset = static_cast<std::uint32_t>(file.bytes().size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const auto size = static_cast<std::uint32_t>(e.declaredSize < 0 ? e.data.size() : e.declaredSize);
    const auto compressed = static_cast<std::uint32_t>(e.declaredCompressed < 0 ? e.data.size() : e.declaredCompressed);
    file.writeU32(0x02014b50);
    file.writeU16(e.madeBy);
    file.writeU16(20);
    file.writeU16(e.flags);
    file.writeU16(0);
    file.writeU16(0x6000);
    file.writeU16(0x5A8C);
    file.writeU32(crcOf(e.data));
    file.writeU32(compressed);
    file.writeU32(size);
    file.writeU16(static_cast<std::uint16_t>(e.name.size()));
    file.writeU16(static_cast<std::uint16_t>(e.extra.size()));
    file.writeU16(0);
    file.writeU16(0);
    file.writeU16(0);
    file.writeU32(e.attributes);
    file.writeU32(offsets[i]);
    file.writeBytes(e.name);
    file.writeBytes(e.extra);
  }
  const auto directorySize = static_cast<std::uint32_t>(file.bytes().size() - directoryOffset);
  const auto count = static_cast<std::uint16_t>(declaredCount < 0 ? entries.size() : declaredCount);
  file.writeU32(0x06054b50);
  file.writeU16(0);
  file.writeU16(0);
  file.writeU16(count);
  file.writeU16(count);
  file.writeU32(directorySize);
  file.writeU32(directoryOffset);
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
