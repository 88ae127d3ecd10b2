// Writing entries: headers, deflate, encryption, data descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "packages/my_zip_archive.h"
#include "packages/zip_archive_state.h"
#include "packages/zip_names.h"

namespace {

// Offset of the CRC in a local header; compressed and uncompressed size follow it.
constexpr std::size_t kLocalCrcOffset = 14;

std::string sizesField(std::uint32_t crc, std::uint32_t compressed, std::uint32_t size) {
  std::string out(12, '\0');
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>(crc >> (8 * i));
    out[4 + i] = static_cast<char>(compressed >> (8 * i));
    out[8 + i] = static_cast<char>(size >> (8 * i));
  }
  return out;
}

// Entry sizes stay below 4 GiB: the local header has 32-bit fields only, and an entry that
// large is no library drawing. Offsets and counts have no such limit (ZIP64 records).
void checkFits(std::uint64_t value, const std::string& name) {
  if (value >= zipfmt::kMax32) throw CZipException(ZipError::EntryTooLarge, "entry " + name + ": 4 GiB or larger", name);
}

}  // namespace

bool CMyZipArchive::sourceAttributes(const std::filesystem::path& source, CZipFileHeader& header) {
  struct stat st{};
  if (::stat(source.c_str(), &st) != 0) return false;
  zipfmt::toDos(st.st_mtime, header.modTime, header.modDate);
  // The attributes a DOS-made entry carries: directory or archive, and read-only.
  std::uint32_t attributes = S_ISDIR(st.st_mode) ? zipfmt::kAttrDirectory : zipfmt::kAttrArchive;
  if ((st.st_mode & 0222) == 0) attributes |= zipfmt::kAttrReadOnly;
  header.externalAttributes = attributes;
  return true;
}

std::string CMyZipArchive::encryptionHeader(std::uint16_t modTime) {
  // Ten random bytes, then the check bytes: the entry's DOS time, since the CRC is not known
  // before the data. The random part comes from the operating system's generator.
  static thread_local std::random_device device;
  std::string bytes(zipfmt::kEncryptionHeaderSize, '\0');
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<char>(device() & 0xFF);
  bytes[10] = static_cast<char>(modTime & 0xFF);
  bytes[11] = static_cast<char>(modTime >> 8);
  return bytes;
}

void CMyZipArchive::beginEntry(CZipFileHeader& h, int level, const std::filesystem::path*,
                               bool encrypted) {
  const bool directory = (h.externalAttributes & zipfmt::kAttrDirectory) != 0;
  if (h.name.empty()) h.name = "file" + std::to_string(headers_.size());
  StoredName stored = encodeEntryName(h.name, directory);
  if (stored.bytes.size() > zipfmt::kMaxFieldLength || stored.unicodeExtra.size() > zipfmt::kMaxFieldLength ||
      h.comment.size() > zipfmt::kMaxFieldLength)
    throw CZipException(ZipError::TooLong, "name, extra field or comment too long");
  h.rawName = std::move(stored.bytes);
  // Only the Unicode-path field is ours to write; a stale one from a caller is replaced.
  // Packages with a password go without it: Debian's unzip then takes the encrypted entries,
  // with their data descriptors, for overlapping ones and stops ("possible zip bomb").
  h.extra = (encrypted || !password_.empty()) ? std::string() : stored.unicodeExtra;
  h.versionMadeBy = zipfmt::kVersion;
  h.versionNeeded = zipfmt::kVersion;
  h.internalAttributes = 0;
  h.crc32 = 0;
  h.compressedSize = 0;
  h.uncompressedSize = 0;
  h.flags = stored.utf8 ? zipfmt::kFlagUtf8 : 0;
  if (directory || level == 0) {
    h.method = zipfmt::kMethodStored;
  } else {
    h.method = zipfmt::kMethodDeflate;
    h.flags |= zipfmt::optionBitsForLevel(level);
  }
  if (encrypted) {
    h.flags |= zipfmt::kFlagEncrypted | zipfmt::kFlagDescriptor;
    h.compressedSize = zipfmt::kEncryptionHeaderSize;
  }
  h.localHeaderOffset = dataEnd_;
}

bool CMyZipArchive::OpenNewFile(CZipFileHeader& header, int level,
                                const std::filesystem::path* source) {
  if (!writable() || reading_ || writing_) return false;
  if (source) {
    const bool directory = (header.externalAttributes & zipfmt::kAttrDirectory) != 0;
    if (!sourceAttributes(*source, header)) return false;
    // Refused before a byte is written rather than after streaming gigabytes.
    std::error_code ec;
    if (!directory && std::filesystem::file_size(*source, ec) >= zipfmt::kMax32 && !ec)
      throw CZipException(ZipError::EntryTooLarge, "entry " + header.name + ": 4 GiB or larger", source->string());
    if (directory) header.externalAttributes |= zipfmt::kAttrDirectory;
  } else if (header.modDate == 0) {
    zipfmt::toDos(std::time(nullptr), header.modTime, header.modDate);
  }
  const bool directory = (header.externalAttributes & zipfmt::kAttrDirectory) != 0;
  // A directory carries no data, so there is nothing to protect; leaving it plain keeps
  // tools from asking for a password just to make a folder.
  const bool encrypted = !password_.empty() && !directory;
  auto state = std::make_unique<WriteState>();
  beginEntry(header, level, source, encrypted);
  state->header = header;
  state->localOffset = dataEnd_;
  file_.append(zipfmt::localHeaderBytes(header, header.extra));
  if (encrypted) {
    state->cipher.emplace(password_);
    std::string head = encryptionHeader(header.modTime);
    state->cipher->encrypt(reinterpret_cast<std::uint8_t*>(head.data()), head.size());
    file_.append(head);
  }
  if (header.method == zipfmt::kMethodDeflate) state->deflater = std::make_unique<Deflater>(level);
  state->output.resize(kDefaultBuffer + 1);
  writing_ = std::move(state);
  modified_ = true;
  return true;
}

void CMyZipArchive::appendEncrypted(const char* bytes, std::size_t count, PkwareCipher* cipher) {
  if (!cipher) {
    file_.append(bytes, count);
    return;
  }
  if (scratch_.size() < (1u << 16)) scratch_.resize(1u << 16);
  while (count > 0) {
    const std::size_t n = std::min(count, scratch_.size());
    std::memcpy(scratch_.data(), bytes, n);
    cipher->encrypt(reinterpret_cast<std::uint8_t*>(scratch_.data()), n);
    file_.append(scratch_.data(), n);
    bytes += n;
    count -= n;
  }
}

bool CMyZipArchive::WriteNewFile(const void* bytes, std::size_t count) {
  if (!writing_) return false;
  WriteState& w = *writing_;
  const auto* in = static_cast<const Bytef*>(bytes);
  w.crc = static_cast<std::uint32_t>(::crc32_z(w.crc, in, count));
  w.size += count;
  if (!w.deflater) {
    appendEncrypted(reinterpret_cast<const char*>(in), count, w.cipher ? &*w.cipher : nullptr);
    w.compressed += count;
    return true;
  }
  z_stream& z = w.deflater->stream();
  while (count > 0) {
    const std::size_t piece = std::min<std::size_t>(count, 1u << 30);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(piece);
    do {
      z.next_out = reinterpret_cast<Bytef*>(w.output.data());
      z.avail_out = static_cast<uInt>(w.output.size());
      w.deflater->run(Z_NO_FLUSH);
      const std::size_t produced = w.output.size() - z.avail_out;
      appendEncrypted(w.output.data(), produced, w.cipher ? &*w.cipher : nullptr);
      w.compressed += produced;
    } while (z.avail_in > 0 || z.avail_out == 0);
    in += piece;
    count -= piece;
  }
  return true;
}

bool CMyZipArchive::CloseNewFile() {
  if (!writing_) return false;
  std::unique_ptr<WriteState> state = std::move(writing_);
  WriteState& w = *state;
  if (w.deflater) {
    z_stream& z = w.deflater->stream();
    z.next_in = nullptr;
    z.avail_in = 0;
    int rc = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(w.output.data());
      z.avail_out = static_cast<uInt>(w.output.size());
      rc = w.deflater->run(Z_FINISH);
      const std::size_t produced = w.output.size() - z.avail_out;
      appendEncrypted(w.output.data(), produced, w.cipher ? &*w.cipher : nullptr);
      w.compressed += produced;
    } while (rc != Z_STREAM_END);
    w.deflater.reset();
  }
  CZipFileHeader& h = w.header;
  checkFits(w.size, h.name);
  checkFits(w.compressed + (w.cipher ? zipfmt::kEncryptionHeaderSize : 0), h.name);
  h.crc32 = w.crc;
  h.uncompressedSize = w.size;
  h.compressedSize = w.compressed + (w.cipher ? zipfmt::kEncryptionHeaderSize : 0);
  if (h.flags & zipfmt::kFlagDescriptor) file_.append(zipfmt::descriptorBytes(h));
  // The file is seekable, so the local header gets the true values as well.
  const std::string sizes = sizesField(h.crc32, static_cast<std::uint32_t>(h.compressedSize),
                                       static_cast<std::uint32_t>(h.uncompressedSize));
  file_.writeAt(w.localOffset + kLocalCrcOffset, sizes.data(), sizes.size());
  dataEnd_ = file_.size();
  headers_.push_back(h);
  return true;
}

bool CMyZipArchive::AddPreparedFile(CZipFileHeader& header, const PreparedData& data, int level,
                                    const std::filesystem::path* source) {
  if (!writable() || reading_ || writing_) return false;
  if (source && !sourceAttributes(*source, header)) return false;
  if (!source && header.modDate == 0) zipfmt::toDos(std::time(nullptr), header.modTime, header.modDate);
  header.externalAttributes &= ~zipfmt::kAttrDirectory;
  if ((level == 0) == data.deflated) throw CZipException(ZipError::WrongState, "level does not match the data");
  const bool encrypted = !password_.empty();
  beginEntry(header, level, source, encrypted);
  const std::uint64_t compressed = data.bytes.size() + (encrypted ? zipfmt::kEncryptionHeaderSize : 0);
  checkFits(compressed, header.name);
  header.crc32 = data.crc32;
  header.uncompressedSize = data.size;
  header.compressedSize = compressed;
  // The same bytes the piecewise path leaves behind once it has patched the local header.
  file_.append(zipfmt::localHeaderBytes(header, header.extra));
  std::optional<PkwareCipher> cipher;
  if (encrypted) {
    cipher.emplace(password_);
    std::string head = encryptionHeader(header.modTime);
    cipher->encrypt(reinterpret_cast<std::uint8_t*>(head.data()), head.size());
    file_.append(head);
  }
  appendEncrypted(data.bytes.data(), data.bytes.size(), cipher ? &*cipher : nullptr);
  if (header.flags & zipfmt::kFlagDescriptor) file_.append(zipfmt::descriptorBytes(header));
  dataEnd_ = file_.size();
  headers_.push_back(header);
  modified_ = true;
  return true;
}

bool CMyZipArchive::AddNewFile(const std::filesystem::path& path, int level, bool fullPath,
                               std::size_t bufferSize) {
  if (!writable() || reading_ || writing_) return false;
  CZipFileHeader header;
  std::string name = fullPath ? path.relative_path().string() : path.filename().string();
  std::replace(name.begin(), name.end(), '/', '\\');
  header.name = name;
  PreparedData data;
  switch (prepareFile(path, level, data)) {
    case PrepareStatus::Unreadable:
      return false;
    case PrepareStatus::Ok:
      return AddPreparedFile(header, data, level, &path);
    case PrepareStatus::TooLarge:
      break;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!OpenNewFile(header, level, &path)) return false;
  std::vector<char> buffer(std::max<std::size_t>(bufferSize, 1));
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Drop the half-written entry rather than store a truncated file as if complete.
      AbortNewFile();
      return false;
    }
    if (n == 0) break;
    WriteNewFile(buffer.data(), static_cast<std::size_t>(n));
  }
  return CloseNewFile();
}

void CMyZipArchive::AbortNewFile() {
  if (!writing_) return;
  writing_.reset();
  file_.setEnd(dataEnd_);
}
