/*
 * Splits DXF text into group-code and value pairs, turns raw bytes into UTF-8, and reads typed
 * values from a record. tokenizeDxf takes two lines per pair and rejects the whole text on the
 * first malformed pair. DxfTextCodec::decode uses the declared encoding and falls back when it
 * fails. DxfRecord searches only its own slice of the pairs and parses strictly; a failed number
 * returns 0 and sets the mutable bad_ flag, so callers read every value and then check bad().
 */
#include "cad/files/dxf_groups.h"

#include <charconv>
#include <cmath>

#include "os/ascii_text.h"
#include "os/codepage.h"

namespace cadhost {
namespace {

bool validUtf8(std::string_view s) { return os::decode(s, 65001).ok(); }

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Standard UTF-8 encoding; for example U+00E9 becomes 0xC3 0xA9.
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Resolves "\U+XXXX" (four hex digits), the escape DXF uses for characters its code page lacks.
std::string resolveEscapes(std::string_view s) {
  // Text with no escape is returned as it is.
  if (s.find("\\U+") == std::string_view::npos) return std::string(s);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape needs seven characters: backslash, U, plus and four hex digits.
    if (i + 7 <= s.size() && s.substr(i, 3) == "\\U+") {
      unsigned cp = 0;
      auto r = std::from_chars(s.data() + i + 3, s.data() + i + 7, cp, 16);
      // All four digits must be hex; a zero code point or a surrogate (D800 to DFFF) is left as
      // literal text. i += 6 plus the loop's ++i steps past all seven characters.
      if (r.ec == std::errc() && r.ptr == s.data() + i + 7 && cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) {
        appendUtf8(out, cp);
        i += 6;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

DxfTokens tokenizeDxf(std::string_view text) {
  DxfTokens t;
  std::size_t pos = 0;
  std::uint32_t line = 0;
  // nextLine strips a trailing CR, so CRLF files read the same as LF, and it counts lines from 1
  // for error messages.
  auto nextLine = [&](std::string_view& out) {
    if (pos >= text.size()) return false;
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    out = text.substr(pos, nl - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = nl + 1;
    ++line;
    return true;
  };
  std::string_view codeLine, value;
  while (nextLine(codeLine)) {
    std::string_view c = os::trimSpace(codeLine);
    // An empty line at the very end of the text ends reading rather than being an error.
    if (c.empty() && pos >= text.size()) break;  // a final empty line
    int code = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    // A code must be a whole integer from -5 to 1071; anything else fails the entire text, with no
    // pairs returned.
    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size() || code < -5 || code > 1071) {
      t.error = "line " + std::to_string(line) + ": not a group code";
      t.pairs.clear();
      return t;
    }
    // The pair records the line of its code, not the line of its value.
    const std::uint32_t codeAt = line;
    if (!nextLine(value)) {
      t.error = "line " + std::to_string(line) + ": group " + std::to_string(code) + " has no value";
      t.pairs.clear();
      return t;
    }
    if (t.pairs.size() >= kMaxDxfPairs) {
      t.error = "too many groups";
      t.pairs.clear();
      return t;
    }
    // Values are views into `text`, so `text` must outlive the tokens.
    t.pairs.push_back({code, value, codeAt});
  }
  return t;
}

std::string DxfTextCodec::decode(std::string_view raw) const {
  // Text that is declared UTF-8 but does not validate is decoded as code page 936 instead.
  if (utf8) {
    if (validUtf8(raw)) return resolveEscapes(raw);
    // A file that says UTF-8 but is not: keep what is readable.
    return resolveEscapes(os::fromCp936(raw));
  }
  os::CodePageResult r = os::decode(raw, codePage);
  if (r.ok()) return resolveEscapes(r.text);
  std::string out;
  // When the code page fails, ASCII is kept and every other byte becomes '?'.
  for (unsigned char c : raw) out += c < 0x80 ? static_cast<char>(c) : '?';
  return resolveEscapes(out);
}

bool DxfRecord::has(int code) const { return find(code).has_value(); }

std::optional<std::size_t> DxfRecord::find(int code, std::size_t from) const {
  // The search never includes begin_, only the pairs after it up to end_.
  for (std::size_t i = std::max(from, begin_ + 1); i < end_; ++i)
    if ((*pairs_)[i].code == code) return i;
  return std::nullopt;
}

double DxfRecord::realAt(std::size_t i) const {
  std::string_view s = os::trimSpace(at(i).value);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text, trailing characters (for example "12abc") and infinite or NaN values all mark the
  // record bad and return 0.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
    bad_ = true;
    return 0;
  }
  return v;
}

int DxfRecord::integerAt(std::size_t i) const {
  std::string_view s = os::trimSpace(at(i).value);
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Parsing as long long catches values outside int; for example "3000000000" marks the record
  // bad.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < INT32_MIN || v > INT32_MAX) {
    bad_ = true;
    return 0;
  }
  return static_cast<int>(v);
}

std::string DxfRecord::text(int code, std::string_view fallback) const {
  auto i = find(code);
  return i ? textAt(*i) : std::string(fallback);
}

double DxfRecord::real(int code, double fallback) const {
  auto i = find(code);
  return i ? realAt(*i) : fallback;
}

int DxfRecord::integer(int code, int fallback) const {
  auto i = find(code);
  return i ? integerAt(*i) : fallback;
}

AcGePoint3d DxfRecord::point(int code, const AcGePoint3d& fallback) const {
  auto i = find(code);
  if (!i) return fallback;
  AcGePoint3d p;
  p.x = realAt(*i);
  // Y and Z follow X directly in every file seen; look for them right after it first.
  auto y = (*i + 1 < end_ && at(*i + 1).code == code + 10) ? std::optional<std::size_t>(*i + 1) : find(code + 10);
  if (y) p.y = realAt(*y);
  auto z = (y && *y + 1 < end_ && at(*y + 1).code == code + 20) ? std::optional<std::size_t>(*y + 1) : find(code + 20);
  if (z) p.z = realAt(*z);
  return p;
}

AcGeVector3d DxfRecord::normal() const {
  // Without group 210 the normal is the Z axis.
  if (!has(210)) return AcGeVector3d::kZAxis;
  AcGePoint3d n = point(210, AcGePoint3d(0, 0, 1));
  return AcGeVector3d(n.x, n.y, n.z);
}

}  // namespace cadhost
