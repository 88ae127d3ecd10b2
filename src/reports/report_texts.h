#pragma once
// The texts of the attribute reports in the two interface languages: column captions,
// the failure message, the dialog's captions and the save dialog's filters.
// Pure; thread-safe. `langId` is the language id of the table in use (primary language 9
// gives English, any other Simplified Chinese).

#include <cstdint>
#include <string>

namespace reports {

enum class Text {
  ReportFailed,        // "创建报告失败。"
  BasePathQuestion,    // the report's folder differs from the links' base folder
  DialogTitle,         // "报告"
  Location, SelectedOnly, SubFolders, Files, Items, Up, Down, All, None, Reset, SortBy,
  DateFormat, Options, ReferenceLinks, ByRows, ByColumns, Create, Close, Help,
  FilterHtml, FilterCsv, FilterText, FilterAll,
  CopyTableTitle,      // "将属性列表复制到剪切板"
  CopyTableOk,         // the copy dialog's OK button
  Cancel,
  Working,             // progress: "%1" is the file being worked on
  CopyBitmapOk,        // "复制位图(&C)"
};

std::string reportText(Text which, std::uint16_t langId);

}  // namespace reports
