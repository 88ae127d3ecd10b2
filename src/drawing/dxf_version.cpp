#include "drawing/dxf_version.h"

#include <algorithm>
#include <string>

#include "drawing/byte_source.h"
#include "drawing/dwg_version.h"

namespace dwg {

namespace {

constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads text DXF one group at a time: a code line and a value line.
class TextGroups {
 public:
  explicit TextGroups(std::string_view text) : text_(text) {}
  bool next(std::string_view& code, std::string_view& value) {
    return line(code) && line(value);
  }

 private:
  bool line(std::string_view& out) {
    if (text_.empty()) return false;
    const auto end = text_.find('\n');
    if (end == std::string_view::npos) return false;  // a cut last line is not trusted
    out = trimmed(text_.substr(0, end));
    text_.remove_prefix(end + 1);
    return true;
  }
  std::string_view text_;
};

// The first group that is not a comment.
bool firstGroup(TextGroups& groups, std::string_view& code, std::string_view& value) {
  while (groups.next(code, value))
    if (code != "999") return true;
  return false;
}

}  // namespace

bool looksLikeDxf(std::string_view head) {
  if (head.starts_with(kBinarySentinel)) return true;
  TextGroups groups(head.substr(0, kMaxDxfHeadBytes));
  std::string_view code, value;
  return firstGroup(groups, code, value) && code == "0" && value == "SECTION";
}

std::int16_t dxfVersion(std::string_view head) {
  head = head.substr(0, kMaxDxfHeadBytes);
  if (head.starts_with(kBinarySentinel)) {
    // Binary: the variable's name as a NUL-ended string, then group code 1 (one byte before
    // R13, two after) and the stamp as a NUL-ended string.
    constexpr std::string_view kName("$ACADVER\0", 9);
    const auto at = head.find(kName);
    if (at == std::string_view::npos) return 0;
    std::string_view rest = head.substr(at + kName.size());
    if (rest.starts_with(std::string_view("\x01\x00", 2)) && rest.size() > 2 && rest[2] == 'A') rest.remove_prefix(2);
    else if (rest.starts_with("\x01")) rest.remove_prefix(1);
    else return 0;
    const auto end = rest.find('\0');
    return end == std::string_view::npos ? 0 : versionFromStamp(rest.substr(0, std::min<std::size_t>(end, 6)));
  }
  TextGroups groups(head);
  std::string_view code, value;
  if (!firstGroup(groups, code, value) || code != "0" || value != "SECTION") return 0;
  bool inHeader = false;
  while (groups.next(code, value)) {
    if (code == "2" && value == "HEADER") inHeader = true;
    else if (code == "0" && value == "ENDSEC") return 0;
    else if (inHeader && code == "9" && value == "$ACADVER") {
      if (!groups.next(code, value) || code != "1") return 0;
      return versionFromStamp(value.substr(0, 6));
    }
  }
  return 0;
}

std::int16_t dxfVersion(ByteSource& source) {
  const std::string head = source.readString(0, static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), kMaxDxfHeadBytes)));
  return dxfVersion(head);
}

}  // namespace dwg
