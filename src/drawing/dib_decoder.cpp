/*
 * Decodes a headerless device-independent bitmap into a QImage. readDibHeader takes the 40-byte
 * info header field by field through os::LeReader, and dibPixelOffset works out where the rows
 * begin from the bit count, colour count and compression. decodeDib checks the header against
 * kMaxDibSide and the buffer length, then reads the palette or channel masks and converts each
 * row. Rows are stored bottom-up unless the height is negative, and each row is padded to a
 * multiple of four bytes.
 */
#include "drawing/dib_decoder.h"

#include <bit>

#include "os/le_bytes.h"

namespace dwg {

namespace {

// The colour table, or the three bit-field masks, start right after this header.
constexpr std::uint64_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

// A zero mask leaves shift and width at 0, and value() then answers 0 for that channel.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;  // of the mask's lowest bit
  int width = 0;  // bits in the mask

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    // For 0x03E0, shift is 5 and width is popcount(0x1F) = 5.
    shift = std::countr_zero(mask);
    width = std::popcount(mask >> shift);
  }
  // The platform puts the channel's bits at the top of the byte without repeating them
  // (5-bit 31 becomes 248); a wider channel keeps its top 8 bits.
  int value(std::uint32_t pixel) const {
    if (mask == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    // A 10-bit channel at its maximum of 1023 becomes 1023 >> 2 = 255.
    return width >= 8 ? static_cast<int>(v >> (width - 8)) : static_cast<int>(v << (8 - width));
  }
};

// There is no bounds check here, so callers must keep offset + 4 within bytes. The top byte is
// widened before the shift so it cannot reach an int's sign bit.
std::uint32_t u32At(std::string_view bytes, std::uint64_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool readDibHeader(std::string_view dib, DibHeader& header) {
  os::LeReader in(dib);
  std::uint32_t size = 0, width = 0, height = 0, unused = 0;
  // The three unused reads skip the two resolution fields and the important-colour count. The
  // first short read stops the chain and leaves header partly filled.
  if (!in.readU32(size) || !in.readU32(width) || !in.readU32(height) || !in.readU16(header.planes) ||
      !in.readU16(header.bitCount) || !in.readU32(header.compression) || !in.readU32(header.sizeImage) ||
      !in.readU32(unused) || !in.readU32(unused) || !in.readU32(header.colorsUsed) || !in.readU32(unused)) {
    return false;
  }
  header.width = static_cast<std::int32_t>(width);
  header.height = static_cast<std::int32_t>(height);
  return true;
}

std::uint64_t dibPixelOffset(const DibHeader& header) {
  if (header.bitCount <= 8) {
    // Example: 8 bits with colorsUsed 0 gives 40 + 256 × 4 = 1064.
    const std::uint64_t colours = header.colorsUsed != 0 ? header.colorsUsed : (std::uint64_t{1} << header.bitCount);
    return kInfoHeaderBytes + colours * 4;
  }
  // Example: 16-bit bit fields with colorsUsed 0 give 40 + 3 × 4 = 52.
  const std::uint64_t masks = header.compression == kBitFields ? 3 : 0;
  return kInfoHeaderBytes + (std::uint64_t{header.colorsUsed} + masks) * 4;
}

QImage decodeDib(std::string_view dib) {
  DibHeader h;
  if (!readDibHeader(dib, h)) return {};
  const int bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
  if (h.compression != kRgb && !(h.compression == kBitFields && (bits == 16 || bits == 32))) return {};
  const std::int64_t width = h.width;
  // The height is negated in 64 bits, so the smallest int32 height does not overflow.
  const std::int64_t height = h.height < 0 ? -std::int64_t{h.height} : std::int64_t{h.height};
  if (width <= 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide) return {};
  const bool topDown = h.height < 0;

  const std::uint64_t pixelOffset = dibPixelOffset(h);
  // Each row is padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  // pixelOffset is checked first so the subtraction cannot wrap. Passing this check also covers
  // the palette and mask reads, which lie before pixelOffset.
  if (pixelOffset > dib.size() || stride * static_cast<std::uint64_t>(height) > dib.size() - pixelOffset) return {};

  // Palette: only the entries present before the rows; an index past them shows black.
  QList<QRgb> palette;
  if (bits <= 8) {
    const std::uint64_t entries = (pixelOffset - kInfoHeaderBytes) / 4;
    // The count is capped at 2^bits, so a large colorsUsed reads no more entries than an index can
    // reach.
    const std::uint64_t used = std::min<std::uint64_t>(entries, std::uint64_t{1} << bits);
    for (std::uint64_t i = 0; i < used; ++i) {
      const std::uint32_t q = u32At(dib, kInfoHeaderBytes + i * 4);
      palette.append(qRgb((q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF));
    }
    // Padding to 2^bits entries lets the loops below index pal without a range check.
    palette.resize(1 << bits, qRgb(0, 0, 0));
  }
  Channel red(0x7C00), green(0x03E0), blue(0x001F);
  if (bits == 32) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
  if (h.compression == kBitFields) {
    red = Channel(u32At(dib, kInfoHeaderBytes));
    green = Channel(u32At(dib, kInfoHeaderBytes + 4));
    blue = Channel(u32At(dib, kInfoHeaderBytes + 8));
  }

  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  const auto* base = reinterpret_cast<const unsigned char*>(dib.data() + pixelOffset);
  for (std::int64_t row = 0; row < height; ++row) {
    const unsigned char* src = base + static_cast<std::uint64_t>(row) * stride;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(topDown ? row : height - 1 - row)));
    const QRgb* pal = palette.constData();
    switch (bits) {
      case 1:
        // Bits are read most significant first: pixel 10 is bit 5 of byte 1.
        for (std::int64_t x = 0; x < width; ++x) dst[x] = pal[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = pal[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        break;
      case 8:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = pal[src[x]];
        break;
      case 16:
        for (std::int64_t x = 0; x < width; ++x) {
          const std::uint32_t p = src[2 * x] | src[2 * x + 1] << 8;
          dst[x] = qRgb(red.value(p), green.value(p), blue.value(p));
        }
        break;
      case 24:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      default:
        for (std::int64_t x = 0; x < width; ++x) {
          const std::uint32_t p = src[4 * x] | src[4 * x + 1] << 8 | src[4 * x + 2] << 16 |
                                  static_cast<std::uint32_t>(src[4 * x + 3]) << 24;
          dst[x] = qRgb(red.value(p), green.value(p), blue.value(p));
        }
    }
  }
  return image;
}

}  // namespace dwg
