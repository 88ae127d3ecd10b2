/*
 * Folds case one code point at a time: next decodes UTF-8, lower maps the code point through a
 * private locale and append re-encodes it. foldCase builds a folded copy, while compareIgnoreCase
 * folds as it goes and builds no strings. Stray bytes travel through as 0xDC80 to 0xDCFF and come
 * back out as the same byte.
 */
#include "library/text_compare.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace library {
namespace {

// The global locale belongs to the host; a private UTF-8 locale gives full case mapping
// whatever the host chose.
locale_t caseLocale() {
  // A function-local static is initialised once even when several threads call first; if newlocale
  // returns null, the plain C locale is used instead.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(nullptr));
  }();
  return loc;
}

// Decodes one character at `i`; an invalid byte decodes as itself (0xDC00 + byte, a lone
// surrogate that no letter maps to) so that nothing is lost.
char32_t next(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 110xxxxx gives two, 1110xxxx three, 11110xxx four; a
  // continuation byte or 0xF8 and above gives 0, and so does a sequence cut off by the end.
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xDC00u + b;
  }
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    // A bad continuation byte advances past the lead byte only, so the bytes after it are decoded
    // afresh.
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return 0xDC00u + b;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  i += len;
  return c;
}

void append(std::string& out, char32_t c) {
  if (c >= 0xDC80 && c <= 0xDCFF) {
    out += static_cast<char>(c - 0xDC00);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t lower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xDC00 && c <= 0xDFFF) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), caseLocale()));
}

}  // namespace

std::string foldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) append(out, lower(next(utf8, i)));
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

int compareIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = lower(next(a, i)), y = lower(next(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Both ended together with every folded code point equal, so the raw bytes decide: "Apple" sorts
  // before "apple" because 'A' is 0x41 and 'a' is 0x61.
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace library
