/*
 * Opens one entry. The method and password are screened before any read, the local header gives
 * the data's start, the data is bounded against placeEnd, and the layers are stacked from the
 * window outward. Password problems return a status; structural ones throw.
 */
#include "packages/entry_reader.h"

#include "os/le_bytes.h"
#include "packages/check_stream.h"
#include "packages/decrypt_stream.h"
#include "packages/inflate_stream.h"
#include "packages/pkware_cipher.h"
#include "packages/whole_inflate_stream.h"
#include "packages/window_stream.h"
#include "packages/zip_error.h"

namespace {

// Offset of the name length in a local header; the extra field's length follows it.
constexpr std::size_t kLocalNameLengthOffset = 26;

}  // namespace

OpenedEntry openEntryStream(const ArchiveFile& file, const CZipFileHeader& h, std::uint64_t placeEnd,
                            std::string_view password) {
  if (h.method == zipfmt::kMethodAes)
    throw CZipException(ZipError::AesEncryption, "AES encryption is not supported", h.name);
  if (h.method != zipfmt::kMethodStored && h.method != zipfmt::kMethodDeflate)
    throw CZipException(ZipError::UnsupportedMethod, "unsupported compression method " + std::to_string(h.method),
                        h.name);
  if (h.isEncrypted() && password.empty()) return {EntryOpen::NeedsPassword, nullptr};

  char local[zipfmt::kLocalHeaderSize];
  if (file.readShared(h.localHeaderOffset, local, sizeof local) != sizeof local)
    throw CZipException(ZipError::ReadError, "archive ends before the data it declares", h.name);
  os::LeReader r(std::string_view(local, sizeof local));
  std::uint32_t signature = 0;
  r.readU32(signature);
  if (signature != zipfmt::kLocalSignature) throw CZipException(ZipError::BadArchive, "damaged local header", h.name);
  // Only the two lengths come from the local header; the sizes and CRC are taken from the
  // directory header h.
  os::LeReader lengths(std::string_view(local + kLocalNameLengthOffset, 4));
  std::uint16_t nameLength = 0, extraLength = 0;
  lengths.readU16(nameLength);
  lengths.readU16(extraLength);

  // The local header's own fields may differ in length from the directory's: the data must
  // still end within the entry's place.
  std::uint64_t offset = h.localHeaderOffset + zipfmt::kLocalHeaderSize + nameLength + extraLength;
  std::uint64_t length = h.compressedSize;
  // Written as a subtraction so it cannot overflow; with placeEnd 1000, offset 900 and a
  // compressed size of 150, the check fails because 150 > 100.
  if (offset > placeEnd || length > placeEnd - offset)
    throw CZipException(ZipError::OutsidePlace, "entry " + h.name + ": data run past its place", h.name);

  std::unique_ptr<EntryStream> stream;
  if (h.isEncrypted()) {
    if (length < zipfmt::kEncryptionHeaderSize)
      throw CZipException(ZipError::BadArchive, "encrypted entry without its header", h.name);
    std::uint8_t head[zipfmt::kEncryptionHeaderSize];
    if (file.readShared(offset, head, sizeof head) != sizeof head)
      throw CZipException(ZipError::ReadError, "archive ends before the data it declares", h.name);
    PkwareCipher cipher(password);
    // Decrypting the header advances the cipher's keys, and DecryptStream copies this advanced
    // cipher, so decryption resumes right after the header.
    cipher.decrypt(head, sizeof head);
    // The last header byte repeats the CRC's high byte, or the time's with a data descriptor.
    const std::uint8_t check = (h.flags & zipfmt::kFlagDescriptor) ? static_cast<std::uint8_t>(h.modTime >> 8)
                                                                   : static_cast<std::uint8_t>(h.crc32 >> 24);
    // One check byte cannot prove a password right: a wrong password passes it about once in 256.
    if (head[zipfmt::kEncryptionHeaderSize - 1] != check) return {EntryOpen::WrongPassword, nullptr};
    offset += zipfmt::kEncryptionHeaderSize;
    // From here on, length counts only the encrypted data, and the stored-size check below
    // compares this value.
    length -= zipfmt::kEncryptionHeaderSize;
    stream = std::make_unique<DecryptStream>(std::make_unique<WindowStream>(file, offset, length), cipher);
  } else {
    stream = std::make_unique<WindowStream>(file, offset, length);
  }
  if (h.method == zipfmt::kMethodDeflate) {
    // The layer chosen depends only on both sizes compared with WholeInflateStream::kLimit; the
    // check layer goes on top either way.
    if (length <= WholeInflateStream::kLimit && h.uncompressedSize <= WholeInflateStream::kLimit)
      stream = std::make_unique<WholeInflateStream>(std::move(stream), length, h.uncompressedSize);
    else
      stream = std::make_unique<InflateStream>(std::move(stream));
  } else if (length != h.uncompressedSize) {
    // Stored bytes are the content itself, so the length after any encryption header must equal
    // the uncompressed size.
    throw CZipException(ZipError::SizeMismatch, "stored entry's sizes disagree", h.name);
  }
  // The check uses the directory's CRC and uncompressed size, not the local header's.
  return {EntryOpen::Ok, std::make_unique<CheckStream>(std::move(stream), h.crc32, h.uncompressedSize, h.name)};
}
