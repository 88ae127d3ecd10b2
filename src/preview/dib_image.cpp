/*
 * Builds, checks and serialises device-independent bitmaps held as one little-endian block of
 * header, colour table and pixel rows. fromBitmap encodes a QImage, and adopt takes a finished
 * block once its header and colour table fit. bmpFileBytes prefixes the 14-byte file header, whose
 * bits offset comes from colorTableSize. A read past the end of a block yields 0, which the size
 * checks then reject.
 */
#include "preview/dib_image.h"

#include <cstring>

#include "drawing/dib_decoder.h"
#include "os/atomic_file.h"

namespace preview {

namespace {

// Reads 4 bytes, least significant first. It returns 0 when fewer than 4 remain, so a truncated
// block reads as header size 0.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

std::uint16_t readU16(std::string_view bytes, std::size_t at) {
  if (at + 2 > bytes.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

void putU16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFFu);
  out += static_cast<char>((v >> 8) & 0xFFu);
}

}  // namespace

std::uint64_t DibImage::colorTableSize(std::string_view block) {
  const std::uint32_t headerSize = readU32(block, 0);
  // A 12-byte core header keeps its bit count at offset 10 and uses 3-byte entries: 4 bits gives
  // 16 × 3 = 48 bytes, and more than 8 bits has no table.
  if (headerSize == kCoreHeaderSize) {
    if (block.size() < kCoreHeaderSize) return 0;
    const std::uint16_t bits = readU16(block, 10);
    return bits <= 8 ? (std::uint64_t{1} << bits) * 3 : 0;
  }
  if (headerSize < kInfoHeaderSize || block.size() < kInfoHeaderSize) return 0;
  // In a header of 40 bytes or more, offset 32 holds the colours-used count and offset 14 the bit
  // count: 8 bits with a count of 0 gives 256 × 4 = 1024 bytes.
  const std::uint32_t used = readU32(block, 32);
  if (used != 0) return std::uint64_t{used} * 4;
  switch (readU16(block, 14)) {
    case 1: return 2 * 4;
    case 4: return 16 * 4;
    case 8: return 256 * 4;
    default: return 0;
  }
}

bool DibImage::fromBitmap(const QImage& bitmap, const QVector<QRgb>* palette) {
  block_.clear();
  compression_ = 0;
  if (bitmap.isNull() || bitmap.width() > dwg::kMaxDibSide || bitmap.height() > dwg::kMaxDibSide) return false;

  QImage source;
  int bitCount = 24;
  QVector<QRgb> colours;
  // Format_Mono already puts the leftmost pixel in the high bit, as DIB rows do, so it is copied
  // as is. LSB-first mono is converted to it, 8-bit indexed images are kept, and every other
  // format goes to 24 bits through RGB32.
  switch (bitmap.format()) {
    case QImage::Format_Mono:
      source = bitmap;
      bitCount = 1;
      break;
    case QImage::Format_MonoLSB:
      source = bitmap.convertToFormat(QImage::Format_Mono);
      bitCount = 1;
      break;
    case QImage::Format_Indexed8:
      source = bitmap;
      bitCount = 8;
      break;
    default:
      source = bitmap.convertToFormat(QImage::Format_RGB32);
      break;
  }
  if (source.isNull()) return false;
  if (bitCount <= 8) {
    colours = palette && !palette->isEmpty() ? *palette : source.colorTable();
    // Padded with black or cut to exactly 2 or 256 entries, the full table that the zero
    // colours-used field implies.
    colours.resize(1 << bitCount, qRgb(0, 0, 0));
  }

  const std::int64_t width = source.width(), height = source.height();
  // Rows round up to a multiple of 4 bytes: 10 pixels at 24 bits are 30 bytes stored in 32, and at
  // 1 bit they are 2 bytes stored in 4.
  const std::uint64_t stride = static_cast<std::uint64_t>((width * bitCount + 31) / 32) * 4;
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(height);

  std::string block;
  block.reserve(kInfoHeaderSize + colours.size() * 4 + imageSize);
  putU32(block, kInfoHeaderSize);
  putU32(block, static_cast<std::uint32_t>(width));
  putU32(block, static_cast<std::uint32_t>(height));
  putU16(block, 1);
  putU16(block, static_cast<std::uint16_t>(bitCount));
  putU32(block, compression_);
  putU32(block, static_cast<std::uint32_t>(imageSize));
  putU32(block, 0);  // resolutions
  putU32(block, 0);
  putU32(block, 0);  // colours used: the full table of the bit count
  putU32(block, 0);
  for (QRgb c : colours) {
    block += static_cast<char>(qBlue(c));
    block += static_cast<char>(qGreen(c));
    block += static_cast<char>(qRed(c));
    block += '\0';
  }
  // Rows bottom-up, each padded to 32 bits.
  const std::size_t rowStart = block.size();
  block.resize(rowStart + imageSize, '\0');
  for (std::int64_t y = 0; y < height; ++y) {
    // Source row y lands at row height − 1 − y, so the top image row is written last, as the
    // positive height in the header requires.
    char* out = block.data() + rowStart + static_cast<std::size_t>(height - 1 - y) * stride;
    const uchar* in = source.constScanLine(static_cast<int>(y));
    if (bitCount == 24) {
      const auto* px = reinterpret_cast<const QRgb*>(in);
      for (std::int64_t x = 0; x < width; ++x) {
        *out++ = static_cast<char>(qBlue(px[x]));
        *out++ = static_cast<char>(qGreen(px[x]));
        *out++ = static_cast<char>(qRed(px[x]));
      }
    } else {
      // Palette rows copy only their used bytes; the row padding keeps the zero fill from the
      // resize.
      std::memcpy(out, in, static_cast<std::size_t>((width * bitCount + 7) / 8));
    }
  }
  block_ = std::move(block);
  return true;
}

bool DibImage::adopt(std::string block, std::uint32_t compression) {
  block_.clear();
  const std::uint32_t header = readU32(block, 0);
  // Accepts a 12-byte core header or any header of 40 bytes or more.
  if (header != kCoreHeaderSize && header < kInfoHeaderSize) return false;
  if (block.size() < header || block.size() - header < colorTableSize(block)) return false;
  block_ = std::move(block);
  compression_ = compression;
  return true;
}

std::uint32_t DibImage::headerSize() const { return readU32(block_, 0); }

std::uint32_t DibImage::imageSize() const {
  return headerSize() >= kInfoHeaderSize ? readU32(block_, 20) : 0;
}

// With an 8-bit 40-byte header this is 14 + 40 + 1024 = 1078; at 24 bits, with no table, it is 54.
std::uint32_t DibImage::bitsOffset() const {
  if (block_.empty()) return 0;
  return static_cast<std::uint32_t>(kFileHeaderSize + headerSize() + colorTableSize(block_));
}

std::string DibImage::bmpFileBytes() const {
  if (block_.empty()) return {};
  std::string file;
  file.reserve(kFileHeaderSize + block_.size());
  file += "BM";
  putU32(file, static_cast<std::uint32_t>(block_.size() + kFileHeaderSize));
  putU16(file, 0);
  putU16(file, 0);
  putU32(file, bitsOffset());
  file += block_;
  return file;
}

bool DibImage::writeBmpFile(const std::filesystem::path& path) const {
  if (block_.empty()) return false;
  return os::replaceFileContent(path, bmpFileBytes(), std::nullopt);
}

std::string DibImage::detach() {
  // Clearing after the move makes block_ certainly empty, since a moved-from string's contents are
  // unspecified.
  std::string out = std::move(block_);
  block_.clear();
  compression_ = 0;
  return out;
}

bool saveBmp(const QImage& image, const std::filesystem::path& path) {
  DibImage dib;
  if (!dib.fromBitmap(image)) return false;
  return dib.writeBmpFile(path);
}

}  // namespace preview
