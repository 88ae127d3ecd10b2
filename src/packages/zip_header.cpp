#include "packages/zip_header.h"

#include "os/le_bytes.h"

namespace zipfmt {

std::uint16_t optionBitsForLevel(int level) {
  switch (level) {
    case 1: return 6;
    case 2: return 4;
    case 8:
    case 9: return 2;
    default: return 0;
  }
}

std::uint16_t dosTime(const std::tm& t) {
  return static_cast<std::uint16_t>(t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2);
}

std::uint16_t dosDate(const std::tm& t) {
  const int year = t.tm_year + 1900;
  const int yearPart = year > 1980 ? year - 1980 : 0;
  return static_cast<std::uint16_t>(yearPart * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
}

void toDos(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
  std::tm local{};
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
  t.tm_isdst = -1;
  // A zero date (month 0, day 0) still yields a moment; mktime normalises it.
  return std::mktime(&t);
}

std::string localHeaderBytes(const CZipFileHeader& h, std::string_view localExtra) {
  os::LeWriter w;
  w.writeU32(kLocalSignature);
  w.writeU16(h.versionNeeded);
  w.writeU16(h.flags);
  w.writeU16(h.method);
  w.writeU16(h.modTime);
  w.writeU16(h.modDate);
  w.writeU32(h.crc32);
  w.writeU32(h.compressedSize);
  w.writeU32(h.uncompressedSize);
  w.writeU16(static_cast<std::uint16_t>(h.rawName.size()));
  w.writeU16(static_cast<std::uint16_t>(localExtra.size()));
  w.writeBytes(h.rawName);
  w.writeBytes(localExtra);
  return w.bytes();
}

std::string centralHeaderBytes(const CZipFileHeader& h) {
  os::LeWriter w;
  w.writeU32(kCentralSignature);
  w.writeU16(h.versionMadeBy);
  w.writeU16(h.versionNeeded);
  w.writeU16(h.flags);
  w.writeU16(h.method);
  w.writeU16(h.modTime);
  w.writeU16(h.modDate);
  w.writeU32(h.crc32);
  w.writeU32(h.compressedSize);
  w.writeU32(h.uncompressedSize);
  w.writeU16(static_cast<std::uint16_t>(h.rawName.size()));
  w.writeU16(static_cast<std::uint16_t>(h.extra.size()));
  w.writeU16(static_cast<std::uint16_t>(h.comment.size()));
  w.writeU16(0);  // disk number
  w.writeU16(h.internalAttributes);
  w.writeU32(h.externalAttributes);
  w.writeU32(h.localHeaderOffset);
  w.writeBytes(h.rawName);
  w.writeBytes(h.extra);
  w.writeBytes(h.comment);
  return w.bytes();
}

std::string descriptorBytes(const CZipFileHeader& h) {
  os::LeWriter w;
  w.writeU32(kDescriptorSignature);
  w.writeU32(h.crc32);
  w.writeU32(h.compressedSize);
  w.writeU32(h.uncompressedSize);
  return w.bytes();
}

std::string endRecordBytes(std::uint16_t count, std::uint32_t directorySize,
                           std::uint32_t directoryOffset, std::string_view comment) {
  os::LeWriter w;
  w.writeU32(kEndSignature);
  w.writeU16(0);
  w.writeU16(0);
  w.writeU16(count);
  w.writeU16(count);
  w.writeU32(directorySize);
  w.writeU32(directoryOffset);
  w.writeU16(static_cast<std::uint16_t>(comment.size()));
  w.writeBytes(comment);
  return w.bytes();
}

bool parseCentralFixed(std::string_view bytes, CZipFileHeader& h, CentralLengths& lengths) {
  os::LeReader r(bytes);
  std::uint32_t signature = 0;
  std::uint16_t disk = 0;
  return r.readU32(signature) && signature == kCentralSignature && r.readU16(h.versionMadeBy) &&
         r.readU16(h.versionNeeded) && r.readU16(h.flags) && r.readU16(h.method) &&
         r.readU16(h.modTime) && r.readU16(h.modDate) && r.readU32(h.crc32) &&
         r.readU32(h.compressedSize) && r.readU32(h.uncompressedSize) &&
         r.readU16(lengths.name) && r.readU16(lengths.extra) && r.readU16(lengths.comment) &&
         r.readU16(disk) && r.readU16(h.internalAttributes) && r.readU32(h.externalAttributes) &&
         r.readU32(h.localHeaderOffset);
}

bool parseEndRecord(std::string_view bytes, EndRecord& e) {
  os::LeReader r(bytes);
  std::uint32_t signature = 0;
  return r.readU32(signature) && signature == kEndSignature && r.readU16(e.diskNumber) &&
         r.readU16(e.directoryDisk) && r.readU16(e.entriesOnDisk) && r.readU16(e.entries) &&
         r.readU32(e.directorySize) && r.readU32(e.directoryOffset) &&
         r.readU16(e.commentLength);
}

}  // namespace zipfmt

bool CZipFileHeader::isDirectory() const {
  if (externalAttributes & zipfmt::kAttrDirectory) return true;
  // Unix-made archives keep the mode in the high half of the attributes.
  if ((versionMadeBy >> 8) == 3 && ((externalAttributes >> 16) & 0170000u) == 0040000u) return true;
  return !rawName.empty() && rawName.back() == '/';
}
