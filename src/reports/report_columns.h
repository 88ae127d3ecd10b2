#pragma once
// The columns of an attribute report: their ids, default captions and order, and the
// column list kept in section "Attributes" of a report settings file, one key per list row
// ("0", "1", ...) holding "caption,id,checked".
// Pure functions except the two that read and write an IniFile.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/ini_file.h"

namespace reports {

enum ColumnId : int {
  kName = 1, kCreated = 2, kAccessed = 3, kModified = 4, kSize = 5, kThumbnail = 7,
  kTitle = 10, kSubject = 11, kAuthor = 12, kKeywords = 13, kComments = 14, kHyperlink = 15,
  kCustom = 16, kLastSavedBy = 17, kRevision = 18,
};

inline constexpr const char* kAttributesSection = "Attributes";
inline constexpr int kMaxColumnRows = 1000;

struct Column {
  int id = 0;
  std::string caption;
  bool checked = true;
  bool operator==(const Column&) const = default;
};

// True for the ids that name a value: 1 to 5, 7 and 10 to 18.
bool isColumnId(int id);
// The default caption of `id` in the language, empty for an id that names no column.
std::string defaultCaption(int id, std::uint16_t langId);
// The default list in its order, every row checked.
std::vector<Column> defaultColumns(std::uint16_t langId);
// The id whose default caption in either language equals `caption` (letter case aside),
// else 0.
int columnIdForCaption(std::string_view caption);

// The rows of the section: reading stops at the first missing or empty value, at a row
// whose id is 0 or after kMaxColumnRows rows; rows of ids that name no column, and second
// rows of one id, are left out. The default list when no row is usable.
std::vector<Column> readColumns(const os::IniFile& ini, std::uint16_t langId);
// Replaces the section's rows with `columns`. False on a file error or a caption the
// settings file cannot hold.
bool writeColumns(os::IniFile& ini, const std::vector<Column>& columns);

// Parses one row's value: the caption may hold commas, the last two fields are numbers.
bool parseColumnRow(std::string_view value, Column& out);

}  // namespace reports
