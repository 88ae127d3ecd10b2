/*
 * Builds slide files in memory for the drawing tests. The constructor writes a fixed 31-byte
 * header. Each record method appends one record and returns the builder, so calls chain, and
 * bytes() returns what has been written so far. Values are cast or masked into their fields
 * without checks. raw(), or leaving out end(), gives damaged slides on purpose.
 */
#pragma once
// Slide files built byte by byte.

#include <cstdint>
#include <string>
#include <vector>

#include "os/le_bytes.h"

namespace dvtest {

class SlideBuilder {
 public:
  SlideBuilder() {
    // The length 17 is needed because the literal holds a NUL; without it the string would stop at
    // that byte.
    w_.writeBytes(std::string("AutoCAD Slide\r\n\x1a\0", 17));
    w_.writeBytes(std::string(1, '\x56'));  // type
    w_.writeBytes(std::string(1, '\x02'));  // level
    w_.writeU16(1000);                      // high X dot
    w_.writeU16(700);                       // high Y dot
    w_.writeU32(14285714);                  // aspect ratio
    w_.writeU16(2);                         // hardware fill
    w_.writeU16(0x1234);                    // test number
  }
  SlideBuilder& vector(int fx, int fy, int tx, int ty) {
    for (int v : {fx, fy, tx, ty}) w_.writeI16(static_cast<std::int16_t>(v));
    return *this;
  }
  SlideBuilder& offsetVector(int fx, int fy, int tx, int ty) {
    // The high byte 0xFB marks the record and fx rides in the low byte; fy, tx and ty follow as
    // single bytes, so each keeps only its low 8 bits.
    w_.writeU16(static_cast<std::uint16_t>(0xFB00 | (fx & 0xFF)));
    for (int v : {fy, tx, ty}) w_.writeBytes(std::string(1, static_cast<char>(v)));
    return *this;
  }
  SlideBuilder& commonEndpoint(int tx, int ty) {
    w_.writeU16(static_cast<std::uint16_t>(0xFE00 | (tx & 0xFF)));
    w_.writeBytes(std::string(1, static_cast<char>(ty)));
    return *this;
  }
  SlideBuilder& color(int index) {
    // The index is OR-ed into the low byte, so it must stay within 0 to 255 or it spills into the
    // marker.
    w_.writeU16(static_cast<std::uint16_t>(0xFF00 | index));
    return *this;
  }
  SlideBuilder& solid(int x, int y) {
    w_.writeU16(0xFD00);
    w_.writeI16(static_cast<std::int16_t>(x));
    w_.writeI16(static_cast<std::int16_t>(y));
    return *this;
  }
  // A filled polygon as the host writes it: start, vertices, closing record.
  SlideBuilder& polygon(const std::vector<std::pair<int, int>>& vertices) {
    solid(static_cast<int>(vertices.size()), -1);
    for (const auto& [x, y] : vertices) solid(x, y);
    return solid(0, -1);
  }
  SlideBuilder& raw(const std::string& bytes) {
    w_.writeBytes(bytes);
    return *this;
  }
  SlideBuilder& end() {
    w_.writeU16(0xFC00);
    return *this;
  }
  std::string bytes() const { return w_.bytes(); }

 private:
  os::LeWriter w_;
};

}  // namespace dvtest
