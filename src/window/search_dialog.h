#pragma once
// The search dialog "搜索文件": modeless; name pattern, content words, locations, options,
// the two criteria pages, the start/stop button with its busy animation and the result list.
// A search runs on a SearchWorker; its rows and title reach the dialog through queued calls
// that carry the run they belong to (rows of an older run are dropped), and its questions
// (package password, skipping later passwords) are asked on this thread while it waits.
// While a search runs the input controls are disabled, the host's frame is in its modal
// state and the dialog refuses to close. Main thread only.

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/search_criteria.h"
#include "search/search_worker.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kStartButtonId = 1;

  explicit SearchDialog(QWidget* parent = nullptr);
  ~SearchDialog() override;

  // Starts a search (as the button does while idle); false with "无效输入。" shown when the
  // location or the content words are refused.
  bool startSearch();
  void stopSearch();
  bool searching() const { return !worker_.idle(); }
  // Waits for the running search to end and its rows to arrive (tests, closing).
  void waitForSearch();
  int rowCount() const;
  // The text a row keeps (its path, or its package member path).
  QString rowData(int row) const;

  QComboBox* nameBox() const { return name_; }
  QComboBox* contentBox() const { return content_; }
  QComboBox* locationBox() const { return location_; }
  QTabWidget* pages() const { return tabs_; }
  QCheckBox* fieldBox(int index) const { return fieldBoxes_.at(index); }  // 0..8 in mask order
  QCheckBox* selectAllBox(int page) const { return page == 0 ? allFields_ : allObjects_; }
  QCheckBox* objectBox(std::uint32_t bit) const;
  QCheckBox* caseBox() const { return case_; }
  QCheckBox* wholeBox() const { return whole_; }
  QCheckBox* recursiveBox() const { return recursive_; }
  QCheckBox* packagesBox() const { return packages_; }
  QCheckBox* skipPasswordBox() const { return skipPassword_; }
  QPushButton* startButton() const { return start_; }
  QTableWidget* resultList() const { return list_; }

  // Double-click on `row`: refused while searching, otherwise closes and asks for the folder.
  void openRow(int row);

 signals:
  // The folder of a hit, as a file-system path, for the library tree to select.
  void goToFolder(const QString& folder);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  class Listener;
  void buildControls();
  void loadSettings();
  void saveSettings();
  std::uint32_t pageMask(int page) const;
  void setPageMask(int page, std::uint32_t mask);
  void updateSelectAll(int page);
  void updateContentControls();
  void setRunning(bool running);
  void addRow(unsigned run, const search::SearchHit& hit);
  void finished(unsigned run);
  void refuse(QWidget* focus);
  void showIndexMessages(const std::vector<std::string>& messages);

  QComboBox *name_ = nullptr, *content_ = nullptr, *location_ = nullptr;
  QPushButton *browse_ = nullptr, *start_ = nullptr, *close_ = nullptr;
  QCheckBox *case_ = nullptr, *whole_ = nullptr, *recursive_ = nullptr, *packages_ = nullptr, *skipPassword_ = nullptr;
  QCheckBox *allFields_ = nullptr, *allObjects_ = nullptr, *extraInfo_ = nullptr;
  std::vector<QCheckBox*> fieldBoxes_;
  std::vector<std::pair<std::uint32_t, QCheckBox*>> objectBoxes_;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* list_ = nullptr;
  QLabel *count_ = nullptr, *busy_ = nullptr, *indexNote_ = nullptr;
  QTimer timer_;
  int frame_ = 0;
  QString caption_;
  unsigned run_ = 0;
  bool hostModal_ = false;
  bool closing_ = false;  // destroyed while searching: questions are no longer asked
  std::unique_ptr<Listener> listener_;
  search::SearchWorker worker_;  // last: its destructor stops and waits before the rest goes
};
