// Reading entries through the stack of layers entry_reader.h builds; extraction to files.
#include <algorithm>

#include "packages/entry_extraction.h"
#include "packages/entry_reader.h"
#include "packages/extract_folder.h"
#include "packages/my_zip_archive.h"
#include "packages/zip_archive_state.h"

namespace {

// One path component that names a file inside a folder and nothing else.
bool safeComponent(std::string_view c) {
  // Rejects empty, "." and "..", and any NUL or '/', so one component can neither name a parent
  // nor reach into another folder.
  if (c.empty() || c == "." || c == "..") return false;
  return c.find('\0') == std::string_view::npos && c.find('/') == std::string_view::npos;
}

}  // namespace

OpenedEntry CMyZipArchive::OpenStream(int index, std::string_view password) const {
  const CZipFileHeader* h = header(index);
  // Unlike OpenFile, this throws WrongState on a bad state, leaves reading_ alone and hands the
  // stream to the caller.
  if (!h || IsClosed() || file_.mode() != ArchiveFile::Mode::Read)
    throw CZipException(ZipError::WrongState, "the archive is not open for reading");
  return openEntryStream(file_, *h, placeEnd(index), password);
}

bool CMyZipArchive::OpenFile(int index) {
  // Only one entry is read at a time, and none while an entry is being written.
  if (IsClosed() || reading_ || writing_) return false;
  const CZipFileHeader* h = header(index);
  if (!h) return false;
  // Entries written in this session may still sit in the write buffer.
  file_.flushWrites();
  OpenedEntry opened = openEntryStream(file_, *h, placeEnd(index), password_);
  // A non-Ok status, such as a rejected password, answers false instead of throwing.
  if (opened.status != EntryOpen::Ok) return false;
  auto state = std::make_unique<ReadState>();
  state->index = index;
  state->stream = std::move(opened.stream);
  reading_ = std::move(state);
  return true;
}

std::size_t CMyZipArchive::ReadFile(void* buffer, std::size_t count) {
  if (!reading_ || count == 0 || reading_->finished) return 0;
  const std::size_t n = reading_->stream->read(static_cast<char*>(buffer), count);
  // finished stays set, so later calls answer 0 without touching the stream again.
  if (n == 0) reading_->finished = true;
  return n;
}

// The flag is ignored: a normal close and an error close both just release the read state.
void CMyZipArchive::CloseFile(bool) {
  // The check layer verified size and CRC when the entry was read to its end; an entry
  // closed before that is simply dropped.
  reading_.reset();
}

bool CMyZipArchive::TestFile(int index, std::size_t bufferSize) {
  if (!OpenFile(index)) return false;
  try {
    // A zero buffer size is raised to one byte so the loop still makes progress.
    std::vector<char> buffer(std::max<std::size_t>(bufferSize, 1));
    while (ReadFile(buffer.data(), buffer.size()) > 0) {
    }
    CloseFile();
  } catch (...) {
    CloseFile(true);
    throw;
  }
  return true;
}

std::optional<std::vector<std::string>> CMyZipArchive::extractParts(std::string_view entryName, bool fullPath) {
  if (!fullPath) {
    // Only the text after the last backslash is kept: "Pumps\a.dwg" gives "a.dwg", while "Pumps\"
    // leaves an empty name, which is refused.
    const auto cut = entryName.find_last_of('\\');
    const std::string_view base = cut == std::string_view::npos ? entryName : entryName.substr(cut + 1);
    if (!safeComponent(base)) return std::nullopt;
    return std::vector<std::string>{std::string(base)};
  }
  // A whole path must stay inside the folder: no absolute names, drive letters or "..".
  if (entryName.empty() || entryName.front() == '\\' || entryName.front() == '/') return std::nullopt;
  if (entryName.size() >= 2 && entryName[1] == ':') return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits at backslashes and skips empty parts, so doubled or trailing backslashes are harmless.
  // Once no backslash remains, end is the size and start moves past it, ending the loop.
  while (start <= entryName.size()) {
    const auto end = std::min(entryName.find('\\', start), entryName.size());
    const std::string_view part = entryName.substr(start, end - start);
    if (!part.empty()) {
      // A colon anywhere in a part is refused, beyond the drive-letter check above.
      if (!safeComponent(part) || part.find(':') != std::string_view::npos) return std::nullopt;
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

std::optional<std::filesystem::path> CMyZipArchive::extractTarget(const std::filesystem::path& folder,
                                                                  std::string_view entryName,
                                                                  bool fullPath) {
  const auto parts = extractParts(entryName, fullPath);
  if (!parts) return std::nullopt;
  std::filesystem::path target = folder;
  for (const auto& part : *parts) target /= part;
  return target;
}

mode_t CMyZipArchive::entryMode(const CZipFileHeader& h) {
  // When the high byte of versionMadeBy is 3 and the upper half of the external attributes is
  // nonzero, that half holds the mode: 0x81ED0000 gives 0100755, masked to 0755.
  if ((h.versionMadeBy >> 8) == 3 && (h.externalAttributes >> 16) != 0)
    return (h.externalAttributes >> 16) & 0777;  // never set-id bits from an archive
  if (h.externalAttributes & zipfmt::kAttrReadOnly) return 0444;
  return 0666;
}

bool CMyZipArchive::ExtractFile(int index, const std::filesystem::path& folder, bool fullPath,
                                const std::string* newName, std::size_t bufferSize) {
  const CZipFileHeader* h = header(index);
  if (!h || IsClosed() || reading_ || writing_) return false;
  // newName, when given, replaces the stored name only for the target path; the data still come
  // from entry `index`.
  const std::string_view name = newName ? std::string_view(*newName) : std::string_view(h->name);
  const auto parts = extractParts(name, fullPath);
  // An unsafe name throws UnsafeName instead of answering false, so callers can tell it from a
  // failed open.
  if (!parts) throw CZipException(ZipError::UnsafeName, "unsafe entry name: " + h->name, h->name);
  const pkg::ExtractFolder root(folder);
  // Directory entries only create their folders and open no stream.
  if (h->isDirectory()) {
    root.makeFolders(*parts);
    return true;
  }
  if (!OpenFile(index)) return false;
  try {
    std::vector<char> buffer(std::max<std::size_t>(bufferSize, 1));
    // Reads through reading_'s stream directly rather than ReadFile, passing the mode from
    // entryMode and the entry's modification time.
    pkg::extractToFile(*reading_->stream, root, *parts, entryMode(*h), h->modificationTime(), buffer);
    CloseFile();
  } catch (...) {
    CloseFile(true);
    throw;
  }
  return true;
}
