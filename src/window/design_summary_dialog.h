#pragma once
// The property sheet "设计摘要" of one drawing: its summary properties, read only. The page
// "统计信息" shows the eight fields, the page "自定义" ten name/value rows of the custom
// entries. Nothing edited there is written back. Main thread only.

#include <QDialog>
#include <filesystem>
#include <string>

#include "drawing/drawing_summary.h"

class DesignSummaryDialog : public QDialog {
 public:
  static constexpr int kCustomRows = 10;

  DesignSummaryDialog(const dwg::DrawingSummary& summary, const QString& title, QWidget* parent = nullptr);

  // Loads the summary of `path`, a file or a package member path ("ARCHIVE>ENTRY|PASSWORD");
  // a member is extracted to a temporary file that is deleted afterwards. False when it is
  // no drawing.
  static bool loadSummary(const std::string& path, dwg::DrawingSummary& summary);

  // A custom entry "name=value" split at its first "=".
  static std::pair<std::string, std::string> splitCustomEntry(const std::string& entry);
};
