/*
 * Splits INI bytes into lines and recognises headers, key lines and names under the grammar of
 * ini_lines.h. findSection and findKey build on splitIniLines, sectionName, keyValue and sameName
 * to find the first matching section body and the first matching key in it. Every result is a view
 * into the caller's bytes.
 */
#include "os/ini_lines.h"

#include "os/ascii_text.h"
#include "os/cp936_codec.h"

namespace os::detail {

namespace {

}  // namespace

// An empty input gives no lines, and a final line end adds no empty line: "a\r\nb\n" gives {"a",
// "\r\n"} and {"b", "\n"}.
std::vector<IniLine> splitIniLines(std::string_view bytes) {
  std::vector<IniLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t newline = bytes.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back({bytes.substr(start), {}});
      break;
    }
    std::size_t textEnd = newline;
    // Only a CR right before the LF joins the line end; a lone CR elsewhere stays in the text.
    if (textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
    lines.push_back({bytes.substr(start, textEnd - start), bytes.substr(textEnd, newline + 1 - textEnd)});
    start = newline + 1;
  }
  return lines;
}

std::string_view detectEol(std::string_view bytes) {
  const std::size_t newline = bytes.find('\n');
  // Only the first line end decides, so "a\nb\r\n" gives "\n".
  if (newline != std::string_view::npos && (newline == 0 || bytes[newline - 1] != '\r')) return "\n";
  return "\r\n";
}

std::optional<std::string_view> sectionName(std::string_view line) {
  line = trimSpace(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimSpace(line.substr(1, close - 1));
}

std::optional<KeyValue> keyValue(std::string_view line) {
  line = trimSpace(line);
  // A header is never a key line, so "[a=b]" yields no key.
  if (line.empty() || line.front() == ';' || sectionName(line)) return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyValue{trimSpace(line.substr(0, equals)), trimSpace(line.substr(equals + 1))};
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    // Both bytes of a double-byte character must match exactly, so a second byte in the letter
    // range is not folded; ASCII bytes compare folded, so "Key" equals "kEY".
    if (i + 1 < a.size() && isCp936Pair(a[i], a[i + 1])) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
    } else {
      if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
      ++i;
    }
  }
  return true;
}

std::optional<SectionSpan> findSection(const std::vector<IniLine>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto found = sectionName(lines[i].text);
    if (!found || !sameName(*found, name)) continue;
    SectionSpan span{i, i + 1};
    while (span.end < lines.size() && !sectionName(lines[span.end].text)) ++span.end;
    return span;
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<IniLine>& lines, SectionSpan section,
                                   std::string_view key) {
  for (std::size_t i = section.header + 1; i < section.end; ++i) {
    const auto entry = keyValue(lines[i].text);
    if (entry && sameName(entry->key, key)) return i;
  }
  return std::nullopt;
}

}  // namespace os::detail
