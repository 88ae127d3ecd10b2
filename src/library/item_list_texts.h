#pragma once
// The texts the item list shows and reads back: the size and time columns, the status-bar
// line for a selection, the name list of the delete question, the LastItems form of the
// selected names and the checks on a typed block name.
//
// Pure functions on UTF-8 text except where a string id is named: those read the language
// table of settingsStore() and so belong to the main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// Column 2: bytes / 1024 truncated, at least 1, with a comma every three digits, then " KB".
// A whole number with "," between groups of three digits: 1048576 → "1,048,576".
std::string withSeparators(std::uint64_t value);
std::string sizeText(std::uint64_t bytes);
// Column 3 and the property sheet: the local time in the "%c" form of the interface
// language's locale: "Sun 13 Dec 2026 02:41:51 AM UTC" for English (primary language 9),
// "2026年12月13日 星期日 02时41分51秒" for any other; empty for a time the C library cannot
// break down. The one-argument form takes the language of the table in use.
std::string timeText(std::int64_t secondsSince1970, std::uint16_t langId);
std::string timeText(std::int64_t secondsSince1970);

// The status-bar text for a selection change: 61354 with the row count when nothing is
// selected, 61355 with release and block name for one row, 61356 with the count otherwise.
std::string selectionStatus(std::size_t rows, std::size_t selected, std::string_view release,
                            std::string_view blockName);

// The names of the delete question (61352): "[name]," for the first 11, trailing commas and
// blanks trimmed, then 61353 with the count when more were selected.
inline constexpr std::size_t kDeleteListedNames = 11;
std::string deleteNameList(const std::vector<std::string>& names);

// The status-bar line after a DXF part was renamed: a DXF file holds no block record, so the
// new name is its file's name and nothing inside it changed. In the interface language.
std::string dxfRenamedText(std::string_view fileName);

// "a|b|" -> {"a", "b"}; a last name without its "|" counts too; empty names are dropped.
std::vector<std::string> splitSelectedNames(std::string_view lastItems);
// {"a", "b"} -> "a|b|".
std::string joinSelectedNames(const std::vector<std::string>& names);

enum class BlockNameCheck {
  Ok,
  ForbiddenCharacter,  // one of \ / : * ? " < > |  (61214)
  Empty,               // nothing left after trimming blanks (61217)
};
BlockNameCheck checkBlockName(std::string_view utf8);
// How many code-page-936 bytes the name takes (a Chinese character counts 2).
std::size_t ansiLength(std::string_view utf8);

}  // namespace library
