#pragma once
// The table of an attribute report: one record per drawing, the chosen columns, sorted.
//
// buildTable reads each drawing's file stamps and summary, writes its thumbnail as a BMP
// file below the output folder (asking through the given Prompter under the "ask" rule)
// and, with reference links, copies the drawing there. It runs on the thread that owns the
// Prompter; the table it returns is a plain value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os/prompter.h"
#include "preview/image_export.h"
#include "reports/file_stamps.h"

namespace reports {

struct ReportRecord {
  std::string name;          // the file name without its folder
  std::string drawingPath;   // relative to the report's folder, "/" separators
  std::string imagePath;     // the thumbnail relative to the report's folder (may not exist)
  FileStamps stamps;
  std::array<std::string, 9> summary;  // columns 10 to 18; 16 holds one "name=value" per line
};

struct ReportTable {
  std::vector<int> columns;
  std::vector<std::string> captions;  // empty, or one per column
  std::vector<ReportRecord> records;
  std::string dateFormat;             // empty: kDefaultDateFormat
  std::uint16_t langId = 0x0804;      // the language of the size texts
  bool referenceLinks = false;

  // The text of one cell: the formatted time or size, the summary text, the name; for the
  // thumbnail column the image path.
  std::string cell(const ReportRecord& record, int column) const;
};

struct TableRequest {
  std::string baseFolder;             // may be empty: the files are then full paths
  std::vector<std::string> files;     // relative to baseFolder ("/" or "\" separators)
  std::vector<int> columns;
  std::vector<std::string> captions;
  int sortColumn = 0;                 // 0: the first chosen column
  std::string dateFormat;
  preview::BitmapParameters thumbnail;
  bool referenceLinks = false;
  std::string outputFolder;           // where thumbnails and linked copies go
  std::uint16_t langId = 0x0804;
};

enum class TableStatus { Ok, Cancelled };

struct TableResult {
  TableStatus status = TableStatus::Ok;
  ReportTable table;
};

// Called before each file with its index, the number of files and its path; false stops
// the table (Cancelled).
using TableProgress = std::function<bool(std::size_t index, std::size_t total, const std::string& file)>;

// `loadString` gives the overwrite question's text (61405) and the product name; the
// built-in table serves when it is empty.
TableResult buildTable(const TableRequest& request, os::Prompter& prompter,
                       const std::function<std::string(int id)>& loadString = {},
                       const TableProgress& progress = {});

// A path below a folder that stays below it: the relative path with "\" turned into "/",
// or only its file name when it is absolute or climbs out with "..".
std::string containedPath(const std::string& relative);

}  // namespace reports
