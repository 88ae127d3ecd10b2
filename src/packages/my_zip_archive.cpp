// Opening, the central directory, closing, lookup, comment and deletion.
#include "packages/my_zip_archive.h"

#include <algorithm>

#include "os/codepage.h"
#include "os/le_bytes.h"
#include "packages/zip_archive_state.h"
#include "packages/zip_names.h"

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view trimBackslashes(std::string_view s) {
  while (!s.empty() && s.front() == '\\') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\\') s.remove_suffix(1);
  return s;
}

}  // namespace

CMyZipArchive::CMyZipArchive() = default;

CMyZipArchive::~CMyZipArchive() {
  // An archive left open by an early return is written out as Close() would; one left by an
  // exception is simply released (Close(true) already ran or the file is abandoned).
  if (!IsClosed()) {
    try {
      Close(false);
    } catch (...) {
      Close(true);
    }
  }
}

bool CMyZipArchive::Open(const std::filesystem::path& path, OpenMode mode, int volumeSize) {
  if (!IsClosed() || volumeSize != 0) return false;
  headers_.clear();
  placeEnds_.clear();
  comment_.clear();
  modified_ = false;
  const auto fileMode = mode == zipCreate ? ArchiveFile::Mode::Create
                        : mode == zipOpen ? ArchiveFile::Mode::Update
                                          : ArchiveFile::Mode::Read;
  if (!file_.open(path, fileMode)) return false;
  path_ = path;
  if (mode == zipCreate) {
    dataEnd_ = 0;
    modified_ = true;
    return true;
  }
  try {
    readDirectory();
  } catch (...) {
    file_.abandon();
    headers_.clear();
    throw;
  }
  if (mode == zipOpen) file_.setEnd(dataEnd_);
  return true;
}

void CMyZipArchive::readDirectory() {
  const std::uint64_t size = file_.size();
  if (size < zipfmt::kEndRecordSize) throw CZipException(ZipError::BadArchive, "not a ZIP archive");
  // The end record sits within the last 22 + 65,535 bytes, and a ZIP64 locator just before
  // it; search it backwards.
  const std::uint64_t tailSize =
      std::min<std::uint64_t>(size, zipfmt::kEndRecordSize + 65535 + zipfmt::kZip64LocatorSize);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  file_.readAt(size - tailSize, tail.data(), tail.size());
  std::optional<std::size_t> found;
  zipfmt::EndRecord end;
  for (std::size_t pos = tail.size() - zipfmt::kEndRecordSize + 1; pos-- > 0;) {
    if (tail[pos] != 'P' || tail[pos + 1] != 'K' || tail[pos + 2] != 5 || tail[pos + 3] != 6) continue;
    if (!zipfmt::parseEndRecord(std::string_view(tail).substr(pos), end)) continue;
    if (pos + zipfmt::kEndRecordSize + end.commentLength > tail.size()) continue;
    found = pos;
    break;
  }
  if (!found) throw CZipException(ZipError::BadArchive, "no end of central directory record");
  const std::uint64_t endOffset = size - tailSize + *found;
  if (end.diskNumber != 0 || end.directoryDisk != 0 || end.entries != end.entriesOnDisk)
    throw CZipException(ZipError::BadArchive, "spanned archives are not supported");
  comment_ = tail.substr(*found + zipfmt::kEndRecordSize, end.commentLength);

  std::uint64_t entries = end.entries, directorySize = end.directorySize, directoryOffset = end.directoryOffset;
  std::uint64_t directoryLimit = endOffset;  // the directory ends before this
  zipfmt::Zip64Locator locator;
  if (*found >= zipfmt::kZip64LocatorSize &&
      zipfmt::parseZip64Locator(std::string_view(tail).substr(*found - zipfmt::kZip64LocatorSize), locator)) {
    // A ZIP64 end record: it must lie wholly before its locator.
    const std::uint64_t locatorOffset = endOffset - zipfmt::kZip64LocatorSize;
    if (locator.directoryDisk != 0 || locator.disks > 1)
      throw CZipException(ZipError::BadArchive, "spanned archives are not supported");
    if (locator.endOffset > locatorOffset || locatorOffset - locator.endOffset < zipfmt::kZip64EndRecordSize)
      throw CZipException(ZipError::BadArchive, "ZIP64 end record does not fit the file");
    std::string record(zipfmt::kZip64EndRecordSize, '\0');
    file_.readAt(locator.endOffset, record.data(), record.size());
    zipfmt::Zip64EndRecord end64;
    if (!zipfmt::parseZip64EndRecord(record, end64))
      throw CZipException(ZipError::BadArchive, "damaged ZIP64 end record");
    if (end64.diskNumber != 0 || end64.directoryDisk != 0 || end64.entries != end64.entriesOnDisk)
      throw CZipException(ZipError::BadArchive, "spanned archives are not supported");
    entries = end64.entries;
    directorySize = end64.directorySize;
    directoryOffset = end64.directoryOffset;
    directoryLimit = locator.endOffset;
  }
  // Saturated fields without a ZIP64 record are taken as they stand: the bounds below
  // refuse them when they do not fit the file.
  if (directoryOffset > directoryLimit || directorySize > directoryLimit - directoryOffset ||
      entries > directorySize / zipfmt::kCentralHeaderSize)
    throw CZipException(ZipError::BadArchive, "central directory does not fit the file");

  // The directory was bounded by the file's real size above, so this allocation is too.
  std::string directory(static_cast<std::size_t>(directorySize), '\0');
  file_.readAt(directoryOffset, directory.data(), directory.size());
  std::string_view rest(directory);
  headers_.reserve(static_cast<std::size_t>(entries));
  for (std::uint64_t i = 0; i < entries; ++i) {
    CZipFileHeader h;
    zipfmt::CentralLengths lengths;
    if (!zipfmt::parseCentralFixed(rest, h, lengths))
      throw CZipException(ZipError::BadArchive, "damaged central directory");
    const std::size_t total = zipfmt::kCentralHeaderSize + lengths.name + lengths.extra + lengths.comment;
    if (total > rest.size()) throw CZipException(ZipError::BadArchive, "damaged central directory");
    h.rawName.assign(rest.substr(zipfmt::kCentralHeaderSize, lengths.name));
    const std::string_view extra = rest.substr(zipfmt::kCentralHeaderSize + lengths.name, lengths.extra);
    h.comment.assign(rest.substr(zipfmt::kCentralHeaderSize + lengths.name + lengths.extra, lengths.comment));
    rest.remove_prefix(total);
    h.name = decodeEntryName(h.rawName, h.flags, h.versionMadeBy, extra);
    if (!zipfmt::applyZip64Field(h, extra))
      throw CZipException(ZipError::BadArchive, "entry " + h.name + ": damaged ZIP64 field");
    h.extra = zipfmt::withoutZip64Field(extra);
    // Every entry's data must lie before the directory; this refuses declared sizes that
    // exceed the file before anything is read or allocated by them.
    if (h.localHeaderOffset > directoryOffset ||
        h.compressedSize > directoryOffset - h.localHeaderOffset ||
        directoryOffset - h.localHeaderOffset - h.compressedSize < zipfmt::kLocalHeaderSize)
      throw CZipException(ZipError::OutsidePlace, "entry " + h.name + ": data exceeds the archive", h.name);
    headers_.push_back(std::move(h));
  }
  dataEnd_ = directoryOffset;
  computePlaces();
}

void CMyZipArchive::computePlaces() {
  // Each entry owns the bytes from its local header to the next local header in file order
  // (or the directory). Entries that share bytes are what an expansion bomb is made of: a
  // few kilobytes of data that every entry inflates again. No honest writer makes them.
  std::vector<std::size_t> order(headers_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return headers_[a].localHeaderOffset < headers_[b].localHeaderOffset; });
  placeEnds_.assign(headers_.size(), dataEnd_);
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    const CZipFileHeader& h = headers_[order[k]];
    const std::uint64_t next = headers_[order[k + 1]].localHeaderOffset;
    if (next - h.localHeaderOffset < zipfmt::kLocalHeaderSize + h.compressedSize)
      throw CZipException(ZipError::Overlap, "entry " + h.name + " overlaps entry " + headers_[order[k + 1]].name,
                          h.name);
    placeEnds_[order[k]] = next;
  }
}

std::uint64_t CMyZipArchive::placeEnd(int index) const {
  const auto i = static_cast<std::size_t>(index);
  return i < placeEnds_.size() ? placeEnds_[i] : dataEnd_;
}

void CMyZipArchive::writeCentralDirectory() {
  file_.setEnd(dataEnd_);
  const std::uint64_t start = dataEnd_;
  std::string block;
  for (const auto& h : headers_) {
    block += zipfmt::centralHeaderBytes(h);
    if (block.size() >= (1u << 20)) {
      file_.append(block);
      block.clear();
    }
  }
  file_.append(block);
  const std::uint64_t directorySize = file_.size() - start;
  file_.append(zipfmt::endRecordBytes(headers_.size(), directorySize, start, file_.size(), comment_));
}

bool CMyZipArchive::Close(bool afterException) {
  if (IsClosed()) return true;
  if (afterException) {
    reading_.reset();
    writing_.reset();
    // A created archive is dropped; an updated one is left as the failure left it.
    file_.abandon();
    headers_.clear();
    return true;
  }
  try {
    if (reading_) CloseFile(true);
    if (writing_) CloseNewFile();
    if (writable() && modified_) writeCentralDirectory();
  } catch (...) {
    Close(true);
    throw;
  }
  const bool ok = file_.mode() == ArchiveFile::Mode::Read || !modified_ ? (file_.abandon(), true)
                                                                          : file_.finish();
  headers_.clear();
  return ok;
}

bool CMyZipArchive::GetFileInfo(CZipFileHeader& header, int index) const {
  const CZipFileHeader* h = this->header(index);
  if (!h) return false;
  header = *h;
  return true;
}

const CZipFileHeader* CMyZipArchive::header(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &headers_[static_cast<std::size_t>(index)];
}

bool CMyZipArchive::IsFileDirectory(int index) const {
  const CZipFileHeader* h = header(index);
  return h && h->isDirectory();
}

int CMyZipArchive::FindFile(std::string_view name) const {
  const std::string_view wanted = trimBackslashes(name);
  for (int i = 0; i < GetCount(); ++i)
    if (equalsIgnoringAsciiCase(trimBackslashes(headers_[static_cast<std::size_t>(i)].name), wanted))
      return i;
  return -1;
}

bool CMyZipArchive::SetPassword(std::string_view password) {
  if (reading_ || writing_) return false;
  password_.assign(password);
  return true;
}

void CMyZipArchive::SetGlobalComment(std::string_view comment) {
  // Kept in code page 936 like names; a text it cannot hold stays UTF-8.
  auto cp936 = os::encode(comment, 936);
  std::string bytes = cp936.ok() ? std::move(cp936.text) : std::string(comment);
  if (bytes.size() > zipfmt::kMaxFieldLength) throw CZipException(ZipError::TooLong, "comment too long");
  comment_ = std::move(bytes);
  modified_ = true;
}

std::string CMyZipArchive::GetGlobalComment() const {
  // Tools on Linux write UTF-8 comments, the original platform code page 936.
  if (isValidUtf8(comment_)) return comment_;
  return os::fromCp936(comment_);
}

bool CMyZipArchive::DeleteFile(int index) {
  if (!writable() || reading_ || writing_ || !header(index)) return false;
  const std::uint64_t start = headers_[static_cast<std::size_t>(index)].localHeaderOffset;
  // The entry's bytes run to the next entry in file order, or to the end of the data.
  std::uint64_t next = dataEnd_;
  for (const auto& h : headers_)
    if (h.localHeaderOffset > start && h.localHeaderOffset < next) next = h.localHeaderOffset;
  const std::uint64_t gap = next - start;
  std::vector<char> buffer(1u << 20);
  for (std::uint64_t from = next; from < dataEnd_;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), dataEnd_ - from));
    file_.readAt(from, buffer.data(), n);
    file_.writeAt(from - gap, buffer.data(), n);
    from += n;
  }
  headers_.erase(headers_.begin() + index);
  for (auto& h : headers_)
    if (h.localHeaderOffset > start) h.localHeaderOffset -= gap;
  dataEnd_ -= gap;
  computePlaces();
  file_.setEnd(dataEnd_);
  modified_ = true;
  return true;
}
