/*
 * Converts between code page 936 and UTF-8, letting iconv's GBK converter do the bulk and stepping
 * in wherever it stops. In decodeCp936 and encodeCp936, iconv converts as far as it can. The unit
 * at the stop is then either mapped through the user-defined-area arithmetic, or, depending on the
 * lenient flag, reported as a failure or replaced, and iconv resumes after it. utf8SequenceLength
 * finds where one UTF-8 character ends, so the encoder and cp936FittingPrefix step over whole
 * characters. cp936FittingPrefix adds up each character's lenient encoded size until the byte
 * limit would be passed.
 */
#include "os/cp936_codec.h"

#include <optional>
#include <string>

#include "os/iconv_converter.h"

namespace os::detail {

namespace {

constexpr char kGbk[] = "CP936";
constexpr char kUtf8[] = "UTF-8";
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// The user-defined areas in the order the platform numbers them into the Private Use Area:
// AAA1-AFFE, F8A1-FEFE (94 trail bytes A1-FE each), then A140-A7A0 (96 trail bytes 40-A0
// without 7F each).
constexpr char32_t kEudcFirst = 0xE000;
// The first two areas have 6 and 7 lead bytes of 94 cells each: 0xE000 + 6 × 94 = 0xE234, and
// 0xE234 + 7 × 94 = 0xE4C6.
constexpr char32_t kEudcSecondBase = 0xE234;
constexpr char32_t kEudcThirdBase = 0xE4C6;
// The third area has 7 leads of 96 cells: 0xE4C6 + 7 × 96 − 1 = 0xE765.
constexpr char32_t kEudcLast = 0xE765;

std::optional<char32_t> eudcToUnicode(unsigned char lead, unsigned char trail) {
  if (trail >= 0xA1 && trail <= 0xFE) {
    // Example: lead 0xAB with trail 0xA1 gives 0xE000 + 94 = U+E05E.
    if (lead >= 0xAA && lead <= 0xAF) return kEudcFirst + (lead - 0xAA) * 94u + (trail - 0xA1);
    if (lead >= 0xF8 && lead <= 0xFE) return kEudcSecondBase + (lead - 0xF8) * 94u + (trail - 0xA1);
  }
  if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F) {
    // Skipping 0x7F packs 96 trail bytes into columns 0-95: 0x40-0x7E become 0-62 and 0x80-0xA0
    // become 63-95.
    const unsigned column = trail < 0x7F ? trail - 0x40u : trail - 0x41u;
    return kEudcThirdBase + (lead - 0xA1) * 96u + column;
  }
  return std::nullopt;
}

bool unicodeToEudc(char32_t c, std::string& out) {
  if (c < kEudcFirst || c > kEudcLast) return false;
  unsigned lead, trail;
  // Inverse of eudcToUnicode. Example: U+E234 is n = 0 in the second area and gives F8 A1.
  if (c < kEudcSecondBase) {
    const unsigned n = c - kEudcFirst;
    lead = 0xAA + n / 94;
    trail = 0xA1 + n % 94;
  } else if (c < kEudcThirdBase) {
    const unsigned n = c - kEudcSecondBase;
    lead = 0xF8 + n / 94;
    trail = 0xA1 + n % 94;
  } else {
    const unsigned n = c - kEudcThirdBase;
    lead = 0xA1 + n / 96;
    const unsigned column = n % 96;
    // Columns 63 and up skip 0x7F, so column 63 gives trail 0x80.
    trail = column < 0x3F ? 0x40 + column : 0x41 + column;
  }
  out.push_back(static_cast<char>(lead));
  out.push_back(static_cast<char>(trail));
  return true;
}

// Only code points from eudcToUnicode reach this here; U+E000 becomes EE 80 80.
void appendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Keeps the text converted before the fault together with the fault's input offset.
CodePageResult failure(std::string text, std::size_t offset) {
  return CodePageResult{std::move(text), CodePageStatus::Unconvertible, offset};
}

}  // namespace

bool isCp936Pair(char lead, char trail) {
  const auto l = static_cast<unsigned char>(lead);
  const auto t = static_cast<unsigned char>(trail);
  return l >= 0x81 && l <= 0xFE && t >= 0x40 && t <= 0xFE && t != 0x7F;
}

std::size_t utf8SequenceLength(std::string_view s, char32_t& codePoint) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length;
  char32_t c;
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    // Example: E2 82 AC builds 0x02, then 0x82, then 0x20AC, with length 3.
    c = (c << 6) | (b & 0x3F);
  }
  // Three- and four-byte overlong forms can only be detected after decoding.
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (overlong || surrogate || c > 0x10FFFF) return 0;
  codePoint = c;
  return length;
}

CodePageResult decodeCp936(std::string_view bytes, bool lenient) {
  auto converter = IconvConverter::open(kUtf8, kGbk);
  if (!converter) return CodePageResult{{}, CodePageStatus::UnknownCodePage, 0};
  CodePageResult result;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto step = converter->convert(bytes.substr(pos), result.text);
    pos += step.consumed;
    if (step.complete) break;
    // iconv stopped at a lead byte it could not pair, a byte outside the table, or an
    // unassigned pair; the user-defined areas come through here too.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    // A lead byte at the very end has no trail and is never paired, so it becomes one fault or one
    // U+FFFD.
    const bool paired = pos + 1 < bytes.size() && isCp936Pair(bytes[pos], bytes[pos + 1]);
    if (paired) {
      if (auto c = eudcToUnicode(lead, static_cast<unsigned char>(bytes[pos + 1]))) {
        appendUtf8(*c, result.text);
        pos += 2;
        continue;
      }
    }
    // Strict mode returns at the first unit that is neither converted by iconv nor user-defined,
    // giving its byte offset.
    if (!lenient) return failure(std::move(result.text), pos);
    result.text += kReplacementUtf8;
    // An unassigned pair is one character; a lead byte before a byte that cannot follow it
    // stands alone, so the next byte (often a line end or '=') keeps its meaning.
    pos += paired ? 2 : 1;
  }
  return result;
}

CodePageResult encodeCp936(std::string_view utf8, bool lenient) {
  auto converter = IconvConverter::open(kGbk, kUtf8);
  if (!converter) return CodePageResult{{}, CodePageStatus::UnknownCodePage, 0};
  CodePageResult result;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto step = converter->convert(utf8.substr(pos), result.text);
    pos += step.consumed;
    if (step.complete) break;
    char32_t c = 0;
    // iconv stopped at a character with no GBK form or at invalid UTF-8, which gives length 0.
    const std::size_t length = utf8SequenceLength(utf8.substr(pos), c);
    if (length != 0 && unicodeToEudc(c, result.text)) {
      pos += length;
      continue;
    }
    if (!lenient) return failure(std::move(result.text), pos);
    result.text.push_back('?');
    // Invalid UTF-8 advances one byte at a time, so each bad byte gets its own '?'.
    pos += length != 0 ? length : 1;
  }
  return result;
}

std::size_t cp936FittingPrefix(std::string_view utf8, std::size_t maxBytes) {
  auto converter = IconvConverter::open(kGbk, kUtf8);
  std::size_t pos = 0;
  std::size_t used = 0;
  std::string scratch;
  while (pos < utf8.size()) {
    char32_t c = 0;
    std::size_t length = utf8SequenceLength(utf8.substr(pos), c);
    std::size_t cost = 1;  // ASCII, and the '?' that stands for an invalid byte
    if (length == 0) {
      length = 1;
    } else if (c >= 0x80) {
      // A non-ASCII character costs its encoded size, which is 2 for a user-defined one; one that
      // neither path maps keeps cost 1, matching its lenient '?'. The same holds when the
      // converter failed to open.
      scratch.clear();
      if (unicodeToEudc(c, scratch) ||
          (converter && converter->convert(utf8.substr(pos, length), scratch).complete)) {
        cost = scratch.size();
      }
    }
    // Stops before the first character that would pass the limit. Example: 'a' and then a Chinese
    // character, with maxBytes 2: 'a' uses 1 byte and the next needs 2 more, so the prefix is 1
    // byte.
    if (used + cost > maxBytes) break;
    used += cost;
    pos += length;
  }
  return pos;
}

}  // namespace os::detail
