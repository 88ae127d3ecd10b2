#pragma once
// The tab-separated and comma-separated forms of a report table (UTF-8, lines ending in
// CR LF). Pure; thread-safe.
//
// A line holds the values each followed by the separator, less the trailing separators, so
// trailing empty values leave none. A value that holds the separator, a double quote or a
// line break is enclosed in double quotes, its quotes doubled, as RFC 4180 has it (with
// TAB in place of the comma for the tab-separated form): spreadsheets and CSV readers read
// every value back as it was.

#include <string>
#include <string_view>

#include "reports/report_table.h"

namespace reports {

std::string delimitedText(const ReportTable& table, char separator);

// One value in the quoting rule above.
std::string delimitedValue(std::string_view value, char separator);

}  // namespace reports
