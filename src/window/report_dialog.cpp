/*
 * Builds the report dialog from the settings in its ini file, keeps the file count beside the
 * location current, and turns the controls back into settings for each report. The column list
 * holds each column's id in its item data, along with a check state; the sort box is rebuilt from
 * that list without the thumbnail column. Creating a report saves the settings and asks for a file
 * through a save dialog whose filters depend on the thumbnail column. It then runs the report
 * engine under a progress dialog, and a per-file callback passes Cancel back to the engine.
 */
#include "window/report_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "library/settings_store.h"
#include "library/text_compare.h"
#include "os/prompter.h"
#include "preview/image_export.h"
#include "reports/report_file.h"
#include "reports/report_format.h"
#include "reports/report_texts.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "window/copy_bitmap_parameters_dialog.h"
#include "window/qt_text.h"

namespace fs = std::filesystem;

namespace {

// Role holding a column's numeric id; QComboBox::addItem stores its data under Qt::UserRole too,
// so the sort box's ids share this role.
constexpr int kIdRole = Qt::UserRole;

// The wait cursor for as long as the object lives.
class WaitCursor {
 public:
  // Qt stacks override cursors, so each nested WaitCursor restores only its own; copying is
  // deleted so one cursor is never restored twice.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// `/d/plan.dwg` gives `plan`: the name without folder or extension, proposed as the report name
// for a selection.
std::string stemOf(const std::string& path) { return fs::path(path).stem().string(); }

}  // namespace

ReportDialog::ReportDialog(const fs::path& settingsFile, std::vector<std::string> selected, QWidget* parent)
    : QDialog(parent), settingsFile_(settingsFile), selected_(std::move(selected)),
      langId_(res::currentLanguage().table().langId()) {
  using reports::Text;
  // Texts use the language fixed at construction, so the dialog stays in one language while it is
  // open.
  const auto t = [this](Text which) { return qs(reports::reportText(which, langId_)); };
  setWindowTitle(t(Text::DialogTitle));
  // Read once here; layout and file filter have no control of their own and are only carried
  // through to settings().
  const reports::ReportSettings s = reports::readReportSettings(os::IniFile(settingsFile_), langId_);
  layout_ = s.layout;
  fileFilter_ = s.fileFilter;

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(t(Text::Location), this), 0, 0);
  location_ = new QLineEdit(qs(s.path), this);
  location_->setObjectName("location");
  grid->addWidget(location_, 0, 1, 1, 2);
  browse_ = new QPushButton("...", this);
  browse_->setObjectName("browse");
  grid->addWidget(browse_, 0, 3);
  selectedOnly_ = new QCheckBox(t(Text::SelectedOnly), this);
  selectedOnly_->setObjectName("selectedOnly");
  // With no selection the box is disabled and unchecked, so the location, browse button and
  // sub-folder box start enabled.
  selectedOnly_->setEnabled(!selected_.empty());
  selectedOnly_->setChecked(!selected_.empty());
  grid->addWidget(selectedOnly_, 1, 0, 1, 2);
  subFolders_ = new QCheckBox(t(Text::SubFolders), this);
  subFolders_->setObjectName("subFolders");
  subFolders_->setChecked(s.subFolder);
  grid->addWidget(subFolders_, 2, 0, 1, 2);
  auto* countRow = new QHBoxLayout;
  count_ = new QLabel("0", this);
  count_->setObjectName("count");
  countRow->addWidget(count_);
  countRow->addWidget(new QLabel(t(Text::Files), this));
  countRow->addStretch();
  grid->addLayout(countRow, 2, 2, 1, 2);

  grid->addWidget(new QLabel(t(Text::Items), this), 3, 0);
  columns_ = new QListWidget(this);
  columns_->setObjectName("columns");
  grid->addWidget(columns_, 4, 0, 6, 3);
  const auto button = [this, grid](const QString& text, const char* name, int row) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    grid->addWidget(b, row, 3);
    return b;
  };
  connect(button(t(Text::Up), "up", 4), &QPushButton::clicked, this, [this] { moveRow(-1); });
  connect(button(t(Text::Down), "down", 5), &QPushButton::clicked, this, [this] { moveRow(1); });
  connect(button(t(Text::All), "all", 6), &QPushButton::clicked, this, [this] {
    for (int i = 0; i < columns_->count(); ++i) columns_->item(i)->setCheckState(Qt::Checked);
  });
  connect(button(t(Text::None), "none", 7), &QPushButton::clicked, this, [this] {
    for (int i = 0; i < columns_->count(); ++i) columns_->item(i)->setCheckState(Qt::Unchecked);
  });
  connect(button(t(Text::Reset), "reset", 8), &QPushButton::clicked, this, [this] {
    // The current sort id is read before the columns are reset, because fillSortCombo rebuilds the
    // box from the list and then selects that id again.
    const int sortBy = sortBy_->currentData().toInt();
    fillColumns(reports::defaultColumns(langId_));
    fillSortCombo(sortBy);
  });

  grid->addWidget(new QLabel(t(Text::SortBy), this), 10, 0);
  sortBy_ = new QComboBox(this);
  sortBy_->setObjectName("sortBy");
  grid->addWidget(sortBy_, 10, 1, 1, 2);
  grid->addWidget(new QLabel(t(Text::DateFormat), this), 11, 0);
  dateFormat_ = new QComboBox(this);
  dateFormat_->setObjectName("dateFormat");
  // Each entry shows the sample time in that format and keeps the format string as its data.
  for (const std::string& f : reports::dateFormats())
    dateFormat_->addItem(qs(reports::formatTime(reports::sampleTime(), f)), qs(f));
  // A stored format that is empty or no longer offered leaves the first format selected.
  if (const int i = dateFormat_->findData(qs(s.dateType)); !s.dateType.empty() && i >= 0) dateFormat_->setCurrentIndex(i);
  grid->addWidget(dateFormat_, 11, 1, 1, 2);
  auto* options = new QPushButton(t(Text::Options), this);
  options->setObjectName("options");
  grid->addWidget(options, 11, 3);
  refLink_ = new QCheckBox(t(Text::ReferenceLinks), this);
  refLink_->setObjectName("refLink");
  refLink_->setChecked(s.refLink);
  grid->addWidget(refLink_, 12, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  create_ = new QPushButton(t(Text::Create), this);
  create_->setObjectName("create");
  create_->setDefault(true);
  auto* close = new QPushButton(t(Text::Close), this);
  auto* help = new QPushButton(t(Text::Help), this);
  buttons->addStretch();
  buttons->addWidget(create_);
  buttons->addWidget(close);
  buttons->addWidget(help);
  grid->addLayout(buttons, 13, 0, 1, 4);

  // Columns are filled before the sort box, which takes its entries from the column list.
  fillColumns(s.columns);
  fillSortCombo(s.sortBy);

  // The location controls only matter when the whole location is reported, so they are enabled
  // only while 'selected only' is off.
  const auto enableLocation = [this] {
    const bool own = !selectedOnly_->isChecked();
    location_->setEnabled(own);
    browse_->setEnabled(own);
    subFolders_->setEnabled(own);
  };
  enableLocation();
  connect(selectedOnly_, &QCheckBox::toggled, this, [this, enableLocation] {
    enableLocation();
    updateCount();
  });
  connect(subFolders_, &QCheckBox::toggled, this, [this] { updateCount(); });
  // The count is redone on editingFinished, not on each keystroke, because counting can walk a
  // whole folder tree.
  connect(location_, &QLineEdit::editingFinished, this, [this] { updateCount(); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    const std::string title = library::settingsStore().loadString(strid::kSelectFolder);
    // A cancelled folder pick leaves the location and the count unchanged.
    if (auto folder = os::prompter().pickFolder(title, location_->text().toStdString())) {
      location_->setText(qs(*folder));
      updateCount();
    }
  });
  connect(options, &QPushButton::clicked, this, [this] { runBitmapParametersDialog(this, false); });
  connect(create_, &QPushButton::clicked, this, [this] { createReport(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] {
    const auto path = library::settingsStore().helpPath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  });
  updateCount();
}

void ReportDialog::fillColumns(const std::vector<reports::Column>& columns) {
  columns_->clear();
  for (const reports::Column& c : columns) {
    auto* item = new QListWidgetItem(qs(c.caption), columns_);
    item->setData(kIdRole, c.id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
  }
  // The first row is made current so Up and Down have a row to move.
  if (columns_->count()) columns_->setCurrentRow(0);
}

void ReportDialog::fillSortCombo(int sortBy) {
  sortBy_->clear();
  for (int i = 0; i < columns_->count(); ++i) {
    const int id = columns_->item(i)->data(kIdRole).toInt();
    // The thumbnail column is never offered as a sort key; entries follow the list's current
    // order, checked or not.
    if (id != reports::kThumbnail) sortBy_->addItem(columns_->item(i)->text(), id);
  }
  const int at = sortBy_->findData(sortBy);
  // An id that is no longer present falls back to the first entry.
  sortBy_->setCurrentIndex(at >= 0 ? at : 0);
}

void ReportDialog::moveRow(int delta) {
  const int row = columns_->currentRow();
  const int to = row + delta;
  // Moves past either end are ignored: row 0 with delta -1 gives -1 and returns.
  if (row < 0 || to < 0 || to >= columns_->count()) return;
  // takeItem keeps the item alive with its id and check state, so inserting it again moves it
  // whole.
  QListWidgetItem* item = columns_->takeItem(row);
  columns_->insertItem(to, item);
  columns_->setCurrentRow(to);
}

bool ReportDialog::thumbnailChecked() const {
  for (int i = 0; i < columns_->count(); ++i)
    if (columns_->item(i)->data(kIdRole).toInt() == reports::kThumbnail && columns_->item(i)->checkState() == Qt::Checked)
      return true;
  return false;
}

std::vector<std::string> ReportDialog::reportFiles(std::string& baseFolder) const {
  // In selected mode the base folder is cleared and the main window's paths are returned as given.
  if (selectedOnly_->isChecked()) {
    baseFolder.clear();
    return selected_;
  }
  baseFolder = location_->text().toStdString();
  std::error_code ec;
  // An empty or non-directory location gives no files; an error from the check is held in `ec` and
  // counts as not a directory.
  if (baseFolder.empty() || !fs::is_directory(baseFolder, ec)) return {};
  return preview::findDrawings(baseFolder, subFolders_->isChecked());
}

void ReportDialog::updateCount() {
  // Create is disabled while counting and enabled again afterwards, even when the count is zero;
  // createReport itself returns on an empty list.
  create_->setEnabled(false);
  {
    WaitCursor wait;
    std::string base;
    count_->setText(QString::number(reportFiles(base).size()));
  }
  create_->setEnabled(true);
}

// Reads the number back from the label, so it is the count as of the last updateCount.
int ReportDialog::shownCount() const { return count_->text().toInt(); }

reports::ReportSettings ReportDialog::settings() const {
  reports::ReportSettings s;
  s.path = location_->text().toStdString();
  s.subFolder = subFolders_->isChecked();
  s.sortBy = sortBy_->currentData().toInt();
  s.dateType = dateFormat_->currentData().toString().toStdString();
  s.refLink = refLink_->isChecked();
  s.layout = layout_;
  s.fileFilter = fileFilter_;
  // Columns are saved in list order with their check states, which is how the user's order and
  // choice are kept.
  for (int i = 0; i < columns_->count(); ++i) {
    const QListWidgetItem* item = columns_->item(i);
    s.columns.push_back({item->data(kIdRole).toInt(), item->text().toStdString(), item->checkState() == Qt::Checked});
  }
  return s;
}

void ReportDialog::createReport() {
  os::IniFile ini(settingsFile_);
  // Settings are written before the save dialog, so the choices are kept even when no report is
  // made.
  reports::writeReportSettings(ini, settings());
  std::string base;
  const std::vector<std::string> files = reportFiles(base);
  if (files.empty()) return;
  // The proposed name is the first selected drawing's stem, or else the location folder's own
  // name.
  const std::string proposed = selectedOnly_->isChecked() ? stemOf(files.front()) : fs::path(base).filename().string();
  using reports::Text;
  const auto t = [this](Text which) { return qs(reports::reportText(which, langId_)); };
  QStringList filters;
  // With the thumbnail column checked, only HTML and all files are offered, and the default suffix
  // becomes htm instead of csv.
  if (thumbnailChecked()) filters << t(Text::FilterHtml) << t(Text::FilterAll);
  else filters << t(Text::FilterHtml) << t(Text::FilterCsv) << t(Text::FilterText) << t(Text::FilterAll);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(thumbnailChecked() ? "htm" : "csv");
  // The stored index is clamped because the list's length varies: index 3 with two filters selects
  // index 1.
  dialog.selectNameFilter(filters.value(std::clamp(fileFilter_, 0, static_cast<int>(filters.size()) - 1)));
  // Without a base folder the bare name is proposed; otherwise the name is placed inside the base
  // folder.
  dialog.selectFile(qs(base.empty() ? proposed : (fs::path(base) / proposed).string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The chosen filter's index is remembered, and the settings are written again with it.
  fileFilter_ = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  reports::ReportSettings s = settings();
  reports::writeReportSettings(ini, s);
  createReportAt(dialog.selectedFiles().front().toStdString());
}

bool ReportDialog::createReportAt(const fs::path& file) {
  std::string base;
  const std::vector<std::string> files = reportFiles(base);
  if (files.empty()) return false;
  // The question is asked only when the thumbnail column and reference links are both on and there
  // is a base folder, and only if the report's folder differs from it.
  if (thumbnailChecked() && refLink_->isChecked() && !base.empty()) {
    std::error_code ec;
    // The folders count as the same when the file system finds them equivalent, or when their
    // normalized strings match ignoring case; an error from equivalent counts as not equivalent.
    const bool same = fs::equivalent(file.parent_path(), base, ec) ||
                      library::equalsIgnoreCase(file.parent_path().lexically_normal().string(),
                                                fs::path(base).lexically_normal().string());
    if (!same) {
      os::Message question;
      question.text = reports::reportText(reports::Text::BasePathQuestion, langId_);
      question.title = library::settingsStore().loadString(strid::kProductName);
      question.icon = os::Icon::Question;
      question.buttons = os::Buttons::YesNo;
      if (os::prompter().message(question) != os::Answer::Yes) return false;
    }
  }
  reports::ReportRequest request;
  const reports::ReportSettings s = settings();
  request.baseFolder = base;
  request.files = files;
  request.columns = s.columns;
  request.sortColumn = s.sortBy;
  request.dateFormat = s.dateType;
  request.thumbnail = preview::readBitmapParameters(library::settingsStore().file());
  request.referenceLinks = s.refLink;
  request.reportFile = file;
  // The report format is chosen from the path of the chosen file.
  request.format = reports::formatForPath(file);
  request.langId = langId_;

  QProgressDialog progress(this);
  progress.setWindowTitle(windowTitle());
  progress.setCancelButtonText(qs(reports::reportText(reports::Text::Cancel, langId_)));
  progress.setRange(0, static_cast<int>(files.size()));
  // The progress window appears only when the work lasts more than 500 ms, and it blocks this
  // dialog only.
  progress.setMinimumDuration(500);
  progress.setWindowModality(Qt::WindowModal);
  bool stopped = false;
  // Called for each file: puts the file's name into the working text, moves the bar to its index
  // and returns false once Cancel was pressed; `stopped` keeps that answer for after the run.
  const auto step = [&](std::size_t index, std::size_t, const std::string& name) {
    progress.setLabelText(qs(reports::reportText(reports::Text::Working, langId_)).replace("%1", qs(name)));
    progress.setValue(static_cast<int>(index));
    stopped = progress.wasCanceled();
    return !stopped;
  };
  const auto load = [](int id) { return library::settingsStore().loadString(id); };
  reports::ReportStatus status;
  {
    WaitCursor wait;
    status = reports::createReport(request, os::prompter(), load, step);
  }
  progress.reset();
  if (status == reports::ReportStatus::Ok) return true;
  // A cancelled run ends silently; only other failures show the error message.
  if (!stopped) {
    os::Message failed;
    failed.text = reports::reportText(reports::Text::ReportFailed, langId_);
    failed.title = library::settingsStore().loadString(strid::kProductName);
    failed.icon = os::Icon::Error;
    os::prompter().message(failed);
  }
  return false;
}

ReportDialog* openReportDialog(QWidget* parent, const std::vector<std::string>& selected) {
  auto* dialog =
      new ReportDialog(library::settingsStore().moduleDirectory() / reports::kLayoutFile, selected, parent);
  // The dialog deletes itself when closed and open() returns at once, so the returned pointer is
  // valid only until the dialog closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}
