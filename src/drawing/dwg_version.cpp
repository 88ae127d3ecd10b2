#include "drawing/dwg_version.h"

#include <cstdint>
#include <limits>

namespace dwg {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The stamp's number in hundredths (with a ".") or as an integer, read like the C library
// reads a leading number, but in exact decimal: reading "1.40" as a binary fraction and
// truncating could give 139 for stamps whose hundredths are not exact in binary.
std::int64_t stampNumber(std::string_view text, bool hundredths) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  while (i < text.size() && isDigit(text[i])) value = value * 10 + (text[i++] - '0');
  if (hundredths) {
    int fraction = 0;
    if (i < text.size() && text[i] == '.') {
      ++i;
      for (int digit = 0; digit < 2; ++digit) {
        fraction *= 10;
        if (i < text.size() && isDigit(text[i])) fraction += text[i++] - '0';
      }
    }
    value = value * 100 + fraction;
  }
  return negative ? -value : value;
}

}  // namespace

std::int16_t versionFromStamp(std::string_view stamp) {
  stamp = stamp.substr(0, 6);
  // The stamp was a C string: a zero byte ends it.
  stamp = stamp.substr(0, stamp.find('\0'));
  if (stamp.size() < 2 || stamp[0] != 'A' || stamp[1] != 'C') return 0;
  const bool hundredths = stamp.find('.') != std::string_view::npos;
  const std::int64_t number = stampNumber(stamp.substr(2), hundredths);
  if (number < std::numeric_limits<std::int16_t>::min() ||
      number > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(number);
}

std::string_view releaseName(std::int16_t version) {
  switch (version) {
    case 120: return "R1.2";
    case 140: return "R1.4";
    case 150: return "R1.5";
    case 210: return "R2.1";
    case 220: return "R2.2";
    case 221: return "R2.21";
    case 222: return "R2.x";
    case 1001: return "R2.x";
    case 1002: return "R2.5";
    case 1003: return "R2.6";
    case 1004: return "R9";
    case 1005: return "R9.x";
    case 1006: return "R10";
    case 1007:
    case 1008: return "R11";
    case 1009: return "R12";
    case 1010:
    case 1011:
    case 1012: return "R13";
    case 1013:
    case 1014: return "R14";
    case 1015: return "R2000";
    case 1018: return "R2004";
    case 1021: return "R2007";
    case 1024: return "R2010";
    case 1027: return "R2013";
    case 1032: return "R2018";
    default: return "Unknown";
  }
}

bool hasPictureDirectory(std::int16_t version) {
  if (version >= kFirstDirectoryVersion && version <= kNewestPreviewVersion) return true;
  return version == 1021 || version == 1024 || version == 1027 || version == 1032;
}

}  // namespace dwg
