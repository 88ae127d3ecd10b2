/*
 * Decodes slide records from a byte view. readHeader checks the signature and skips the 31-byte
 * header. next reads a 2-byte header and then, chosen by its high byte, up to three more words or
 * bytes, calling readPolygon for a fill that opens a polygon. Once the end record comes or a
 * record is cut short, ended_ stays set and each later next gives End.
 */
#include "drawing/slide_records.h"

namespace dwg {

namespace {

constexpr std::uint8_t kOffsetVector = 0xFB;
constexpr std::uint8_t kSolidFill = 0xFD;
constexpr std::uint8_t kCommonEndpoint = 0xFE;
constexpr std::uint8_t kNewColor = 0xFF;

// Both reinterpret the raw bits as two's complement: 0xFF gives -1.0 and 0x8000 gives -32768.0.
double signedByte(std::uint8_t b) { return static_cast<signed char>(b); }
double signedWord(std::uint16_t w) { return static_cast<std::int16_t>(w); }

}  // namespace

bool SlideRecordReader::readHeader() {
  pos_ = 0;
  ended_ = false;
  if (bytes_.size() < kHeaderSize || bytes_.substr(0, kSignature.size()) != kSignature) {
    ended_ = true;
    return false;
  }
  pos_ = kHeaderSize;
  return true;
}

bool SlideRecordReader::readWord(std::uint16_t& word) {
  // pos_ never passes the size, so this subtraction cannot wrap.
  if (bytes_.size() - pos_ < 2) return false;
  // Low byte first: the bytes 0x34, 0x12 give 0x1234.
  word = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[pos_]) |
                                    static_cast<unsigned char>(bytes_[pos_ + 1]) << 8);
  pos_ += 2;
  return true;
}

bool SlideRecordReader::readByte(std::uint8_t& byte) {
  if (bytes_.size() - pos_ < 1) return false;
  byte = static_cast<std::uint8_t>(bytes_[pos_++]);
  return true;
}

bool SlideRecordReader::readPolygon(std::vector<SlidePoint>& polygon) {
  std::uint16_t x = 0, y = 0;
  if (!readWord(x) || !readWord(y)) return false;
  const auto count = static_cast<std::int16_t>(x);
  if (static_cast<std::int16_t>(y) >= 0 || count == 0) return true;  // a record on its own
  // A negative count skips the loop and leaves the polygon empty.
  for (int i = 0; i < count; ++i) {
    std::uint16_t header = 0;
    if (!readWord(header)) return false;
    // Each vertex follows a header of 0xFD00, a fill header whose low byte is 0.
    if (header != kSolidFill << 8) {
      // Not a vertex: the polygon is dropped, and reading goes on after this header.
      polygon.clear();
      return true;
    }
    std::uint16_t vx = 0, vy = 0;
    if (!readWord(vx) || !readWord(vy)) return false;
    // The value is taken as a double, so -32768 becomes 32768 without overflow.
    const double absY = signedWord(vy) < 0 ? -signedWord(vy) : signedWord(vy);
    polygon.push_back({signedWord(vx), absY});
  }
  return true;
}

SlideRecord SlideRecordReader::next() {
  SlideRecord r;
  std::uint16_t header = 0;
  if (ended_ || !readWord(header)) {
    ended_ = true;
    return r;
  }
  const std::uint8_t high = header >> 8;
  const std::uint8_t low = header & 0xFF;
  bool complete = true;
  // For high bytes up to 0x7F the whole header is the from x word, so 0x0123 gives x 291.
  if (high <= 0x7F) {
    std::uint16_t fy = 0, tx = 0, ty = 0;
    complete = readWord(fy) && readWord(tx) && readWord(ty);
    r.kind = SlideRecord::Kind::Vector;
    r.from = {signedWord(header), signedWord(fy)};
    r.to = {signedWord(tx), signedWord(ty)};
  } else if (high == kOffsetVector) {
    std::uint8_t fy = 0, tx = 0, ty = 0;
    complete = readByte(fy) && readByte(tx) && readByte(ty);
    r.kind = SlideRecord::Kind::OffsetVector;
    r.from = {signedByte(low), signedByte(fy)};
    r.to = {signedByte(tx), signedByte(ty)};
  } else if (high == kCommonEndpoint) {
    std::uint8_t ty = 0;
    complete = readByte(ty);
    r.kind = SlideRecord::Kind::CommonEndpoint;
    r.to = {signedByte(low), signedByte(ty)};
  } else if (high == kSolidFill) {
    r.kind = SlideRecord::Kind::SolidFill;
    // A fill header with a nonzero low byte yields an empty polygon and reads nothing more.
    if (low == 0) complete = readPolygon(r.polygon);
  } else if (high == kNewColor) {
    r.kind = SlideRecord::Kind::Color;
    r.color = low;
  } else {
    complete = false;  // the end record (0xFC) or a reserved record (0x80 to 0xFA)
  }
  // A record cut short is returned as a default End record, never partly filled.
  if (!complete) {
    ended_ = true;
    return SlideRecord{};
  }
  return r;
}

}  // namespace dwg
