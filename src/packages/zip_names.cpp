/*
 * Converts entry names between the UTF-8, backslash-separated form in CZipFileHeader::name and the
 * bytes stored in the archive. On writing, ASCII names are stored as they are. Other names are
 * stored in code page 936 with a Unicode-path extra field carrying the UTF-8 name, or stored as
 * UTF-8 under the UTF-8 flag when code page 936 cannot hold them. Reading tries, in turn, ASCII,
 * flagged valid UTF-8, a matching Unicode-path field, valid UTF-8 from a Unix-made archive, and
 * finally code page 936.
 */
#include "packages/zip_names.h"

#include <zlib.h>

#include <algorithm>

#include "os/codepage.h"
#include "os/le_bytes.h"
#include "packages/zip_header.h"

namespace {

constexpr std::uint16_t kUnicodePathTag = 0x7075;
constexpr int kCodePage936 = 936;

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The UTF-8 name of an Info-ZIP Unicode-path field, when one matches the stored name.
bool unicodePathName(std::string_view extra, std::string_view raw, std::string& out) {
  os::LeReader r(extra);
  while (r.remaining() >= 4) {
    std::uint16_t tag = 0, size = 0;
    std::string_view data;
    // A truncated field ends the search with no name rather than reading past the block.
    if (!r.readU16(tag) || !r.readU16(size) || !r.readBytes(size, data)) return false;
    // The field needs a version byte of 1 and at least 5 bytes: the version and the CRC of the
    // stored name.
    if (tag != kUnicodePathTag || data.size() < 5 || data[0] != 1) continue;
    os::LeReader field(data.substr(1));
    std::uint32_t nameCrc = 0;
    field.readU32(nameCrc);
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(raw.data()),
                             static_cast<uInt>(raw.size()));
    // A stale field (the name was changed by a tool that ignores the field) must not win.
    if (crc != nameCrc) continue;
    std::string_view utf8 = data.substr(5);
    if (!isValidUtf8(utf8)) continue;
    out.assign(utf8);
    return true;
  }
  return false;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t min = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { ++i; continue; }
    // Leading bytes 110xxxxx, 1110xxxx and 11110xxx start 2-, 3- and 4-byte sequences; a stray
    // continuation byte or 0xF8 and above fails below.
    if ((c & 0xE0) == 0xC0) extra = 1, min = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, min = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, min = 0x10000, cp = c & 0x07;
    else return false;
    // The sequence must end inside the string: a 2-byte lead as the last byte fails.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, code points past Unicode and UTF-16 surrogates are refused: C0 80 gives 0,
    // under the minimum 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

StoredName encodeEntryName(std::string_view name, bool directory) {
  std::string slashed(name);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // A directory always ends in "/", even when its name is empty.
  if (directory && (slashed.empty() || slashed.back() != '/')) slashed += '/';
  if (isAscii(slashed)) return {slashed, false, {}};
  auto cp936 = os::encode(slashed, kCodePage936);
  // Characters code page 936 cannot hold leave the name as UTF-8 under the UTF-8 flag, with no
  // extra field.
  if (!cp936.ok()) return {slashed, true, {}};
  os::LeWriter extra;
  extra.writeU16(kUnicodePathTag);
  // Length: version byte, 4-byte CRC and the UTF-8 name, capped to 16 bits.
  extra.writeU16(static_cast<std::uint16_t>(std::min<std::size_t>(5 + slashed.size(), 0xFFFF)));
  extra.writeBytes(std::string_view("\x01", 1));
  // The CRC covers the code page 936 bytes that are stored as the name, which is what
  // unicodePathName checks on reading.
  extra.writeU32(static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(cp936.text.data()), static_cast<uInt>(cp936.text.size()))));
  extra.writeBytes(slashed);
  return {std::move(cp936.text), false, extra.bytes()};
}

std::string decodeEntryName(std::string_view raw, std::uint16_t flags,
                            std::uint16_t versionMadeBy, std::string_view extra) {
  std::string name;
  if (isAscii(raw)) {
    name.assign(raw);
  } else if ((flags & zipfmt::kFlagUtf8) && isValidUtf8(raw)) {
    name.assign(raw);
  } else if (unicodePathName(extra, raw, name)) {
  } else if ((versionMadeBy >> 8) == 3 && isValidUtf8(raw)) {
    name.assign(raw);
  } else {
    name = os::fromCp936(raw);
  }
  std::replace(name.begin(), name.end(), '/', '\\');
  while (!name.empty() && name.back() == '\\') name.pop_back();
  return name;
}
