#pragma once
// Writing a report file, and the whole report from chosen columns to the file.
//
// Tab- and comma-separated reports are written in code page 936, as the files the system
// exchanges are, when every character has a place there; a report holding a character
// code page 936 lacks is written in UTF-8 with a byte-order mark instead, so nothing is
// lost. HTML reports are UTF-8. The file is replaced atomically: a failed or cancelled
// report leaves no partial file.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/prompter.h"
#include "reports/report_columns.h"
#include "reports/report_table.h"

namespace reports {

enum class ReportFormat { TabSeparated, CommaSeparated, Html };

// ".txt" tab-separated, ".csv" comma-separated, ".htm" and ".html" HTML (any case); any
// other extension tab-separated.
ReportFormat formatForPath(const std::filesystem::path& file);

// The bytes of the file as written (encoding included).
std::string reportBytes(const ReportTable& table, ReportFormat format, const std::string& reportName);
bool writeReportFile(const ReportTable& table, ReportFormat format, const std::filesystem::path& file);

struct ReportRequest {
  std::string baseFolder;
  std::vector<std::string> files;
  std::vector<Column> columns;        // the list; only checked rows are reported, in order
  int sortColumn = 0;
  std::string dateFormat;
  preview::BitmapParameters thumbnail;
  bool referenceLinks = false;
  std::filesystem::path reportFile;
  ReportFormat format = ReportFormat::TabSeparated;
  std::uint16_t langId = 0x0804;
};

enum class ReportStatus { Ok, Cancelled, WriteFailed };

// The checked columns (the thumbnail only in HTML), the table with the output folder the
// report's, then the file. Cancelled (at an overwrite question or through `progress`) and
// WriteFailed leave no report file.
ReportStatus createReport(const ReportRequest& request, os::Prompter& prompter,
                          const std::function<std::string(int id)>& loadString = {},
                          const TableProgress& progress = {});

}  // namespace reports
