#pragma once
// CMyZipArchive: the only access to ZIP packages. The name ("my" archive, the system's own
// ZIP container, with CZipFileHeader and CZipException beside it) is the one the package
// code has always used.
//
// Reads and writes single-file ZIP archives: stored and deflated entries, directory
// entries, traditional PKWARE encryption, data descriptors, the global comment, and the
// ZIP64 records for more than 65,535 entries or archives past 4 GiB (single entries of
// 4 GiB or more are refused when written). Entry names towards callers are UTF-8 with "\"
// as separator (see zip_names.h). At most one entry is open at a time through OpenFile, for
// reading or for writing; an entry is read through the layers of entry_stream.h.
//
// Errors: operations answer false where a caller expects a refusal (wrong password, an entry
// already open, a source that cannot be read); damaged archives, file errors and CRC
// mismatches throw CZipException, each cause with its own code (zip_error.h). After an
// exception call Close(true), which only releases what is held; the destructor does that
// too. A created archive replaces an existing file only when Close() has written it
// completely.
// Not thread-safe: one thread uses an archive object at a time; only OpenStream() and the
// streams it gives may run on several threads at once (see there).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/archive_file.h"
#include "packages/entry_compressor.h"
#include "packages/entry_reader.h"
#include "packages/pkware_cipher.h"
#include "packages/zip_error.h"
#include "packages/zip_header.h"

class Deflater;

class CMyZipArchive {
 public:
  enum OpenMode { zipOpen, zipOpenReadOnly, zipCreate };
  static constexpr std::size_t kDefaultBuffer = 65535;

  CMyZipArchive();
  CMyZipArchive(const CMyZipArchive&) = delete;
  CMyZipArchive& operator=(const CMyZipArchive&) = delete;
  ~CMyZipArchive();

  // Opens `path`; `volumeSize` must be 0 (no spanning). Answers false (archive closed) when
  // the file cannot be opened or created; throws CZipException for an existing file that is
  // not a readable archive.
  bool Open(const std::filesystem::path& path, OpenMode mode, int volumeSize = 0);
  bool IsClosed() const { return !file_.isOpen(); }
  // Finishes an open entry, writes the directory of a written archive and closes. With
  // `afterException` only releases buffers and the file (a created archive is dropped).
  // False when a written archive could not be completed.
  bool Close(bool afterException = false);

  int GetCount() const { return static_cast<int>(headers_.size()); }
  // Copy of the entry's header; false for an index out of range.
  bool GetFileInfo(CZipFileHeader& header, int index) const;
  const CZipFileHeader* header(int index) const;
  bool IsFileDirectory(int index) const;
  static bool IsEncrypted(const CZipFileHeader& header) { return header.isEncrypted(); }
  // First entry whose name, with leading and trailing "\" removed, equals `name` (also
  // trimmed) ignoring ASCII case, in directory order; -1 when none.
  int FindFile(std::string_view name) const;

  // Refused while an entry is open. An empty text clears the password.
  bool SetPassword(std::string_view password);
  const std::string& GetPassword() const { return password_; }

  // Stores the file `path` as one entry named by its bare file name (or its whole path with
  // `fullPath`). Level -1 is the default level. False when the source cannot be read or the
  // entry cannot be opened.
  bool AddNewFile(const std::filesystem::path& path, int level = -1, bool fullPath = false,
                  std::size_t bufferSize = kDefaultBuffer);
  // Starts an entry named header.name; a header with the directory attribute (0x10) makes
  // a directory entry. With `source` its time and attributes are taken from that file.
  bool OpenNewFile(CZipFileHeader& header, int level = -1,
                   const std::filesystem::path* source = nullptr);
  bool WriteNewFile(const void* bytes, std::size_t count);
  bool CloseNewFile();
  // Drops the entry being written, as if it had never been opened.
  void AbortNewFile();
  // Writes an entry whose data was prepared elsewhere (see entry_compressor.h); the bytes
  // are exactly those OpenNewFile/WriteNewFile/CloseNewFile would write for the same data.
  // `level` must be 0 exactly when the data is stored rather than deflated.
  bool AddPreparedFile(CZipFileHeader& header, const PreparedData& data, int level,
                       const std::filesystem::path* source = nullptr);
  // The time and attributes an entry made from `source` gets; false when unreadable.
  static bool sourceAttributes(const std::filesystem::path& source, CZipFileHeader& header);

  // Writes the entry into `folder` under its bare name (or its whole path with `fullPath`,
  // or `newName`), with the entry's time and attributes. A directory entry makes the folder.
  // The file appears only when its data inflated to the declared size and matched the CRC.
  // No symbolic link below `folder` is followed (see extract_folder.h).
  // False when the entry cannot be opened (a wrong password); throws CZipException
  // (UnsafeName for a name that is not one file name inside the folder).
  bool ExtractFile(int index, const std::filesystem::path& folder, bool fullPath = false,
                   const std::string* newName = nullptr, std::size_t bufferSize = kDefaultBuffer);
  // The path ExtractFile would write, or nullopt for an unsafe name.
  static std::optional<std::filesystem::path> extractTarget(const std::filesystem::path& folder,
                                                            std::string_view entryName,
                                                            bool fullPath);
  // The same as the folder levels and the file name below the folder.
  static std::optional<std::vector<std::string>> extractParts(std::string_view entryName, bool fullPath);
  // The permission bits an extracted file gets: a Unix-made entry's mode without set-id bits,
  // else read-only or read-write by the DOS attribute.
  static mode_t entryMode(const CZipFileHeader& header);

  // Opens entry `index` with the archive's password; false when the entry is encrypted and
  // the password is missing or fails the check byte. Throws for an entry that cannot be read
  // (AesEncryption, UnsupportedMethod, OutsidePlace, ...).
  bool OpenFile(int index);
  // Bytes of the open entry into `buffer`; 0 at the end, once the whole entry matched its
  // declared size and CRC-32 (throws SizeMismatch, BadCrc, DataError otherwise).
  std::size_t ReadFile(void* buffer, std::size_t count);
  // Drops the open entry.
  void CloseFile(bool afterException = false);
  // The entry's reading layers on their own, for reading several entries at once (on
  // separate threads): the archive must be open read-only and stay open while the stream
  // lives. Thread-safe against other OpenStream calls and their streams.
  OpenedEntry OpenStream(int index, std::string_view password) const;
  // Reads the entry completely; false when it cannot be opened.
  bool TestFile(int index, std::size_t bufferSize = kDefaultBuffer);

  // Removes the entry and closes the gap (archive open for update).
  bool DeleteFile(int index);

  void SetGlobalComment(std::string_view comment);
  std::string GetGlobalComment() const;
  const std::filesystem::path& GetArchivePath() const { return path_; }
  // Where a created archive is being written until Close() renames it; empty otherwise.
  const std::filesystem::path& GetWritingPath() const { return file_.tempPath(); }

 private:
  struct ReadState;
  struct WriteState;

  void readDirectory();
  // Where each entry's place ends (see placeEnd); throws Overlap for entries sharing bytes.
  void computePlaces();
  // The end of the bytes entry `index` may occupy: the next local header in file order, or
  // the start of the directory.
  std::uint64_t placeEnd(int index) const;
  bool writable() const { return !IsClosed() && file_.mode() != ArchiveFile::Mode::Read; }
  void beginEntry(CZipFileHeader& header, int level, const std::filesystem::path* source,
                  bool encrypted);
  void appendEncrypted(const char* bytes, std::size_t count, PkwareCipher* cipher);
  void writeCentralDirectory();
  std::string encryptionHeader(std::uint16_t modTime);

  ArchiveFile file_;
  std::filesystem::path path_;
  std::vector<CZipFileHeader> headers_;
  std::vector<std::uint64_t> placeEnds_;  // per entry read from the file; see placeEnd()
  std::string password_;
  std::string comment_;  // raw bytes
  bool modified_ = false;
  std::uint64_t dataEnd_ = 0;  // where the next entry goes
  std::unique_ptr<ReadState> reading_;
  std::unique_ptr<WriteState> writing_;
  std::vector<char> scratch_;
};
