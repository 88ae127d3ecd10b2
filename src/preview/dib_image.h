#pragma once
// DibImage: a device-independent bitmap held in one block (40-byte header, colour table,
// pixel rows), with its compression flag, and the BMP file writer.
//
// The DibImage owns its block until detach() hands it to the caller. A plain value type:
// movable, not copyable; one thread at a time.

#include <QImage>
#include <QVector>
#include <QRgb>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

class DibImage {
 public:
  static constexpr std::uint32_t kInfoHeaderSize = 40;
  static constexpr std::uint32_t kCoreHeaderSize = 12;
  static constexpr std::uint32_t kFileHeaderSize = 14;

  DibImage() = default;
  DibImage(DibImage&&) noexcept = default;
  DibImage& operator=(DibImage&&) noexcept = default;
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;

  // Colour-table bytes of the DIB whose header starts `block`: a 12-byte core header counts
  // 3 bytes per entry of its bit count (1, 4, 8 bits); otherwise the used-colours field when
  // non-zero, else 2, 16 or 256 entries for 1, 4 or 8 bits and none for others, 4 bytes per
  // entry. 0 when the block is too short for its header.
  static std::uint64_t colorTableSize(std::string_view block);

  // Takes the pixels of `bitmap` (converted as needed): 1, 4 or 8 bits per pixel with the
  // image's colour table (or `palette` when given), otherwise 24 bits. Rows bottom-up,
  // padded to 32 bits. False, leaving the DibImage empty, for a null image or one larger
  // than kMaxDibSide.
  bool fromBitmap(const QImage& bitmap, const QVector<QRgb>* palette = nullptr);

  // Adopts a block made elsewhere (a drawing's preview entry). False, leaving the DibImage
  // empty, when the block is shorter than its header and colour table.
  bool adopt(std::string block, std::uint32_t compression = 0);

  bool isEmpty() const { return block_.empty(); }
  const std::string& block() const { return block_; }
  std::uint32_t compression() const { return compression_; }
  std::uint32_t headerSize() const;
  std::uint32_t imageSize() const;  // the header's image-size field
  // 14 + header size + colour-table size: where the pixel rows start in a BMP file.
  std::uint32_t bitsOffset() const;

  // The file bytes: "BM", file size (block + 14), two zero words, bits offset, the block.
  // Empty for an empty DibImage.
  std::string bmpFileBytes() const;
  // Writes the file at `path`, replacing an existing one atomically (written beside it and
  // renamed, so a failed write leaves no torn picture). False for an empty DibImage or a
  // write failure.
  bool writeBmpFile(const std::filesystem::path& path) const;

  // Hands the block to the caller; the DibImage is empty afterwards.
  std::string detach();

 private:
  std::string block_;
  std::uint32_t compression_ = 0;
};

// fromBitmap + writeBmpFile. False on a null image or a write failure.
bool saveBmp(const QImage& image, const std::filesystem::path& path);

}  // namespace preview
