#pragma once
// The records of a slide file, read one at a time from its bytes.
//
// A slide starts with a 31-byte header whose first 17 bytes are "AutoCAD Slide" CR LF 0x1A
// 0x00; then 2-byte record headers (low byte first) whose high byte selects the record.
// The reader never reads past the end: a record cut by the end of the data ends the slide.
// It does not own the bytes. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dwg {

struct SlidePoint {
  double x = 0.0;
  double y = 0.0;
};

struct SlideRecord {
  enum class Kind {
    Vector,          // from (x, y) to; absolute
    OffsetVector,    // from and to as offsets from the last point
    CommonEndpoint,  // to as an offset from the last point
    SolidFill,       // a polygon (maybe none) in `polygon`
    Color,           // colour number in `color`
    End,             // end record, reserved record or end of data
  };
  Kind kind = Kind::End;
  SlidePoint from;  // absolute (Vector) or offsets (OffsetVector)
  SlidePoint to;    // absolute (Vector) or offsets (OffsetVector, CommonEndpoint)
  std::uint8_t color = 0;
  std::vector<SlidePoint> polygon;
};

class SlideRecordReader {
 public:
  static constexpr std::size_t kHeaderSize = 31;
  static constexpr std::string_view kSignature{"AutoCAD Slide\r\n\x1a\0", 17};

  explicit SlideRecordReader(std::string_view bytes) : bytes_(bytes) {}
  // True when the header is complete and its signature matches; positions after it.
  bool readHeader();
  // The next record; Kind::End once the slide is over (and from then on).
  SlideRecord next();

 private:
  bool readWord(std::uint16_t& word);
  bool readByte(std::uint8_t& byte);
  bool readPolygon(std::vector<SlidePoint>& polygon);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace dwg
