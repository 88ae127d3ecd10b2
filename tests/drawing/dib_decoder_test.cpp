/*
 * Checks decodeDib, which turns a bitmap held as bytes (a 40-byte header, then an optional colour
 * table or masks, then the rows) into a QImage, and dibPixelOffset, which finds where the rows
 * start. The cases build bitmaps with dib() from width, height, bit count, compression, colours
 * used, table or mask bytes and row bytes, as the calls use them. Well-formed bitmaps of every bit
 * count from 1 to 32 must keep each pixel's colour, while headers that are impossible or overrun
 * their bytes must give a null image.
 */
#include "drawing/dib_decoder.h"

#include <gtest/gtest.h>

#include "dwg_fixture.h"

namespace {

using dvtest::dib;

// Each int keeps only its low byte, so values from 0 to 255 give exactly one byte each.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Little-endian: u32(0xF800) gives the bytes 00 F8 00 00, the order a bitmap header stores them
// in.
std::string u32(std::uint32_t v) { return bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }

// Colour table entries are blue, green, red, reserved.
const std::string kRedBlue = bytes({0, 0, 255, 0, 255, 0, 0, 0});

struct DibCase {
  const char* name;
  std::string bitmap;
  QSize size;
  std::vector<std::tuple<int, int, QRgb>> pixels;  // x, y, colour
};

// Traces: kRedBlue makes index 0 red and index 1 blue, so bits 1 0 1 give blue, red, blue; in 0x10
// the high nibble is the first pixel (blue); 5-5-5 and 5-6-5 channels are shifted up, so 31
// becomes 248 and a 6-bit 63 becomes 252; 24 and 32 bits store blue first, so 1,2,3 gives
// qRgb(3,2,1).
TEST(DibImage, EveryBitCountKeepsThePixels) {
  const DibCase cases[] = {
      // 1 bit, 3 wide: bits 1 0 1 in the first byte, rows padded to 4 bytes.
      {"1 bit", dib(3, 1, 1, 0, 0, kRedBlue, bytes({0xA0, 0, 0, 0})), {3, 1},
       {{0, 0, qRgb(0, 0, 255)}, {1, 0, qRgb(255, 0, 0)}, {2, 0, qRgb(0, 0, 255)}}},
      {"4 bits, 2 colours used", dib(2, 1, 4, 0, 2, kRedBlue, bytes({0x10, 0, 0, 0})), {2, 1},
       {{0, 0, qRgb(0, 0, 255)}, {1, 0, qRgb(255, 0, 0)}}},
      // Index 5 has no table entry: black.
      {"8 bits, index past the table", dib(2, 1, 8, 0, 2, kRedBlue, bytes({1, 5, 0, 0})), {2, 1},
       {{0, 0, qRgb(0, 0, 255)}, {1, 0, qRgb(0, 0, 0)}}},
      // Bottom-up: the first row in the file is the bottom row.
      {"8 bits, two rows bottom-up", dib(1, 2, 8, 0, 2, kRedBlue, bytes({0, 0, 0, 0, 1, 0, 0, 0})), {1, 2},
       {{0, 0, qRgb(0, 0, 255)}, {0, 1, qRgb(255, 0, 0)}}},
      {"8 bits, top-down", dib(1, -2, 8, 0, 2, kRedBlue, bytes({0, 0, 0, 0, 1, 0, 0, 0})), {1, 2},
       {{0, 0, qRgb(255, 0, 0)}, {0, 1, qRgb(0, 0, 255)}}},
      // 5-5-5: 0x7FFF is white with the low bits left empty; 0x7C00 red.
      {"16 bits 5-5-5", dib(2, 1, 16, 0, 0, "", bytes({0xFF, 0x7F, 0x00, 0x7C})), {2, 1},
       {{0, 0, qRgb(248, 248, 248)}, {1, 0, qRgb(248, 0, 0)}}},
      {"16 bits 5-6-5 masks", dib(2, 1, 16, 3, 0, u32(0xF800) + u32(0x07E0) + u32(0x001F), bytes({0xE0, 0x07, 0x1F, 0x00})),
       {2, 1}, {{0, 0, qRgb(0, 252, 0)}, {1, 0, qRgb(0, 0, 248)}}},
      {"24 bits", dib(2, 1, 24, 0, 0, "", bytes({1, 2, 3, 4, 5, 6, 0, 0})), {2, 1},
       {{0, 0, qRgb(3, 2, 1)}, {1, 0, qRgb(6, 5, 4)}}},
      {"32 bits", dib(1, 1, 32, 0, 0, "", bytes({10, 20, 30, 99})), {1, 1}, {{0, 0, qRgb(30, 20, 10)}}},
      // Masks swapped to red-green-blue order in the low bytes.
      {"32 bits with masks", dib(1, 1, 32, 3, 0, u32(0xFF) + u32(0xFF00) + u32(0xFF0000), bytes({10, 20, 30, 0})),
       {1, 1}, {{0, 0, qRgb(10, 20, 30)}}},
      // Colours used above 8 bits come before the rows and are skipped.
      {"24 bits with a colour table", dib(1, 1, 24, 0, 1, u32(0x123456), bytes({1, 2, 3, 0})), {1, 1},
       {{0, 0, qRgb(3, 2, 1)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = dwg::decodeDib(c.bitmap);
    ASSERT_EQ(image.size(), c.size);
    // qRgb sets full alpha and pixel() returns alpha as well, so the 99 in the fourth byte of the
    // 32-bit case must be ignored for the colours to compare equal.
    for (const auto& [x, y, colour] : c.pixels) EXPECT_EQ(image.pixel(x, y), colour) << x << "," << y;
  }
}

// Each bitmap breaks one rule: a header under 40 bytes, a width at or below zero, a zero height, a
// size too big to allocate, a height whose magnitude has no int32, too few row bytes (64 rows of
// 192 bytes against 4), a colour count past the data, an 8-bit table of zero colours with less
// than 256 entries, bit count 7, run-length compression, or masks with 24 bits.
TEST(DibImage, AbsurdHeadersGiveNoImage) {
  const std::string row = bytes({0, 0, 0, 0});
  const std::pair<const char*, std::string> cases[] = {
      {"short header", dib(1, 1, 8, 0, 2, kRedBlue, row).substr(0, 39)},
      {"zero width", dib(0, 1, 8, 0, 2, kRedBlue, row)},
      {"negative width", dib(-5, 1, 8, 0, 2, kRedBlue, row)},
      {"zero height", dib(1, 0, 8, 0, 2, kRedBlue, row)},
      {"huge width", dib(0x7FFFFFFF, 1, 1, 0, 2, kRedBlue, row)},
      {"huge height", dib(1, 0x7FFFFFFF, 1, 0, 2, kRedBlue, row)},
      {"most negative height", dib(1, INT32_MIN, 8, 0, 2, kRedBlue, row)},
      {"rows past the end", dib(64, 64, 24, 0, 0, "", row)},
      {"colour count past the end", dib(1, 1, 8, 0, 0xFFFFFFFF, kRedBlue, row)},
      {"full 8-bit table missing", dib(1, 1, 8, 0, 0, kRedBlue, row)},
      {"bit count 7", dib(1, 1, 7, 0, 2, kRedBlue, row)},
      {"run-length compression", dib(1, 1, 8, 1, 2, kRedBlue, row)},
      {"masks with 24 bits", dib(1, 1, 24, 3, 0, u32(1) + u32(2) + u32(4), row)},
  };
  for (const auto& [name, bitmap] : cases) EXPECT_TRUE(dwg::decodeDib(bitmap).isNull()) << name;
}

// The offset is 40 plus 4 bytes per table entry: 8 bits with no colours used means 256 entries
// (1064); 3 colours give 52; 16 bits with masks add three mask entries to the three colours (64);
// with neither it is just 40.
TEST(DibImage, PixelOffsetFollowsColourCountAndMasks) {
  dwg::DibHeader h;
  h.bitCount = 8;
  EXPECT_EQ(dibPixelOffset(h), 40u + 256 * 4);
  h.colorsUsed = 3;
  EXPECT_EQ(dibPixelOffset(h), 40u + 3 * 4);
  h.bitCount = 16;
  h.compression = 3;
  EXPECT_EQ(dibPixelOffset(h), 40u + 6 * 4);
  h.compression = 0;
  h.colorsUsed = 0;
  EXPECT_EQ(dibPixelOffset(h), 40u);
}

}  // namespace
