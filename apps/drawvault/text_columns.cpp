/*
 * Measures and pads UTF-8 text by the columns a terminal gives it. decode relies on
 * utf8SequenceLength to check a sequence, then rebuilds its code point. columns maps a code point
 * to 0, 1 or 2. displayWidth sums these over a string. fitColumn either pads text to a width or
 * cuts it to one column less and adds an ellipsis. A byte that starts no well-formed sequence
 * counts as U+FFFD: one byte, one column.
 */
#include "text_columns.h"

#include <cstdint>

namespace dvtool {

namespace {

struct CodePoint {
  std::uint32_t value;
  std::size_t bytes;  // 1 for a byte that starts no well-formed sequence
};

// `s` must not be empty, because utf8SequenceLength reads s[0]. For example, "é" is C3 A9: n = 2,
// 0xC3 & 0x1F = 0x03, and (0x03 << 6) | (0xA9 & 0x3F) = 0xE9.
CodePoint decode(std::string_view s) {
  const std::size_t n = utf8SequenceLength(s);
  if (n == 0) return {0xFFFD, 1};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (n == 1) return {byte(0), 1};
  // 0x7F >> n keeps the payload bits of the lead byte: 5 bits for n = 2, 4 for n = 3, 3 for n = 4.
  std::uint32_t cp = byte(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (byte(i) & 0x3F);
  return {cp, n};
}

// East Asian wide and full-width ranges, and the marks that combine with the character before.
int columns(std::uint32_t cp) {
  // Combining diacritical marks, zero-width and direction marks, and variation selectors take no
  // column.
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0xFE00 && cp <= 0xFE0F)) return 0;
  const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
                    (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
                    (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
                    (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
                    (cp >= 0x20000 && cp <= 0x3FFFD);
  // Everything outside these ranges, control characters included, counts as one column.
  return wide ? 2 : 1;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(0);
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong two-byte forms. F4 is the
  // highest lead byte that can stay within 0x10FFFF.
  if (c >= 0xC2 && c <= 0xDF) n = 2, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  // A sequence cut off at the end of `s` is treated as malformed.
  if (s.size() < n) return 0;
  std::uint32_t cp = c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The minimum per length rejects overlong forms: E0 80 80 decodes to 0, below 0x800, and returns
  // 0. UTF-16 surrogates and values above 0x10FFFF are rejected too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Each step advances by at least one byte, so malformed input cannot stall the loop.
    const CodePoint cp = decode(text.substr(i));
    width += static_cast<std::size_t>(columns(cp.value));
    i += cp.bytes;
  }
  return width;
}

// For example, "abcdef" at width 4 keeps "abc" (3 + 1 must fit before each character), adds "…"
// and pads nothing. Three wide characters at width 4 keep one (2 columns), add "…" and pad one
// blank. Empty text becomes `width` blanks. At width 0, anything non-empty still becomes "…".
std::string fitColumn(std::string_view text, std::size_t width) {
  std::size_t used = displayWidth(text);
  std::string out;
  if (used <= width) {
    out.assign(text);
  } else {
    used = 0;
    for (std::size_t i = 0; i < text.size();) {
      const CodePoint cp = decode(text.substr(i));
      const auto w = static_cast<std::size_t>(columns(cp.value));
      // One column stays reserved for the ellipsis. A wide character that would need it is
      // dropped.
      if (used + w + 1 > width) break;
      out.append(text.substr(i, cp.bytes));
      used += w;
      i += cp.bytes;
    }
    out += "\xE2\x80\xA6";  // …
    ++used;
  }
  // Padding is clamped, because at width 0 the ellipsis alone already exceeds the width.
  out.append(width > used ? width - used : 0, ' ');
  return out;
}

}  // namespace dvtool
