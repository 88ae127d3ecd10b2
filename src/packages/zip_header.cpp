/*
 * Builds and parses the fixed byte layouts of ZIP records and converts between local time and DOS
 * time and date. Writers turn a CZipFileHeader into local header, central header, descriptor and
 * end-record bytes; readers fill headers and end records from raw bytes and report false on a
 * wrong signature or short input. Sizes and offsets too large for 32 bits are saturated to kMax32
 * in the fixed fields and carried in a ZIP64 extra field. That field's order is uncompressed size,
 * compressed size, then offset, which centralHeaderBytes and applyZip64Field must both keep.
 */
#include "packages/zip_header.h"

#include <algorithm>

#include "os/le_bytes.h"

namespace zipfmt {

namespace {

// Saturates rather than truncates, so an oversized value reads back as the ZIP64 marker: a 5 GiB
// size gives 0xFFFFFFFF, not the low bits of 5 GiB.
std::uint32_t low32(std::uint64_t v) { return v > kMax32 ? kMax32 : static_cast<std::uint32_t>(v); }

void writeU64(os::LeWriter& w, std::uint64_t v) {
  // Little-endian, low half first: 0x1'00000002 writes 02 00 00 00 01 00 00 00.
  w.writeU32(static_cast<std::uint32_t>(v));
  w.writeU32(static_cast<std::uint32_t>(v >> 32));
}

bool readU64(os::LeReader& r, std::uint64_t& v) {
  std::uint32_t lo = 0, hi = 0;
  if (!r.readU32(lo) || !r.readU32(hi)) return false;
  v = static_cast<std::uint64_t>(hi) << 32 | lo;
  return true;
}

// Walks the (id, length, data) fields of an extra block; stops at a truncated field.
template <class Visit>
void forEachField(std::string_view extra, Visit visit) {
  while (extra.size() >= 4) {
    const auto id = static_cast<std::uint16_t>(static_cast<unsigned char>(extra[0]) | static_cast<unsigned char>(extra[1]) << 8);
    const std::size_t length = static_cast<unsigned char>(extra[2]) | static_cast<std::size_t>(static_cast<unsigned char>(extra[3])) << 8;
    // A field whose length runs past the block ends the walk, and so do 1 to 3 leftover bytes, so
    // fields after damage are never seen.
    if (length > extra.size() - 4) return;
    // The visitor gets the whole field (4-byte id and length included), for copying it unchanged,
    // and its data alone, for reading it.
    visit(id, extra.substr(0, 4 + length), extra.substr(4, length));
    extra.remove_prefix(4 + length);
  }
}

}  // namespace

std::uint16_t optionBitsForLevel(int level) {
  switch (level) {
    // Bits 1 and 2 of the flags: 6 sets both, 4 only bit 2, 2 only bit 1; every other level,
    // including 0 and 6, leaves both clear.
    case 1: return 6;
    case 2: return 4;
    case 8:
    case 9: return 2;
    default: return 0;
  }
}

std::uint16_t dosTime(const std::tm& t) {
  // Hours in bits 11 to 15, minutes in 5 to 10, seconds halved in 0 to 4: 13:45:31 gives 26624 +
  // 1440 + 15 = 28079, and the odd second is lost.
  return static_cast<std::uint16_t>(t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2);
}

std::uint16_t dosDate(const std::tm& t) {
  const int year = t.tm_year + 1900;
  // The year field counts from 1980; earlier years would go negative, so they are clamped to 0.
  const int yearPart = year > 1980 ? year - 1980 : 0;
  return static_cast<std::uint16_t>(yearPart * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
}

void toDos(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
  std::tm local{};
  // The reentrant localtime_r keeps this free of the shared buffer localtime uses.
  localtime_r(&when, &local);
  time = dosTime(local);
  date = dosDate(local);
}

std::time_t fromDos(std::uint16_t time, std::uint16_t date) {
  std::tm t{};
  t.tm_year = 80 + (date >> 9);
  t.tm_mon = ((date >> 5) & 0x0F) - 1;
  t.tm_mday = date & 0x1F;
  t.tm_hour = time >> 11;
  t.tm_min = (time >> 5) & 0x3F;
  t.tm_sec = (time & 0x1F) * 2;
  // -1 lets mktime decide whether daylight saving applies at that local moment.
  t.tm_isdst = -1;
  // A zero date (month 0, day 0) still yields a moment; mktime normalises it.
  return std::mktime(&t);
}

// 30 fixed bytes, then the name and extra field; the 16-bit length casts assume the caller has
// kept both to kMaxFieldLength.
std::string localHeaderBytes(const CZipFileHeader& h, std::string_view localExtra) {
  os::LeWriter w;
  w.writeU32(kLocalSignature);
  w.writeU16(h.versionNeeded);
  w.writeU16(h.flags);
  w.writeU16(h.method);
  w.writeU16(h.modTime);
  w.writeU16(h.modDate);
  w.writeU32(h.crc32);
  w.writeU32(low32(h.compressedSize));
  w.writeU32(low32(h.uncompressedSize));
  w.writeU16(static_cast<std::uint16_t>(h.rawName.size()));
  w.writeU16(static_cast<std::uint16_t>(localExtra.size()));
  w.writeBytes(h.rawName);
  w.writeBytes(localExtra);
  return w.bytes();
}

std::string centralHeaderBytes(const CZipFileHeader& h) {
  os::LeWriter wide;
  // Only the overflowing values go into the field, in the fixed order: an archive offset of 5 GiB
  // alone gives a 12-byte field (4 header bytes and one 64-bit value).
  if (h.uncompressedSize >= kMax32) writeU64(wide, h.uncompressedSize);
  if (h.compressedSize >= kMax32) writeU64(wide, h.compressedSize);
  if (h.localHeaderOffset >= kMax32) writeU64(wide, h.localHeaderOffset);
  std::string extra;
  if (!wide.bytes().empty()) {
    os::LeWriter field;
    field.writeU16(kZip64ExtraId);
    field.writeU16(static_cast<std::uint16_t>(wide.bytes().size()));
    field.writeBytes(wide.bytes());
    // Any ZIP64 field already in the entry's extra is dropped so the record carries exactly one,
    // and the new one comes first.
    extra = field.bytes() + withoutZip64Field(h.extra);
  } else {
    extra = h.extra;
  }
  // Version 4.5 is needed only when a 64-bit value is present; a higher version asked for by the
  // entry is kept.
  const std::uint16_t needed = wide.bytes().empty() ? h.versionNeeded : std::max(h.versionNeeded, kVersionZip64);
  os::LeWriter w;
  w.writeU32(kCentralSignature);
  w.writeU16(h.versionMadeBy);
  w.writeU16(needed);
  w.writeU16(h.flags);
  w.writeU16(h.method);
  w.writeU16(h.modTime);
  w.writeU16(h.modDate);
  w.writeU32(h.crc32);
  w.writeU32(low32(h.compressedSize));
  w.writeU32(low32(h.uncompressedSize));
  w.writeU16(static_cast<std::uint16_t>(h.rawName.size()));
  w.writeU16(static_cast<std::uint16_t>(extra.size()));
  w.writeU16(static_cast<std::uint16_t>(h.comment.size()));
  w.writeU16(0);  // disk number
  w.writeU16(h.internalAttributes);
  w.writeU32(h.externalAttributes);
  w.writeU32(low32(h.localHeaderOffset));
  w.writeBytes(h.rawName);
  w.writeBytes(extra);
  w.writeBytes(h.comment);
  return w.bytes();
}

std::string withoutZip64Field(std::string_view extra) {
  std::string out;
  forEachField(extra, [&](std::uint16_t id, std::string_view whole, std::string_view) {
    if (id != kZip64ExtraId) out += whole;
  });
  return out;
}

bool applyZip64Field(CZipFileHeader& h, std::string_view extra) {
  // Only fields holding exactly kMax32 are looked for, matching what low32 writes for values of
  // kMax32 or more.
  const bool wantSize = h.uncompressedSize == kMax32, wantCompressed = h.compressedSize == kMax32,
             wantOffset = h.localHeaderOffset == kMax32;
  // Nothing saturated means nothing to read, which holds even when no ZIP64 field exists.
  if (!wantSize && !wantCompressed && !wantOffset) return true;
  bool found = false, complete = false;
  forEachField(extra, [&](std::uint16_t id, std::string_view, std::string_view data) {
    // The first ZIP64 field alone is used; later duplicates are ignored.
    if (id != kZip64ExtraId || found) return;
    found = true;
    os::LeReader r(data);
    // Values are read in order and only for saturated fields, so an entry with only its offset
    // saturated has just one 64-bit value in the field. Too few bytes leave complete false.
    complete = (!wantSize || readU64(r, h.uncompressedSize)) && (!wantCompressed || readU64(r, h.compressedSize)) &&
               (!wantOffset || readU64(r, h.localHeaderOffset));
  });
  return complete;
}

std::string descriptorBytes(const CZipFileHeader& h) {
  os::LeWriter w;
  w.writeU32(kDescriptorSignature);
  w.writeU32(h.crc32);
  w.writeU32(low32(h.compressedSize));
  w.writeU32(low32(h.uncompressedSize));
  return w.bytes();
}

std::string endRecordBytes(std::uint64_t count, std::uint64_t directorySize, std::uint64_t directoryOffset,
                           std::uint64_t endOffset, std::string_view comment) {
  os::LeWriter w;
  // The ZIP64 records are written when any classic field would overflow; 65535 entries counts as
  // overflowing so the saturated 0xFFFF stays unambiguous.
  const bool wide = count >= kMaxEntries || directorySize >= kMax32 || directoryOffset >= kMax32;
  if (wide) {
    w.writeU32(kZip64EndSignature);
    // The record-size field excludes the 4-byte signature and itself: 56 - 12 = 44.
    writeU64(w, kZip64EndRecordSize - 12);  // the size of what follows this field
    w.writeU16(kVersionZip64);
    w.writeU16(kVersionZip64);
    w.writeU32(0);
    w.writeU32(0);
    writeU64(w, count);
    writeU64(w, count);
    writeU64(w, directorySize);
    writeU64(w, directoryOffset);
    // The locator follows the ZIP64 end record: disk 0, where that record starts, and one disk in
    // total.
    w.writeU32(kZip64LocatorSignature);
    w.writeU32(0);
    writeU64(w, endOffset);
    w.writeU32(1);
  }
  const auto count16 = static_cast<std::uint16_t>(count >= kMaxEntries ? 0xFFFF : count);
  w.writeU32(kEndSignature);
  w.writeU16(0);
  w.writeU16(0);
  w.writeU16(count16);
  w.writeU16(count16);
  w.writeU32(low32(directorySize));
  w.writeU32(low32(directoryOffset));
  w.writeU16(static_cast<std::uint16_t>(comment.size()));
  w.writeBytes(comment);
  return w.bytes();
}

bool parseCentralFixed(std::string_view bytes, CZipFileHeader& h, CentralLengths& lengths) {
  os::LeReader r(bytes);
  std::uint32_t signature = 0;
  std::uint16_t disk = 0;
  std::uint32_t compressed = 0, size = 0, offset = 0;
  // The chain stops at the first failure, yet the sizes and offset below are still assigned, so
  // `h` may be partly filled when this returns false.
  const bool ok = r.readU32(signature) && signature == kCentralSignature && r.readU16(h.versionMadeBy) &&
                  r.readU16(h.versionNeeded) && r.readU16(h.flags) && r.readU16(h.method) &&
                  r.readU16(h.modTime) && r.readU16(h.modDate) && r.readU32(h.crc32) && r.readU32(compressed) &&
                  r.readU32(size) && r.readU16(lengths.name) && r.readU16(lengths.extra) &&
                  r.readU16(lengths.comment) && r.readU16(disk) && r.readU16(h.internalAttributes) &&
                  r.readU32(h.externalAttributes) && r.readU32(offset);
  // The 32-bit values are widened here; saturated ones are replaced later from the ZIP64 field.
  h.compressedSize = compressed;
  h.uncompressedSize = size;
  h.localHeaderOffset = offset;
  return ok;
}

bool parseEndRecord(std::string_view bytes, EndRecord& e) {
  os::LeReader r(bytes);
  std::uint32_t signature = 0;
  // Fields are read in the order they are stored, so they do not follow the struct's declaration
  // order; the comment bytes themselves are not read.
  return r.readU32(signature) && signature == kEndSignature && r.readU16(e.diskNumber) &&
         r.readU16(e.directoryDisk) && r.readU16(e.entriesOnDisk) && r.readU16(e.entries) &&
         r.readU32(e.directorySize) && r.readU32(e.directoryOffset) &&
         r.readU16(e.commentLength);
}

bool parseZip64Locator(std::string_view bytes, Zip64Locator& l) {
  os::LeReader r(bytes);
  std::uint32_t signature = 0;
  return r.readU32(signature) && signature == kZip64LocatorSignature && r.readU32(l.directoryDisk) &&
         readU64(r, l.endOffset) && r.readU32(l.disks);
}

bool parseZip64EndRecord(std::string_view bytes, Zip64EndRecord& e) {
  os::LeReader r(bytes);
  std::uint32_t signature = 0;
  std::uint64_t recordSize = 0;
  std::uint16_t madeBy = 0, needed = 0;
  // The record size and the two versions are read only to get past them; any extensible data after
  // the fixed fields is not read.
  return r.readU32(signature) && signature == kZip64EndSignature && readU64(r, recordSize) &&
         r.readU16(madeBy) && r.readU16(needed) && r.readU32(e.diskNumber) && r.readU32(e.directoryDisk) &&
         readU64(r, e.entriesOnDisk) && readU64(r, e.entries) && readU64(r, e.directorySize) &&
         readU64(r, e.directoryOffset);
}

}  // namespace zipfmt

bool CZipFileHeader::isDirectory() const {
  // The DOS directory attribute is checked first, as this library writes it.
  if (externalAttributes & zipfmt::kAttrDirectory) return true;
  // Unix-made archives keep the mode in the high half of the attributes.
  if ((versionMadeBy >> 8) == 3 && ((externalAttributes >> 16) & 0170000u) == 0040000u) return true;
  // A trailing "/" is checked on the stored bytes, since decoded names lose trailing separators.
  return !rawName.empty() && rawName.back() == '/';
}
