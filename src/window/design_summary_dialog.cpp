/*
 * Shows a drawing's summary properties as read-only fields on two tabs. loadSummary first fills a
 * dwg::DrawingSummary from a file or a package member. The constructor then copies the values into
 * widgets, so no change made there reaches the summary. The custom page always has kCustomRows
 * rows: missing entries show as blank rows, and entries beyond that count are not shown.
 */
#include "window/design_summary_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/settings_store.h"
#include "packages/member_path.h"
#include "packages/package_services.h"
#include "packages/temp_block_folder.h"
#include "window/qt_text.h"

namespace {


// Captions of the sheet, from the language's string table.
enum Caption {
  // The ids run consecutively from 2200, so kSubject is 2201 and kValue is 2211. The order of the
  // names must match the string table.
  kTitle = 2200, kSubject, kAuthor, kKeywords, kComments, kHyperlink, kLastSavedBy, kRevision,
  kStatisticsPage, kCustomPage, kName, kValue
};
QString caption(Caption id) { return qs(library::settingsStore().loadString(id)); }

QLineEdit* readOnlyLine(const std::string& text, QWidget* parent) {
  auto* edit = new QLineEdit(qs(text), parent);
  edit->setReadOnly(true);
  // The cursor is put at 0 so a long value shows its beginning.
  edit->setCursorPosition(0);
  return edit;
}

}  // namespace

// "a=b=c" gives name "a" and value "b=c". An entry without "=" becomes the name with an empty
// value, and "=x" gives an empty name.
std::pair<std::string, std::string> DesignSummaryDialog::splitCustomEntry(const std::string& entry) {
  const auto eq = entry.find('=');
  if (eq == std::string::npos) return {entry, {}};
  return {entry.substr(0, eq), entry.substr(eq + 1)};
}

bool DesignSummaryDialog::loadSummary(const std::string& path, dwg::DrawingSummary& summary) {
  // Paths that are not member paths are loaded in place, read only.
  if (!isMemberPath(path)) return summary.load(std::filesystem::path(path), /*readOnly=*/true);
  // The summary reader works on files: the member is extracted for the look and removed
  // again when `folder` goes.
  TempBlockFolder folder;
  auto file = pkg::extractMemberToTemp(path, folder, os::prompter());
  // An empty result from the extraction gives false. The load runs while folder still exists,
  // before the temporary file goes.
  return file && summary.load(*file, /*readOnly=*/true);
}

DesignSummaryDialog::DesignSummaryDialog(const dwg::DrawingSummary& summary, const QString& title,
                                         QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  auto* tabs = new QTabWidget(this);

  auto* statistics = new QWidget(tabs);
  auto* form = new QFormLayout(statistics);
  form->addRow(caption(kTitle), readOnlyLine(summary.title(), statistics));
  form->addRow(caption(kSubject), readOnlyLine(summary.subject(), statistics));
  form->addRow(caption(kAuthor), readOnlyLine(summary.author(), statistics));
  form->addRow(caption(kKeywords), readOnlyLine(summary.keywords(), statistics));
  auto* comments = new QPlainTextEdit(qs(summary.comments()), statistics);
  comments->setReadOnly(true);
  // The comments box is capped at 90 pixels so the form keeps its compact height.
  comments->setMaximumHeight(90);
  form->addRow(caption(kComments), comments);
  form->addRow(caption(kHyperlink), readOnlyLine(summary.hyperlinkBase(), statistics));
  form->addRow(caption(kLastSavedBy), readOnlyLine(summary.lastSavedBy(), statistics));
  form->addRow(caption(kRevision), readOnlyLine(summary.revisionNumber(), statistics));
  tabs->addTab(statistics, caption(kStatisticsPage));

  auto* custom = new QWidget(tabs);
  auto* grid = new QGridLayout(custom);
  const auto entries = summary.customProperties();
  for (int row = 0; row < kCustomRows; ++row) {
    std::pair<std::string, std::string> entry;
    // Rows past the last entry keep an empty pair and show blank fields.
    if (row < static_cast<int>(entries.size())) entry = splitCustomEntry(entries[static_cast<size_t>(row)]);
    grid->addWidget(new QLabel(caption(kName), custom), row, 0);
    grid->addWidget(readOnlyLine(entry.first, custom), row, 1);
    grid->addWidget(new QLabel(caption(kValue), custom), row, 2);
    grid->addWidget(readOnlyLine(entry.second, custom), row, 3);
  }
  tabs->addTab(custom, caption(kCustomPage));

  // The sheet has only OK, since nothing can be edited.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}
