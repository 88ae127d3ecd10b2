#pragma once
// The report dialog "报告": where the drawings are (or the files selected in the main
// window), the columns with their order, the sort column, the date format and reference
// links; "生成报告" asks for the report file and writes it through the report engine,
// showing the file being worked on with a Cancel that stops between files.
// Settings live in "layout.ini" in the module folder. Main thread only.

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/report_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ReportDialog : public QDialog {
 public:
  // `selected`: full paths of the drawings selected in the main window (may be empty).
  ReportDialog(const std::filesystem::path& settingsFile, std::vector<std::string> selected,
               QWidget* parent = nullptr);

  // The files the report will hold: the selected ones, or the drawings under the location
  // (relative to it), with the base folder they are relative to.
  std::vector<std::string> reportFiles(std::string& baseFolder) const;
  // The settings as the controls show them.
  reports::ReportSettings settings() const;
  // Writes the report to `file` (the save dialog's choice) after the base-path question.
  // False when nothing was written.
  bool createReportAt(const std::filesystem::path& file);
  // Recounts the files beside the location.
  void updateCount();
  int shownCount() const;

 private:
  void fillColumns(const std::vector<reports::Column>& columns);
  void fillSortCombo(int sortBy);
  void moveRow(int delta);
  void createReport();
  bool thumbnailChecked() const;

  std::filesystem::path settingsFile_;
  std::vector<std::string> selected_;
  std::uint16_t langId_ = 0x0804;
  QLineEdit* location_ = nullptr;
  QPushButton* browse_ = nullptr;
  QCheckBox* selectedOnly_ = nullptr;
  QCheckBox* subFolders_ = nullptr;
  QLabel* count_ = nullptr;
  QListWidget* columns_ = nullptr;
  QComboBox* sortBy_ = nullptr;
  QComboBox* dateFormat_ = nullptr;
  QCheckBox* refLink_ = nullptr;
  QPushButton* create_ = nullptr;
  int layout_ = 0;
  int fileFilter_ = 0;
};

// Opens the dialog, modal to `parent` (the whole application without one), with its
// settings in the module folder; it deletes itself when closed. Returns at once, so the
// caller's event loop (the host's command line, a script) goes on.
ReportDialog* openReportDialog(QWidget* parent, const std::vector<std::string>& selected);
