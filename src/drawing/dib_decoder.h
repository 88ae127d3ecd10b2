#pragma once
// Device-independent bitmaps as a drawing's preview stores them: a 40-byte
// BITMAPINFOHEADER followed by the colour table (or bit-field masks) and the pixel rows,
// without a file header. Thread-safe (QImage is reentrant).

#include <QImage>
#include <cstdint>
#include <string_view>

namespace dwg {

struct DibHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // 0 RGB, 3 bit fields; others are not decoded
  std::uint32_t sizeImage = 0;
  std::uint32_t colorsUsed = 0;
};

// The largest picture decoded, in pixels per side; previews are a few hundred.
inline constexpr std::int32_t kMaxDibSide = 16384;

// Reads the 40-byte header; false when fewer than 40 bytes are given.
bool readDibHeader(std::string_view dib, DibHeader& header);

// Offset of the pixel rows: 40 plus the colour table (colour count × 4 for up to 8 bits per
// pixel; the colours-used field, plus three masks with bit fields, × 4 above that).
std::uint64_t dibPixelOffset(const DibHeader& header);

// The picture as an RGB32 image with the pixels the original platform shows: palette
// entries for 1, 4 and 8 bits, 5-5-5 for 16 bits, blue-green-red for 24 and 32 bits, or
// the masks of bit fields for 16 and 32 bits (each channel's top bits, shifted up into 8
// bits). A null image when the header is absurd (no width or height, more than
// kMaxDibSide, an unsupported bit count or compression) or the rows or colour table do not
// fit in `dib`.
QImage decodeDib(std::string_view dib);

}  // namespace dwg
