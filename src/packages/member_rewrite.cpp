/*
 * Replaces one entry's data inside a ZIP archive and writes the archive back.
 * rewriteMemberBlockName reads and decrypts the entry through CMyZipArchive and renames the block
 * in the drawing's header-data preview entry. It then reads the whole file raw and passes it to
 * replaceEntryData. That step walks the end record and central directory by hand and encodes the
 * new bytes with the entry's old method and encryption. It splices them over the old local header,
 * data and descriptor, and shifts each later offset by the change in size.
 */
#include "packages/member_rewrite.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "drawing/block_header_record.h"
#include "drawing/drawing_file_reader.h"
#include "os/atomic_file.h"
#include "os/file_read.h"
#include "packages/my_zip_archive.h"
#include "packages/package_services.h"
#include "packages/pkware_cipher.h"

namespace pkg {

namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kDescriptorSig = 0x08074b50;
constexpr std::uint16_t kFlagEncrypted = 0x1;
constexpr std::uint16_t kFlagDescriptor = 0x8;
// Sizes of the fixed parts of the local header, central header and end record, before their
// variable-length fields.
constexpr std::size_t kLocalFixed = 30;
constexpr std::size_t kCentralFixed = 46;
constexpr std::size_t kEndFixed = 22;
// Archives are read whole; the bound keeps a hostile file from taking the memory.
constexpr std::size_t kMaxArchive = 1u << 30;

// Little-endian reads and writes at a byte offset with no bounds check, so each caller keeps `at`
// plus the width inside the buffer.
std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
void put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Raw deflate (negative window bits, no zlib header or trailer), as ZIP method 8 stores it. The
// output is sized from deflateBound so one Z_FINISH call can finish, and anything other than
// Z_STREAM_END is a failure.
bool deflateRaw(std::string_view in, std::string& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The end-of-central-directory record: the last signature whose comment length reaches the
// end of the file exactly.
std::size_t findEnd(std::string_view b) {
  if (b.size() < kEndFixed) return std::string::npos;
  // The comment is at most 0xFFFF bytes, so the record cannot start earlier than 22 + 65,535 bytes
  // from the end. For a 100-byte file the search runs from offset 78 down to 0.
  const std::size_t lowest = b.size() >= kEndFixed + 0xFFFF ? b.size() - kEndFixed - 0xFFFF : 0;
  for (std::size_t at = b.size() - kEndFixed + 1; at-- > lowest;) {
    // Signature bytes inside a comment or entry data are skipped unless their comment-length field
    // happens to reach the end exactly.
    if (u32(b, at) == kEndSig && at + kEndFixed + u16(b, at + 20) == b.size()) return at;
  }
  return std::string::npos;
}

// Sets the block name in the header-data entry of a drawing held in memory. The entry keeps
// its size, as a drawing written on disk does.
MemberRewriteStatus renameInDrawing(std::string& drawing, std::string_view blockName) {
  dwg::DrawingFileReader reader;
  if (reader.openMemory(drawing) == 0) return MemberRewriteStatus::NotADrawing;
  const auto entries = reader.previewDirectory();
  reader.detach();
  for (const auto& e : entries) {
    if (e.code != dwg::PreviewEntry::kHeaderData) continue;
    // Written as a subtraction so that start plus size cannot overflow.
    if (e.start > drawing.size() || e.size > drawing.size() - e.start) return MemberRewriteStatus::NotADrawing;
    dwg::BlockHeaderRecord record;
    record.setRaw(std::string_view(drawing).substr(e.start, e.size));
    if (!record.rename(blockName)) return MemberRewriteStatus::NotADrawing;
    // The renamed record goes into a field of the old size, zero-padded or cut to fit, so every
    // later byte of the drawing keeps its offset.
    std::string field(e.size, '\0');
    std::memcpy(field.data(), record.raw().data(), std::min<std::size_t>(record.raw().size(), e.size));
    drawing.replace(e.start, e.size, field);
    // Only the first header-data entry is changed.
    return MemberRewriteStatus::Rewritten;
  }
  return MemberRewriteStatus::NotADrawing;
}

}  // namespace

MemberRewriteStatus replaceEntryData(std::string_view b, std::uint32_t localOffset, std::string_view plain,
                                     std::string_view password, std::string& out) {
  const std::size_t end = findEnd(b);
  if (end == std::string::npos) return MemberRewriteStatus::Damaged;
  // Nonzero disk numbers mean a spanned archive.
  if (u16(b, end + 4) != 0 || u16(b, end + 6) != 0) return MemberRewriteStatus::Unsupported;
  const std::uint16_t count = u16(b, end + 10);
  const std::uint32_t cdSize = u32(b, end + 12), cdOffset = u32(b, end + 16);
  // A saturated count or offset marks ZIP64 records.
  if (cdOffset == 0xFFFFFFFFu || count == 0xFFFF) return MemberRewriteStatus::Unsupported;
  if (cdOffset > end || cdSize > end - cdOffset) return MemberRewriteStatus::Damaged;
  // The local header must lie before the directory with room for its fixed 30 bytes.
  if (localOffset > cdOffset || cdOffset - localOffset < kLocalFixed || u32(b, localOffset) != kLocalSig)
    return MemberRewriteStatus::Damaged;

  // Find the central record of the entry: its sizes are the reliable ones when the local
  // header defers them to a data descriptor.
  std::size_t at = cdOffset, target = std::string::npos;
  // Each record is bounds-checked before it is read. Its length adds the name, extra and comment
  // lengths at 28, 30 and 32, and its local offset is at 42. If two records share the offset, the
  // later one is used.
  for (std::uint16_t i = 0; i < count; ++i) {
    if (at > cdOffset + cdSize || cdOffset + cdSize - at < kCentralFixed || u32(b, at) != kCentralSig)
      return MemberRewriteStatus::Damaged;
    const std::size_t len = kCentralFixed + u16(b, at + 28) + u16(b, at + 30) + u16(b, at + 32);
    if (cdOffset + cdSize - at < len) return MemberRewriteStatus::Damaged;
    if (u32(b, at + 42) == localOffset) target = at;
    at += len;
  }
  if (target == std::string::npos) return MemberRewriteStatus::NotFound;
  const std::uint16_t flags = u16(b, target + 8), method = u16(b, target + 10);
  if (method != 0 && method != 8) return MemberRewriteStatus::Unsupported;
  const std::uint32_t oldCompressed = u32(b, target + 20);
  // Name and extra lengths come from the local header, since the data follows that copy and not
  // the central one.
  const std::size_t nameLen = u16(b, localOffset + 26), extraLen = u16(b, localOffset + 28);
  const std::size_t dataAt = localOffset + kLocalFixed + nameLen + extraLen;
  if (dataAt > cdOffset || oldCompressed > cdOffset - dataAt) return MemberRewriteStatus::Damaged;
  std::size_t oldEnd = dataAt + oldCompressed;
  // A descriptor holds CRC and both sizes (12 bytes), or 16 bytes when it begins with its
  // signature.
  if (u16(b, localOffset + 6) & kFlagDescriptor) {
    // Descriptor with or without its signature.
    std::size_t len = 12;
    if (cdOffset - oldEnd >= 4 && u32(b, oldEnd) == kDescriptorSig) len = 16;
    if (cdOffset - oldEnd < len) return MemberRewriteStatus::Damaged;
    oldEnd += len;
  }

  // The new entry data: compressed as before, encrypted as before.
  const std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size())));
  std::string data;
  if (method == 8) {
    if (!deflateRaw(plain, data)) return MemberRewriteStatus::WriteFailed;
  } else {
    data.assign(plain);
  }
  const bool encrypted = (flags & kFlagEncrypted) != 0;
  // Traditional encryption prepends a 12-byte header: 11 random bytes, then the CRC's high byte as
  // the check byte. The header and then the data pass through the same cipher, so the keys carry
  // on from one into the other. The stored size includes these 12 bytes.
  if (encrypted) {
    PkwareCipher cipher(password);
    std::string head(12, '\0');
    std::random_device rd;
    for (std::size_t i = 0; i < 11; ++i) head[i] = static_cast<char>(rd() & 0xFF);
    head[11] = static_cast<char>(crc >> 24);  // the check byte, with the sizes known up front
    cipher.encrypt(reinterpret_cast<std::uint8_t*>(head.data()), head.size());
    cipher.encrypt(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    data.insert(0, head);
  }
  // Both sizes must fit 32-bit fields.
  if (data.size() > 0xFFFFFFF0u || plain.size() > 0xFFFFFFF0u) return MemberRewriteStatus::Unsupported;
  // The descriptor flag is cleared because CRC and sizes now sit in the headers and no descriptor
  // is written.
  const std::uint16_t newFlags = static_cast<std::uint16_t>(flags & ~kFlagDescriptor);

  std::string local(b.substr(localOffset, kLocalFixed + nameLen + extraLen));
  put16(local, 6, static_cast<std::uint16_t>(u16(local, 6) & ~kFlagDescriptor));
  put32(local, 14, crc);
  put32(local, 18, static_cast<std::uint32_t>(data.size()));
  put32(local, 22, static_cast<std::uint32_t>(plain.size()));

  // Example: the old entry had a 40-byte header, 1000 bytes of data and a 16-byte descriptor (1056
  // in all). A new 40-byte header with 900 bytes of data gives 940, so delta is -116.
  const std::int64_t delta = static_cast<std::int64_t>(local.size() + data.size()) -
                             static_cast<std::int64_t>(oldEnd - localOffset);
  const std::int64_t newCdOffset = static_cast<std::int64_t>(cdOffset) + delta;
  if (newCdOffset < 0 || newCdOffset > 0xFFFFFFF0LL) return MemberRewriteStatus::Unsupported;

  out.clear();
  out.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(b.size()) + delta));
  out.append(b.substr(0, localOffset));
  out += local;
  out += data;
  // Later entries are copied unchanged; they only move by delta.
  out.append(b.substr(oldEnd, cdOffset - oldEnd));
  std::string cd(b.substr(cdOffset, cdSize));
  // In the copied directory the target record gets new flags, CRC and sizes at 8, 16, 20 and 24.
  // Each record whose local header lies after the target has its offset shifted by delta. Record
  // lengths do not change, so cdSize stays valid.
  for (std::size_t p = 0; p < cd.size();) {
    const std::size_t len = kCentralFixed + u16(cd, p + 28) + u16(cd, p + 30) + u16(cd, p + 32);
    const std::uint32_t off = u32(cd, p + 42);
    if (off == localOffset) {
      put16(cd, p + 8, newFlags);
      put32(cd, p + 16, crc);
      put32(cd, p + 20, static_cast<std::uint32_t>(data.size()));
      put32(cd, p + 24, static_cast<std::uint32_t>(plain.size()));
    } else if (off > localOffset) {
      put32(cd, p + 42, static_cast<std::uint32_t>(static_cast<std::int64_t>(off) + delta));
    }
    p += len;
  }
  out += cd;
  out.append(b.substr(cdOffset + cdSize, end - cdOffset - cdSize));  // anything between, kept
  std::string tail(b.substr(end));
  // Offset 16 of the end record is the directory offset; the count, size and comment are kept.
  put32(tail, 16, static_cast<std::uint32_t>(newCdOffset));
  out += tail;
  return MemberRewriteStatus::Rewritten;
}

MemberRewriteStatus rewriteMemberBlockName(const std::filesystem::path& archivePath, std::string_view entryName,
                                           std::string_view blockName, std::string_view password) {
  std::string plain;
  std::uint32_t localOffset = 0;
  {
    CMyZipArchive archive;
    try {
      // A failed open is NotFound, while any exception while reading is Damaged.
      if (!archive.Open(archivePath, CMyZipArchive::zipOpenReadOnly)) return MemberRewriteStatus::NotFound;
      const int index = findEntryByName(archive, entryName);
      if (index < 0) return MemberRewriteStatus::NotFound;
      const CZipFileHeader* h = archive.header(index);
      if (!h) return MemberRewriteStatus::NotFound;
      if (h->uncompressedSize > kMaxRewrittenEntry || h->localHeaderOffset >= zipfmt::kMax32)
        return MemberRewriteStatus::Unsupported;
      localOffset = static_cast<std::uint32_t>(h->localHeaderOffset);
      // The password is passed only for an encrypted entry, and a failed read of such an entry is
      // reported as WrongPassword.
      auto bytes = readMember(archive, index, h->isEncrypted() ? password : std::string_view(), kMaxRewrittenEntry);
      if (!bytes) return h->isEncrypted() ? MemberRewriteStatus::WrongPassword : MemberRewriteStatus::Damaged;
      plain = std::move(*bytes);
      // The archive is closed before the file is read raw and replaced.
      archive.Close();
    } catch (const std::exception&) {
      archive.Close(true);
      return MemberRewriteStatus::Damaged;
    }
  }
  if (auto s = renameInDrawing(plain, blockName); s != MemberRewriteStatus::Rewritten) return s;
  // The whole file is read again, bounded by kMaxArchive, and localOffset from the parsed header
  // locates the entry in these bytes.
  const os::FileContent content = os::readFileBounded(archivePath, kMaxArchive);
  if (content.status != os::FileReadStatus::Ok) return MemberRewriteStatus::NotFound;
  std::string rewritten;
  if (auto s = replaceEntryData(content.bytes, localOffset, plain, password, rewritten); s != MemberRewriteStatus::Rewritten)
    return s;
  // The replacement keeps the file's mode, owner and group.
  os::FileAttributes attributes{content.mode, content.owner, content.group};
  return os::replaceFileContent(archivePath, rewritten, attributes) ? MemberRewriteStatus::Rewritten
                                                                    : MemberRewriteStatus::WriteFailed;
}

}  // namespace pkg
