#pragma once
// Copy attribute table: the dialog "将属性列表复制到剪切板" (the columns, their order, the
// sort column and the date format, kept in "AttrTab.ini" in the module folder) and the
// table of the selected drawings put on the clipboard as Unicode text. Main thread.

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

class AttributeTableDialog : public QDialog {
 public:
  explicit AttributeTableDialog(std::filesystem::path settingsFile, QWidget* parent = nullptr);
  // Writes the columns, SortBy and DateType.
  bool save() const;

 private:
  std::filesystem::path settingsFile_;
  QListWidget* columns_ = nullptr;
  QComboBox* sortBy_ = nullptr;
  QComboBox* dateFormat_ = nullptr;
};

// Shows the dialog unless `skipDialog` (Cancel ends here, false), then puts the table of
// `files` on the clipboard; a table that cannot be made shows "创建报告失败。" and gives false.
bool copyAttributeTable(QWidget* parent, const std::vector<std::string>& files, bool skipDialog);
