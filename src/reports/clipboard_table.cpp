/*
 * Builds the tab-separated text of a report table for the clipboard from the checked columns,
 * running buildTable with a prompter that declines every question.
 */
#include "reports/clipboard_table.h"

#include "reports/delimited_writer.h"
#include "reports/report_table.h"

namespace reports {

namespace {

// Thumbnails are never part of the clipboard table, so nothing is ever asked.
class NoQuestions : public os::Prompter {
 public:
  // Every message is answered Cancel, and every text, folder or file request gets nothing.
  os::Answer message(const os::Message&) override { return os::Answer::Cancel; }
  std::optional<std::string> askText(const os::TextRequest&) override { return std::nullopt; }
  std::optional<std::string> pickFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<std::string> pickFile(const os::FileRequest&) override { return std::nullopt; }
};

}  // namespace

std::optional<std::string> clipboardTableText(const std::vector<std::string>& files,
                                              const ClipboardTableSettings& settings, std::uint16_t langId) {
  TableRequest request;
  request.files = files;
  for (const Column& c : settings.columns) {
    // Captions are pushed alongside the ids, so both lists stay parallel; the thumbnail column is
    // always dropped.
    if (!c.checked || c.id == kThumbnail) continue;
    request.columns.push_back(c.id);
    request.captions.push_back(c.caption);
  }
  // No usable columns, or any table status other than Ok, gives nullopt.
  if (request.columns.empty()) return std::nullopt;
  request.sortColumn = settings.sortBy;
  request.dateFormat = settings.dateFormat;
  request.langId = langId;
  NoQuestions quiet;
  const TableResult result = buildTable(request, quiet);
  if (result.status != TableStatus::Ok) return std::nullopt;
  return delimitedText(result.table, '\t');
}

}  // namespace reports
