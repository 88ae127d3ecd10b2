#pragma once
// One entry's header as the central directory holds it, the DOS time and date, and the
// byte layouts of the local header, the central header, the data descriptor and the end
// record.
//
// Plain values and pure functions; thread-safe.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace zipfmt {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kEncryptionHeaderSize = 12;

constexpr std::uint16_t kVersion = 20;            // made by and needed: 2.0, MS-DOS
constexpr std::uint16_t kVersionZip64 = 45;       // needed by entries with 64-bit fields
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDescriptor = 0x0008;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kMethodAes = 99;          // AES encryption: recognised, not supported
constexpr std::uint32_t kAttrReadOnly = 0x01;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrArchive = 0x20;
constexpr std::size_t kMaxEntries = 65535;        // in the classic end record
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;     // a 32-bit field at this value means "see ZIP64"
constexpr std::size_t kMaxFieldLength = 65535;  // names, extra fields, comments

// The compression-option bits (1 and 2 of the flags) for a deflate level.
std::uint16_t optionBitsForLevel(int level);

// DOS time and date of a local time; years up to 1980 give 0 for the year part.
std::uint16_t dosTime(const std::tm& local);
std::uint16_t dosDate(const std::tm& local);
void toDos(std::time_t when, std::uint16_t& time, std::uint16_t& date);
// The moment a DOS time and date name, read as local time.
std::time_t fromDos(std::uint16_t time, std::uint16_t date);

}  // namespace zipfmt

// The header of one entry, with the fields of its central-directory record.
struct CZipFileHeader {
  std::uint16_t versionMadeBy = zipfmt::kVersion;
  std::uint16_t versionNeeded = zipfmt::kVersion;
  std::uint16_t flags = 0;
  std::uint16_t method = zipfmt::kMethodDeflate;
  std::uint16_t modTime = 0;
  std::uint16_t modDate = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;    // with the 12-byte encryption header
  std::uint64_t uncompressedSize = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0;
  std::uint64_t localHeaderOffset = 0;
  std::string name;       // UTF-8, "\" as separator, no trailing separator
  std::string rawName;    // the bytes stored in the archive
  std::string extra;      // central-directory extra field, without the ZIP64 field
  std::string comment;    // raw bytes

  bool isEncrypted() const { return (flags & zipfmt::kFlagEncrypted) != 0; }
  // Marked as a directory by its attributes (DOS 0x10, or a Unix directory mode from a
  // Unix-made archive) or by a name that ends in "/" as Info-ZIP and Python write them.
  bool isDirectory() const;
  std::time_t modificationTime() const { return zipfmt::fromDos(modTime, modDate); }
};

namespace zipfmt {

// Byte images of the records, for writing. Names and extra fields are taken as stored.
// The local header holds 32-bit sizes only (an entry of 4 GiB or more is refused before it
// is written). The central header gets a ZIP64 field for sizes and an offset that do not
// fit 32 bits, ahead of the entry's own extra field, and version 4.5 as needed then.
std::string localHeaderBytes(const CZipFileHeader& h, std::string_view localExtra);
std::string centralHeaderBytes(const CZipFileHeader& h);
std::string descriptorBytes(const CZipFileHeader& h);
// The end records of a directory: the classic one alone while count, size and offset fit
// it, else the ZIP64 end record and its locator (at `endOffset`, where they start) before a
// classic record whose overflowing fields are saturated.
std::string endRecordBytes(std::uint64_t count, std::uint64_t directorySize, std::uint64_t directoryOffset,
                           std::uint64_t endOffset, std::string_view comment);

// `extra` without its ZIP64 field (which describes values, not the entry's own data).
std::string withoutZip64Field(std::string_view extra);
// Fills the saturated fields of `h` (read as 32-bit values) from the ZIP64 field of its
// extra data, in the order uncompressed size, compressed size, local header offset. False
// when a saturated value has no 64-bit value there.
bool applyZip64Field(CZipFileHeader& h, std::string_view extra);

// The fixed part of a central header (46 bytes) read into `h`, with the lengths of the
// variable fields that follow. False when the signature is wrong or bytes are missing.
struct CentralLengths {
  std::uint16_t name = 0, extra = 0, comment = 0;
};
bool parseCentralFixed(std::string_view bytes, CZipFileHeader& h, CentralLengths& lengths);

struct EndRecord {
  std::uint16_t entriesOnDisk = 0;
  std::uint16_t entries = 0;
  std::uint16_t diskNumber = 0;
  std::uint16_t directoryDisk = 0;
  std::uint32_t directorySize = 0;
  std::uint32_t directoryOffset = 0;
  std::uint16_t commentLength = 0;
};
bool parseEndRecord(std::string_view bytes, EndRecord& end);

// The locator just before the classic end record: where the ZIP64 end record is.
struct Zip64Locator {
  std::uint32_t directoryDisk = 0;
  std::uint64_t endOffset = 0;
  std::uint32_t disks = 0;
};
bool parseZip64Locator(std::string_view bytes, Zip64Locator& locator);

struct Zip64EndRecord {
  std::uint32_t diskNumber = 0;
  std::uint32_t directoryDisk = 0;
  std::uint64_t entriesOnDisk = 0;
  std::uint64_t entries = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t directoryOffset = 0;
};
bool parseZip64EndRecord(std::string_view bytes, Zip64EndRecord& end);

}  // namespace zipfmt
