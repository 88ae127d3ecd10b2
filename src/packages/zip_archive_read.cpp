// Reading entries: decryption, inflation, the CRC check, extraction to files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "os/le_bytes.h"
#include "packages/extract_folder.h"
#include "packages/my_zip_archive.h"
#include "packages/zip_archive_state.h"

namespace {

constexpr std::size_t kInputChunk = 1u << 16;

// One path component that names a file inside a folder and nothing else.
bool safeComponent(std::string_view c) {
  if (c.empty() || c == "." || c == "..") return false;
  return c.find('\0') == std::string_view::npos && c.find('/') == std::string_view::npos;
}

}  // namespace

bool CMyZipArchive::OpenFile(int index) {
  if (IsClosed() || reading_ || writing_) return false;
  const CZipFileHeader* h = header(index);
  if (!h) return false;
  if (h->method == zipfmt::kMethodAes)
    throw CZipException(ZipError::AesEncryption, "AES encryption is not supported", h->name);
  if (h->method != zipfmt::kMethodStored && h->method != zipfmt::kMethodDeflate)
    throw CZipException(ZipError::UnsupportedMethod, "unsupported compression method " + std::to_string(h->method),
                        h->name);
  if (h->isEncrypted() && password_.empty()) return false;

  unsigned char local[zipfmt::kLocalHeaderSize];
  file_.readAt(h->localHeaderOffset, local, sizeof local);
  os::LeReader r(std::string_view(reinterpret_cast<const char*>(local), sizeof local));
  std::uint32_t signature = 0;
  std::uint16_t skip16 = 0, nameLength = 0, extraLength = 0;
  std::uint32_t skip32 = 0;
  r.readU32(signature);
  for (int i = 0; i < 5; ++i) r.readU16(skip16);
  for (int i = 0; i < 3; ++i) r.readU32(skip32);
  r.readU16(nameLength);
  r.readU16(extraLength);
  if (signature != zipfmt::kLocalSignature) throw CZipException(ZipError::BadArchive, "damaged local header");

  auto state = std::make_unique<ReadState>();
  state->index = index;
  state->offset = std::uint64_t{h->localHeaderOffset} + zipfmt::kLocalHeaderSize + nameLength + extraLength;
  state->compressedLeft = h->compressedSize;
  // The local header's own fields may differ in length from the directory's: the data must
  // still end within the entry's place.
  if (state->offset > placeEnd(index) || state->compressedLeft > placeEnd(index) - state->offset)
    throw CZipException(ZipError::OutsidePlace, "entry " + h->name + ": data run past its place", h->name);
  state->declared = h->uncompressedSize;
  state->deflated = h->method == zipfmt::kMethodDeflate;

  if (h->isEncrypted()) {
    if (state->compressedLeft < zipfmt::kEncryptionHeaderSize)
      throw CZipException(ZipError::BadArchive, "encrypted entry without its header");
    std::uint8_t head[zipfmt::kEncryptionHeaderSize];
    file_.readAt(state->offset, head, sizeof head);
    state->cipher.emplace(password_);
    state->cipher->decrypt(head, sizeof head);
    const std::uint8_t check = (h->flags & zipfmt::kFlagDescriptor)
                                   ? static_cast<std::uint8_t>(h->modTime >> 8)
                                   : static_cast<std::uint8_t>(h->crc32 >> 24);
    if (head[zipfmt::kEncryptionHeaderSize - 1] != check) return false;
    state->offset += zipfmt::kEncryptionHeaderSize;
    state->compressedLeft -= zipfmt::kEncryptionHeaderSize;
  }
  if (!state->deflated && state->compressedLeft != state->declared)
    throw CZipException(ZipError::SizeMismatch, "stored entry's sizes disagree");
  if (state->deflated) {
    state->inflater = std::make_unique<Inflater>();
    state->input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kInputChunk, state->compressedLeft + 1)));
  }
  reading_ = std::move(state);
  return true;
}

std::size_t CMyZipArchive::ReadFile(void* buffer, std::size_t count) {
  if (!reading_ || count == 0) return 0;
  ReadState& s = *reading_;
  if (s.finished) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t produced = 0;
  if (!s.deflated) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, s.compressedLeft));
    file_.readAt(s.offset, out, n);
    if (s.cipher) s.cipher->decrypt(out, n);
    s.offset += n;
    s.compressedLeft -= n;
    produced = n;
    if (s.compressedLeft == 0) s.finished = true;
  } else {
    z_stream& z = s.inflater->stream();
    z.next_out = out;
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
    while (z.avail_out > 0) {
      if (s.inputPos == s.inputLen && s.compressedLeft > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(s.input.size(), s.compressedLeft));
        file_.readAt(s.offset, s.input.data(), n);
        if (s.cipher) s.cipher->decrypt(s.input.data(), n);
        s.offset += n;
        s.compressedLeft -= n;
        s.inputPos = 0;
        s.inputLen = n;
      }
      z.next_in = s.input.data() + s.inputPos;
      z.avail_in = static_cast<uInt>(s.inputLen - s.inputPos);
      const uInt before = z.avail_out;
      const uInt inputBefore = z.avail_in;
      const int rc = s.inflater->run();
      s.inputPos = s.inputLen - z.avail_in;
      if (rc == Z_STREAM_END) {
        s.finished = true;
        break;
      }
      if (z.avail_out == before && z.avail_in == inputBefore && s.compressedLeft == 0)
        throw CZipException(ZipError::DataError, "deflate data ends early");
    }
    produced = static_cast<std::size_t>(z.next_out - out);
  }
  s.crc = static_cast<std::uint32_t>(::crc32_z(s.crc, out, produced));
  s.delivered += produced;
  if (s.delivered > s.declared)
    throw CZipException(ZipError::SizeMismatch, "entry inflates beyond its declared size");
  if (s.finished && s.delivered != s.declared)
    throw CZipException(ZipError::SizeMismatch, "entry inflates short of its declared size");
  return produced;
}

void CMyZipArchive::CloseFile(bool afterException) {
  if (!reading_) return;
  std::unique_ptr<ReadState> state = std::move(reading_);
  if (afterException || !state->finished) return;
  if (state->crc != headers_[static_cast<std::size_t>(state->index)].crc32)
    throw CZipException(ZipError::BadCrc, "CRC mismatch in " + headers_[static_cast<std::size_t>(state->index)].name);
}

bool CMyZipArchive::TestFile(int index, std::size_t bufferSize) {
  if (!OpenFile(index)) return false;
  try {
    std::vector<char> buffer(std::max<std::size_t>(bufferSize, 1));
    while (ReadFile(buffer.data(), buffer.size()) > 0) {
    }
    // A deflate stream that never reached its end is damaged, not merely closed early.
    if (!reading_->finished) throw CZipException(ZipError::DataError, "entry ends early");
    CloseFile();
  } catch (...) {
    CloseFile(true);
    throw;
  }
  return true;
}

std::optional<std::vector<std::string>> CMyZipArchive::extractParts(std::string_view entryName, bool fullPath) {
  if (!fullPath) {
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
  while (start <= entryName.size()) {
    const auto end = std::min(entryName.find('\\', start), entryName.size());
    const std::string_view part = entryName.substr(start, end - start);
    if (!part.empty()) {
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
  if ((h.versionMadeBy >> 8) == 3 && (h.externalAttributes >> 16) != 0)
    return (h.externalAttributes >> 16) & 0777;  // never set-id bits from an archive
  if (h.externalAttributes & zipfmt::kAttrReadOnly) return 0444;
  return 0666;
}

bool CMyZipArchive::ExtractFile(int index, const std::filesystem::path& folder, bool fullPath,
                                const std::string* newName, std::size_t bufferSize) {
  const CZipFileHeader* h = header(index);
  if (!h || IsClosed() || reading_ || writing_) return false;
  const std::string_view name = newName ? std::string_view(*newName) : std::string_view(h->name);
  const auto parts = extractParts(name, fullPath);
  if (!parts) throw CZipException(ZipError::UnsafeName, "unsafe entry name: " + h->name, h->name);
  const pkg::ExtractFolder root(folder);
  if (h->isDirectory()) {
    root.makeFolders(*parts);
    return true;
  }
  if (!OpenFile(index)) return false;
  try {
    // Written under a temporary name and renamed once complete and checked, so a damaged
    // entry or a wrong password leaves neither a partial file nor a clobbered old one.
    pkg::PendingFile file = root.createFile(*parts);
    std::vector<char> buffer(std::max<std::size_t>(bufferSize, 1));
    for (;;) {
      const std::size_t n = ReadFile(buffer.data(), buffer.size());
      if (n == 0) break;
      file.write(buffer.data(), n);
    }
    if (!reading_->finished) throw CZipException(ZipError::DataError, "entry ends early", h->name);
    CloseFile();
    file.commit(entryMode(*h), h->modificationTime());
  } catch (...) {
    CloseFile(true);
    throw;
  }
  return true;
}
