#pragma once
// The HTML form of a report table: a page in UTF-8 that says so, one table row per record,
// every value escaped (&, <, >, quotes), line breaks as "<br>", blanks of times and sizes
// and of captions as "&nbsp;", an empty cell as "&nbsp;". The thumbnail cell shows the
// image beside the report (its path with "/" and percent-encoded), linked to the drawing
// when the table has reference links. Pure; thread-safe.

#include <string>
#include <string_view>

#include "reports/report_table.h"

namespace reports {

// `reportName` is the report's file name, shown in the page title.
std::string htmlText(const ReportTable& table, std::string_view reportName);

// &, <, >, " and ' as character references.
std::string escapeHtml(std::string_view text);
// A relative path as a URL path: bytes other than letters, digits, "-._~/" percent-encoded.
std::string encodeUrlPath(std::string_view path);

}  // namespace reports
