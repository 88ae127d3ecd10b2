/*
 * Writes and reads the host's drawing files as one byte string, with every integer stored as
 * little-endian 32 bits. buildDrawingFile lays out the following, in order: a zeroed 128-byte
 * front holding the release stamp and two addresses; for R14, a preview directory and an optional
 * summary record starting at or after kSummaryScanStart; then the mark, a 16-byte trailer (format,
 * length, CRC-32, summary address) and the cookie-escaped DXF content. parseDrawingFile follows
 * the address at offset 17 to the mark and checks the trailer, the CRC and any summary, returning
 * Corrupt if one fails. It then reads the preview entries back, and a damaged directory only cuts
 * that walk short.
 */
#include "cad/files/drawing_container.h"

#include <zlib.h>

#include "cad/files/summary_record.h"

namespace cadhost {
namespace {

// Sixteen bytes given explicitly so the embedded control byte stays part of the mark; parse
// compares exactly this many bytes at the content address.
constexpr std::string_view kMark{"cadhost drawing\x1a", 16};
constexpr std::uint32_t kFormatVersion = 1;
// Offsets inside the zeroed front: 17 holds the content address that build patches and parse
// follows; 13 holds the preview directory address, written only for R14.
constexpr std::size_t kContentAddressAt = 17;
constexpr std::size_t kImageAddressAt = 13;
// Marks the start and end of the preview directory, as in the host's own files.
constexpr unsigned char kSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                         0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
constexpr unsigned char kEndSentinel[16] = {0xE0, 0xDA, 0x92, 0xF8, 0x2B, 0xC9, 0xD7, 0xD7,
                                            0x62, 0xA8, 0x35, 0xC0, 0x62, 0xBB, 0xEF, 0xD4};

// Little-endian: 0x01020304 is stored as bytes 04 03 02 01. put32 overwrites in place and needs at
// + 4 <= size; add32 grows the string first.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
void add32(std::string& b, std::uint32_t v) {
  b.append(4, '\0');
  put32(b, b.size() - 4, v);
}
// Returns false and leaves v untouched when fewer than four bytes remain at at; testing at > size
// first keeps size - at from wrapping.
bool get32(std::string_view b, std::size_t at, std::uint32_t& v) {
  if (at > b.size() || b.size() - at < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return true;
}

std::uint32_t crcOf(std::string_view s) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; feed large texts in pieces.
  while (!s.empty()) {
    // Pieces of at most 2^30 bytes fit uInt, and chaining crc32 over the pieces gives the same
    // value as a single pass.
    const std::size_t n = std::min<std::size_t>(s.size(), 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(n));
    s.remove_prefix(n);
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::string escapeCookie(std::string dxf) {
  static constexpr std::string_view kEscaped = "DWGPROPS\\U+0020COOKIE";
  // Every occurrence is replaced, so the summary cookie appears in the file only inside the
  // summary record.
  for (std::size_t at = dxf.find(kSummaryCookie); at != std::string::npos; at = dxf.find(kSummaryCookie, at))
    dxf.replace(at, kSummaryCookie.size(), kEscaped);
  return dxf;
}

std::string buildDrawingFile(const DrawingFileImage& image) {
  // Any version other than 1009 is written as R14. R12 files get neither a preview directory nor a
  // summary, so past the stamp their front is zero apart from bytes 11 and 12 and the content
  // address.
  const bool r14 = image.version != 1009;
  std::string b(r14 ? "AC1014" : "AC1009");
  b.resize(kPreviewDirectoryAddress, '\0');
  b[11] = 0x0F;  // maintenance release, as the host's files have it
  b[12] = 0x01;
  if (r14) {
    put32(b, kImageAddressAt, kPreviewDirectoryAddress);
    std::string header = image.headerData.substr(0, kHeaderDataSize);
    header.resize(kHeaderDataSize, '\0');
    const int entries = image.bitmap.empty() ? 1 : 2;
    // Entry data follows the sentinel (16), the directory size (4), the entry count (1) and 9
    // bytes per entry. With a bitmap: 128 + 21 + 18 = 167, so the header data sits at 167..246 and
    // the bitmap starts at 247.
    const std::uint32_t dataStart = kPreviewDirectoryAddress + 16 + 4 + 1 + 9 * entries;
    b.append(reinterpret_cast<const char*>(kSentinel), 16);
    // The size counts the count byte, the entries and the data, but not the sentinels or the size
    // field itself: with a 1000-byte bitmap, 1 + 18 + 80 + 1000 = 1099.
    add32(b, static_cast<std::uint32_t>(1 + 9 * entries + header.size() + image.bitmap.size()));
    b += static_cast<char>(entries);
    b += '\x01';
    add32(b, dataStart);
    add32(b, kHeaderDataSize);
    if (!image.bitmap.empty()) {
      b += '\x02';
      add32(b, static_cast<std::uint32_t>(dataStart + kHeaderDataSize));
      add32(b, static_cast<std::uint32_t>(image.bitmap.size()));
    }
    b += header;
    b += image.bitmap;
    b.append(reinterpret_cast<const char*>(kEndSentinel), 16);
  }
  std::uint32_t summaryAt = 0;
  if (r14 && image.hasSummary) {
    // A short front is zero-padded up to kSummaryScanStart. summaryAt stays 0 when there is no
    // summary, which parse reads as absent.
    if (b.size() < kSummaryScanStart) b.resize(kSummaryScanStart, '\0');
    summaryAt = static_cast<std::uint32_t>(b.size());
    b += encodeSummaryRecord(image.summary);
  }
  const std::string content = escapeCookie(image.content);
  // The content address is patched only now, once the preview and summary lengths have fixed where
  // the mark lands.
  put32(b, kContentAddressAt, static_cast<std::uint32_t>(b.size()));
  b += kMark;
  add32(b, kFormatVersion);
  add32(b, static_cast<std::uint32_t>(content.size()));
  add32(b, crcOf(content));
  add32(b, summaryAt);
  b += content;
  return b;
}

DrawingFileStatus parseDrawingFile(std::string_view bytes, DrawingFileImage& image) {
  image = DrawingFileImage{};
  // Too short for the front, a wrong stamp or no mark at the stored address means another file:
  // NotOwn. The unchecked get32 cannot fail, because the size test guarantees offset 17 is
  // readable.
  if (bytes.size() < kPreviewDirectoryAddress) return DrawingFileStatus::NotOwn;
  const std::string_view stamp = bytes.substr(0, 6);
  if (stamp != "AC1014" && stamp != "AC1009") return DrawingFileStatus::NotOwn;
  std::uint32_t contentAt = 0;
  get32(bytes, kContentAddressAt, contentAt);
  if (contentAt < kPreviewDirectoryAddress || contentAt > bytes.size() || bytes.size() - contentAt < kMark.size() ||
      bytes.substr(contentAt, kMark.size()) != kMark)
    return DrawingFileStatus::NotOwn;
  image.version = stamp == "AC1014" ? 1014 : 1009;
  std::uint32_t format = 0, length = 0, crc = 0, summaryAt = 0;
  const std::size_t at = contentAt + kMark.size();
  if (!get32(bytes, at, format) || !get32(bytes, at + 4, length) || !get32(bytes, at + 8, crc) ||
      !get32(bytes, at + 12, summaryAt))
    return DrawingFileStatus::Corrupt;
  if (format != kFormatVersion) return DrawingFileStatus::Corrupt;
  const std::size_t body = at + 16;
  // The bounds are written as differences so that a huge length read from the file cannot overflow
  // body + length.
  if (body > bytes.size() || bytes.size() - body < length) return DrawingFileStatus::Corrupt;
  std::string_view content = bytes.substr(body, length);
  if (crcOf(content) != crc) return DrawingFileStatus::Corrupt;
  image.content = std::string(content);
  if (summaryAt != 0) {
    // The summary must lie before the mark; it is decoded from its address up to the mark.
    if (summaryAt >= contentAt) return DrawingFileStatus::Corrupt;
    image.hasSummary = decodeSummaryRecord(bytes.substr(summaryAt, contentAt - summaryAt), image.summary);
    if (!image.hasSummary) return DrawingFileStatus::Corrupt;
  }
  // The header data as the file now holds it: the library writes its record there in place.
  std::uint32_t dir = 0;
  // The directory is read only when it lies before the mark with room for sentinel, size and
  // count; the count is at dir + 20 and the entries start at dir + 21. An entry running past the
  // mark ends the walk but keeps what was read; the first type-1 and the first type-2 entries win.
  if (image.version == 1014 && get32(bytes, kImageAddressAt, dir) && dir < contentAt && contentAt - dir > 21) {
    const unsigned count = static_cast<unsigned char>(bytes[dir + 20]);
    for (unsigned i = 0; i < count; ++i) {
      const std::size_t e = dir + 21 + 9 * static_cast<std::size_t>(i);
      std::uint32_t start = 0, size = 0;
      if (e + 9 > contentAt || !get32(bytes, e + 1, start) || !get32(bytes, e + 5, size)) break;
      if (start > contentAt || contentAt - start < size) break;
      if (bytes[e] == 1 && image.headerData.empty()) image.headerData = std::string(bytes.substr(start, size));
      if (bytes[e] == 2 && image.bitmap.empty()) image.bitmap = std::string(bytes.substr(start, size));
    }
  }
  return DrawingFileStatus::Ok;
}

}  // namespace cadhost
