/*
 * Exercises preview::DibImage in several ways: building a device-independent bitmap block from a
 * QImage, sizing its colour table from a bare header, wrapping the block in a 14-byte BMP file
 * header, writing files, and detaching or adopting raw blocks. The helpers u32At and header read
 * and forge little-endian bytes, so the tests can inspect written headers and feed hand-made ones
 * to colorTableSize and adopt.
 */
#include "preview/dib_image.h"

#include <gtest/gtest.h>

#include <QImage>

#include "os/le_bytes.h"
#include "support/temp_dir.h"

namespace {

// Assembles a little-endian 32-bit value from the four bytes at `at`. Each byte goes through
// unsigned char first, so bytes above 0x7F do not sign-extend into the higher bits. The caller
// must keep at + 3 inside the string.
std::uint32_t u32At(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// Builds a header of `size` bytes with no pixel data after it. Size 12 gives the core layout with
// 16-bit width, height, planes and bit count. Any other size gives the 40-byte layout: width and
// height 1, one plane, `bits`, four zeroed fields, then `used` as the colours-used count and a
// zero.
std::string header(std::uint32_t size, std::uint16_t bits, std::uint32_t used) {
  os::LeWriter w;
  w.writeU32(size);
  if (size == 12) {
    w.writeU16(1);
    w.writeU16(1);
    w.writeU16(1);
    w.writeU16(bits);
    return w.bytes();
  }
  w.writeU32(1);
  w.writeU32(1);
  w.writeU16(1);
  w.writeU16(bits);
  w.writeU32(0);
  w.writeU32(0);
  w.writeU32(0);
  w.writeU32(0);
  w.writeU32(used);
  w.writeU32(0);
  return w.bytes();
}

TEST(DibImage, TwentyFourBitTenByTenHasPaddedRowsAndOffset54) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  preview::DibImage dib;
  ASSERT_TRUE(dib.fromBitmap(image));
  // Each row of ten 3-byte pixels is 30 bytes, padded to 32, the next multiple of four, so ten
  // rows take 320 bytes.
  EXPECT_EQ(dib.imageSize(), 320u);
  // 14-byte file header plus 40-byte info header; 24-bit pixels have no colour table between them
  // and the bits.
  EXPECT_EQ(dib.bitsOffset(), 54u);
  const std::string file = dib.bmpFileBytes();
  ASSERT_EQ(file.size(), 14u + 40u + 320u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(u32At(file, 2), file.size());
  EXPECT_EQ(u32At(file, 6), 0u);  // reserved words
  EXPECT_EQ(u32At(file, 10), 54u);
  // Blue, green, red in the file; three padding bytes close each 30-byte row.
  EXPECT_EQ(file.substr(54, 3), std::string("\x03\x02\x01", 3));
  EXPECT_EQ(file.substr(54 + 30, 2), std::string(2, '\0'));
}

TEST(DibImage, ColourTableSizeFollowsHeaderKindBitsAndUsedColours) {
  // Expected sizes: core headers take 3-byte entries and the others take 4. With no used count,
  // depths up to 8 bits get 2^bits entries (8 bits gives 256 × 4 = 1024, or 768 for core) and
  // higher depths get none. A nonzero used count sets the entry count instead, so 40/24/3 gives
  // 12.
  struct Case {
    std::uint32_t headerSize;
    std::uint16_t bits;
    std::uint32_t used;
    std::uint64_t bytes;
  } cases[] = {
      {12, 1, 0, 6},    {12, 8, 0, 768},  {12, 24, 0, 0},   {40, 1, 0, 8},
      {40, 4, 0, 64},   {40, 8, 0, 1024}, {40, 8, 5, 20},   {40, 24, 0, 0},
      {40, 24, 3, 12},  {40, 16, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preview::DibImage::colorTableSize(header(c.headerSize, c.bits, c.used)), c.bytes)
        << c.headerSize << " " << c.bits << " " << c.used;
  }
}

TEST(DibImage, IndexedBitmapKeepsItsPaletteAndBitsOffset) {
  QImage image(3, 2, QImage::Format_Indexed8);
  image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  image.fill(1);
  preview::DibImage dib;
  ASSERT_TRUE(dib.fromBitmap(image));
  // The colour table always has 256 four-byte entries here, 1024 bytes, even though only two
  // colours are set.
  EXPECT_EQ(dib.bitsOffset(), 14u + 40u + 1024u);
  // Rows of three one-byte indices pad to four bytes; two rows give 8.
  EXPECT_EQ(dib.imageSize(), 8u);
  const QImage back = QImage::fromData(QByteArray::fromStdString(dib.bmpFileBytes()), "BMP");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.pixel(2, 1), qRgb(0, 0, 255));
}

TEST(DibImage, EmptyWritesNothingAndDetachEmpties) {
  dvtest::TempDir dir;
  preview::DibImage empty;
  EXPECT_FALSE(empty.writeBmpFile(dir / "none.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.bmp"));
  EXPECT_FALSE(empty.fromBitmap(QImage()));

  preview::DibImage dib;
  ASSERT_TRUE(dib.fromBitmap(QImage(4, 4, QImage::Format_RGB32)));
  const std::string block = dib.detach();
  EXPECT_EQ(block.size(), 40u + 16u * 3);  // 12-byte rows, no padding needed
  EXPECT_TRUE(dib.isEmpty());
  EXPECT_FALSE(dib.writeBmpFile(dir / "after.bmp"));
}

TEST(DibImage, WrittenFileReadsBackPixelForPixel) {
  dvtest::TempDir dir;
  QImage image(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) image.setPixel(x, y, qRgb(x * 30, y * 40, 200));
  preview::DibImage dib;
  ASSERT_TRUE(dib.fromBitmap(image));
  ASSERT_TRUE(dib.writeBmpFile(dir / "p.bmp"));
  // An existing file is replaced, not appended to.
  ASSERT_TRUE(dib.writeBmpFile(dir / "p.bmp"));
  // The file holds exactly the block plus the 14-byte file header, so the second write did not add
  // to the first.
  EXPECT_EQ(std::filesystem::file_size(dir / "p.bmp"), dib.block().size() + 14);
  QImage back(QString::fromStdString((dir / "p.bmp").string()), "BMP");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}

TEST(DibImage, AdoptRefusesBlockShorterThanItsColourTable) {
  preview::DibImage dib;
  // An 8-bit header with no used count needs a 1024-byte table, but only 100 bytes follow.
  EXPECT_FALSE(dib.adopt(header(40, 8, 0) + std::string(100, '\0')));
  // A used count of 0x40000000 asks for a table of that many four-byte entries, far beyond the
  // bare 40-byte block.
  EXPECT_FALSE(dib.adopt(header(40, 24, 0x40000000u)));
  // Four bytes cannot hold any header.
  EXPECT_FALSE(dib.adopt("tiny"));
  // Two used colours need an 8-byte table, which exactly fills what follows the header; the bits
  // offset then counts it.
  EXPECT_TRUE(dib.adopt(header(40, 8, 2) + std::string(8, '\0')));
  EXPECT_EQ(dib.bitsOffset(), 14u + 40u + 8u);
}

}  // namespace
