/*
 * Produces a report file. createReport turns a ReportRequest into a TableRequest, builds the table
 * through buildTable, then calls writeReportFile. writeReportFile encodes the table through
 * reportBytes and hands the bytes to os::replaceFileContent. The extension picks the format in
 * formatForPath.
 */
#include "reports/report_file.h"

#include "library/text_compare.h"
#include "os/atomic_file.h"
#include "os/codepage.h"
#include "reports/delimited_writer.h"
#include "reports/html_writer.h"

namespace reports {

ReportFormat formatForPath(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (library::equalsIgnoreCase(ext, ".csv")) return ReportFormat::CommaSeparated;
  if (library::equalsIgnoreCase(ext, ".htm") || library::equalsIgnoreCase(ext, ".html")) return ReportFormat::Html;
  return ReportFormat::TabSeparated;
}

std::string reportBytes(const ReportTable& table, ReportFormat format, const std::string& reportName) {
  if (format == ReportFormat::Html) return htmlText(table, reportName);
  // The separator is a comma only for the comma-separated format; the tab-separated form uses TAB.
  const std::string text = delimitedText(table, format == ReportFormat::CommaSeparated ? ',' : '\t');
  os::CodePageResult ansi = os::encode(text, 936);
  if (ansi.ok()) return std::move(ansi.text);
  // When code page 936 cannot hold the text, the UTF-8 text goes out behind the byte-order mark EF
  // BB BF.
  return "\xEF\xBB\xBF" + text;
}

bool writeReportFile(const ReportTable& table, ReportFormat format, const std::filesystem::path& file) {
  // The report's file name is passed on as the report name, which appears in the HTML title.
  return os::replaceFileContent(file, reportBytes(table, format, file.filename().string()), std::nullopt);
}

ReportStatus createReport(const ReportRequest& request, os::Prompter& prompter,
                          const std::function<std::string(int id)>& loadString, const TableProgress& progress) {
  TableRequest table;
  table.baseFolder = request.baseFolder;
  table.files = request.files;
  for (const Column& c : request.columns) {
    // Captions are pushed alongside ids, so captions[i] stays paired with columns[i] after rows
    // are skipped.
    if (!c.checked || (c.id == kThumbnail && request.format != ReportFormat::Html)) continue;
    table.columns.push_back(c.id);
    table.captions.push_back(c.caption);
  }
  table.sortColumn = request.sortColumn;
  table.dateFormat = request.dateFormat;
  table.thumbnail = request.thumbnail;
  table.referenceLinks = request.referenceLinks;
  std::filesystem::path folder = request.reportFile.parent_path();
  // A report file given without a folder puts its thumbnails in ".", the current folder.
  table.outputFolder = folder.empty() ? std::string(".") : folder.string();
  table.langId = request.langId;
  const TableResult result = buildTable(table, prompter, loadString, progress);
  // A cancelled table returns before anything is written.
  if (result.status == TableStatus::Cancelled) return ReportStatus::Cancelled;
  return writeReportFile(result.table, request.format, request.reportFile) ? ReportStatus::Ok
                                                                           : ReportStatus::WriteFailed;
}

}  // namespace reports
