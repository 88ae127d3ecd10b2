#pragma once
// The settings of the report dialog (section "General" of "layout.ini") and of the
// clipboard table ("AttrTab.ini"), each with its column list in section "Attributes".
//
// SortBy holds the sort column's id ("0": the first chosen column) in both files, written
// and read as the same number. A value that is not a number is read as a caption (as older
// files hold it) and mapped to its column id; an unknown caption or id reads as 0.

#include <cstdint>
#include <string>
#include <vector>

#include "os/ini_file.h"
#include "reports/report_columns.h"

namespace reports {

inline constexpr const char* kLayoutFile = "layout.ini";
inline constexpr const char* kAttrTabFile = "AttrTab.ini";
inline constexpr const char* kGeneralSection = "General";

struct ReportSettings {
  std::string path;
  bool subFolder = true;
  int sortBy = 0;
  std::string dateType;  // empty: the combo's first format
  bool refLink = false;
  int layout = 0;        // stored only
  int fileFilter = 0;
  std::vector<Column> columns;
};

ReportSettings readReportSettings(const os::IniFile& ini, std::uint16_t langId);
// Writes every key of "General" and the column list. False on a file error.
bool writeReportSettings(os::IniFile& ini, const ReportSettings& settings);

// The SortBy rule above.
int readSortBy(const os::IniFile& ini);

// What the clipboard table uses: the checked columns other than the thumbnail, in order,
// the sort column and the date format.
struct ClipboardTableSettings {
  std::vector<Column> columns;
  int sortBy = 0;
  std::string dateFormat;
};
ClipboardTableSettings readClipboardTableSettings(const os::IniFile& ini, std::uint16_t langId);

}  // namespace reports
