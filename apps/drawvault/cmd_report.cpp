// drawvault report FOLDER -o FILE [--format tsv|csv|html] [--columns LIST] [--sort COLUMN]
// [--date FORMAT] [--links] [--recursive] [--ask overwrite|skip] [--size WxH]: the attribute
// report of the drawings under a folder, as the report dialog writes it.
#include <charconv>
#include <cstdio>
#include <iostream>

#include "os/prompter.h"
#include "preview/image_export.h"
#include "preview/thumbnail.h"
#include "reports/report_columns.h"
#include "reports/report_file.h"
#include "reports/report_texts.h"
#include "resources/language.h"
#include "subcommand.h"

namespace {

// The subcommand name, shared by the usage errors and the registration below.
constexpr const char* kName = "report";

// A column named by its id or by a default caption; 0 when it names none.
int columnNamed(const std::string& text) {
  // A text counts as an id only when from_chars consumes all of it: "12" is read as 12, while
  // "12a" or "Size" go to the caption lookup.
  int id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // A whole number that is not a known column id gives 0 at once, without trying it as a caption.
  if (ec == std::errc() && end == text.data() + text.size()) return reports::isColumnId(id) ? id : 0;
  return reports::columnIdForCaption(text);
}

// Splits on commas and drops empty pieces: "a,,b," gives {"a", "b"}, and "" gives an empty list.
// The loop ends through the break after the last piece.
std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::size_t end = comma == std::string::npos ? list.size() : comma;
    if (end > start) out.push_back(list.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

int run(const std::vector<std::string>& args) {
  // The language of the current string table decides the default columns, the default captions and
  // the text of the failure message.
  const std::uint16_t langId = res::currentLanguage().table().langId();
  std::string folder, output, format, columns, sort;
  reports::ReportRequest request;
  request.langId = langId;
  bool recursive = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if ((a == "-o" || a == "--output") && hasValue) output = args[++i];
    else if (a == "--format" && hasValue) format = args[++i];
    else if (a == "--columns" && hasValue) columns = args[++i];
    else if (a == "--sort" && hasValue) sort = args[++i];
    else if (a == "--date" && hasValue) request.dateFormat = args[++i];
    else if (a == "--links") request.referenceLinks = true;
    else if (a == "--recursive") recursive = true;
    else if (a == "--ask" && hasValue) {
      const std::string rule = args[++i];
      // The image export codes are 0 to overwrite existing thumbnails and 1 to skip them.
      if (rule == "overwrite") request.thumbnail.ask = 0;
      else if (rule == "skip") request.thumbnail.ask = 1;
      else return dvtool::usageError(kName, "--ask takes overwrite or skip");
    } else if (a == "--size" && hasValue) {
      char x = 0;
      auto& p = request.thumbnail;
      // The text must yield three conversions with 'x' in the middle and both sides from 1 to
      // kMaxThumbnailSide: "64x48" passes, while "64*48", "64x" and "0x48" fail.
      if (std::sscanf(args[++i].c_str(), "%d%c%d", &p.width, &x, &p.height) != 3 || x != 'x' || p.width <= 0 ||
          p.height <= 0 || p.width > preview::kMaxThumbnailSide || p.height > preview::kMaxThumbnailSide)
        return dvtool::usageError(kName, "--size takes WxH, each side 1 to " +
                                             std::to_string(preview::kMaxThumbnailSide));
      // An explicit size turns autoSizeColor off for the thumbnails.
      p.autoSizeColor = false;
    } else if (folder.empty() && !a.starts_with("-")) folder = a;
    else return dvtool::usageError(kName, "unexpected argument '" + a + "'");
  }
  if (folder.empty()) return dvtool::usageError(kName, "a folder is needed");
  if (output.empty()) return dvtool::usageError(kName, "-o FILE names the report");

  request.reportFile = output;
  // Without --format the format comes from the output path; an explicit name must be tsv, csv or
  // html.
  if (format.empty()) request.format = reports::formatForPath(output);
  else if (format == "tsv") request.format = reports::ReportFormat::TabSeparated;
  else if (format == "csv") request.format = reports::ReportFormat::CommaSeparated;
  else if (format == "html") request.format = reports::ReportFormat::Html;
  else return dvtool::usageError(kName, "--format takes tsv, csv or html");

  if (columns.empty()) {
    // With no --columns the default set for the language is used; otherwise each listed name must
    // resolve to a column, or the command stops.
    request.columns = reports::defaultColumns(langId);
  } else {
    for (const std::string& name : splitList(columns)) {
      const int id = columnNamed(name);
      if (id == 0) return dvtool::usageError(kName, "no column '" + name + "'");
      // Columns keep the order of the list, and a name given twice adds the column twice. Each
      // takes its default caption in the current language and the flag true.
      request.columns.push_back({id, reports::defaultCaption(id, langId), true});
    }
  }
  // sortColumn is assigned inside the test; it keeps its default when --sort is absent, and a name
  // that resolves to no column is a usage error.
  if (!sort.empty() && (request.sortColumn = columnNamed(sort)) == 0)
    return dvtool::usageError(kName, "no column '" + sort + "'");

  request.baseFolder = folder;
  // Only --recursive decides whether subfolders are searched; the other image options do not
  // change which drawings are found.
  request.files = preview::findDrawings(folder, recursive);
  // A folder without drawings is not an error: a note goes to stderr, no report is written and the
  // exit status is 0.
  if (request.files.empty()) {
    std::cerr << "drawvault report: no drawings in " << folder << "\n";
    return 0;
  }
  // The console prompter cancels every question, so existing images are never asked about.
  const reports::ReportStatus status = reports::createReport(request, os::prompter());
  // Any status other than Ok prints the failure text in the current language and exits with 1.
  if (status != reports::ReportStatus::Ok) {
    std::cerr << reports::reportText(reports::Text::ReportFailed, langId) << "\n";
    return 1;
  }
  std::cout << request.files.size() << " drawings reported to " << output << "\n";
  return 0;
}

const dvtool::Registration reg(
    {kName,
     "report FOLDER -o FILE [--format tsv|csv|html] [--columns ID,...] [--sort COLUMN] [--date FORMAT] [--links] "
     "[--recursive] [--ask overwrite|skip] [--size WxH]",
     "write the attribute report of the drawings in a folder (file times, size, summary, thumbnails)", run});

}  // namespace
