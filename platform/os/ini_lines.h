#pragma once
// The line grammar of INI files, over raw code-page-936 bytes (internal to os/).
//
// A section header is a line that, trimmed, starts with "[" and contains "]"; its name is
// the text between them, trimmed. A key line is any other line with an "=", except comment
// lines starting with ";": key and value are the trimmed texts around the first "=".
// Blanks are space, tab, CR, LF, VT and FF; none of them occurs as the second byte of a
// double-byte character, so trimming raw bytes never cuts a character.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace os::detail {

struct IniLine {
  std::string_view text;  // without its line end
  std::string_view eol;   // "\n", "\r\n", or empty for a last line without one
};

// Views into `bytes`, which must outlive them.
std::vector<IniLine> splitIniLines(std::string_view bytes);

// The line end the file uses: that of its first line; "\r\n" for a file without line ends.
std::string_view detectEol(std::string_view bytes);

// The section name when `line` is a header.
std::optional<std::string_view> sectionName(std::string_view line);

struct KeyValue {
  std::string_view key;
  std::string_view value;
};
std::optional<KeyValue> keyValue(std::string_view line);

// Equality of two code-page-936 names, ignoring ASCII case; the second byte of a
// double-byte character is compared exactly (it may fall in the ASCII letter range).
bool sameName(std::string_view a, std::string_view b);

// Lines [header + 1, end) form the body of the section whose header is line `header`.
struct SectionSpan {
  std::size_t header = 0;
  std::size_t end = 0;
};

// The first section called `name`.
std::optional<SectionSpan> findSection(const std::vector<IniLine>& lines, std::string_view name);

// The first line of the section's body holding `key`.
std::optional<std::size_t> findKey(const std::vector<IniLine>& lines, SectionSpan section,
                                   std::string_view key);

}  // namespace os::detail
