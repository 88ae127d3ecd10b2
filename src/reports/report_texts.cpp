/*
 * Maps each report text to a fixed Simplified Chinese and English pair and returns one of them.
 * pairOf holds the pairs in a switch. reportText looks only at the primary language, which is the
 * low byte of the id, so 0x0409 and 0x0809 both give English, and 0x0804 or any other id gives
 * Chinese.
 */
#include "reports/report_texts.h"

namespace reports {

namespace {

// Both members point at string literals, so a Pair is only two pointers and its texts last for the
// whole program.
struct Pair {
  const char* chinese;
  const char* english;
};

Pair pairOf(Text which) {
  switch (which) {
    case Text::ReportFailed: return {"创建报告失败。", "Failed to create the report."};
    case Text::BasePathQuestion:
      return {"当前报告文件保存得基路径与相应链接文件的基准路径不同，这样将导致预览图象无法报告里正确显示。\n\n继续吗?",
              "The report is saved in another folder than the drawings it links to, so its preview "
              "pictures may not show.\n\nContinue?"};
    case Text::DialogTitle: return {"报告", "Report"};
    case Text::Location: return {"位置(&P):", "&Location:"};
    case Text::SelectedOnly: return {"限于主窗口中选定的文件(&O)", "&Only the files selected in the main window"};
    case Text::SubFolders: return {"包括子文件夹(&I)", "&Include sub-folders"};
    case Text::Files: return {"个文件", "files"};
    case Text::Items: return {"项目(&A)", "&Attributes"};
    case Text::Up: return {"向上(&U)", "&Up"};
    case Text::Down: return {"向下(&D)", "&Down"};
    case Text::All: return {"全部选定(&A)", "Select &all"};
    case Text::None: return {"全部不选定(&K)", "Select non&e"};
    case Text::Reset: return {"重设(&R)", "&Reset"};
    case Text::SortBy: return {"排序(&S):", "&Sort by:"};
    case Text::DateFormat: return {"时间(&M):", "Ti&me:"};
    case Text::Options: return {"选项(&T)", "Op&tions"};
    case Text::ReferenceLinks: return {"创建引用链接(&L)", "Create reference &links"};
    case Text::ByRows: return {"按行(&R)", "By &rows"};
    case Text::ByColumns: return {"按列(&C)", "By &columns"};
    case Text::Create: return {"生成报告", "Create report"};
    case Text::Close: return {"关闭", "Close"};
    case Text::Help: return {"帮助(&H)", "&Help"};
    case Text::FilterHtml: return {"网页 HTML (*.htm)", "HTML web page (*.htm)"};
    case Text::FilterCsv: return {"CSV(逗号分隔) (*.csv)", "CSV (comma separated) (*.csv)"};
    case Text::FilterText: return {"文本文件(以制表符分隔) (*.txt)", "Text file (tab separated) (*.txt)"};
    case Text::FilterAll: return {"所有文件 (*.*)", "All files (*.*)"};
    case Text::CopyTableTitle: return {"将属性列表复制到剪切板", "Copy the attribute table to the clipboard"};
    case Text::CopyTableOk: return {"确定", "OK"};
    case Text::Cancel: return {"取消", "Cancel"};
    case Text::Working: return {"正在处理 %1", "Working on %1"};
    case Text::CopyBitmapOk: return {"复制位图(&C)", "&Copy bitmap"};
  }
  // A Text value outside the enumerators, such as a cast integer, reaches here and gives an empty
  // text in both languages.
  return {"", ""};
}

}  // namespace

std::string reportText(Text which, std::uint16_t langId) {
  const Pair p = pairOf(which);
  // For example, 0x0409 & 0xFF is 9, which gives English, and 0x0804 & 0xFF is 4, which gives
  // Chinese.
  return (langId & 0xFF) == 9 ? p.english : p.chinese;
}

}  // namespace reports
