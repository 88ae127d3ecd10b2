/*
 * Lets the user pick, check and order the attribute-table columns and choose the sort column and
 * date format, all kept in a settings file. The settings are written only on OK, before the dialog
 * closes. copyAttributeTable shows the dialog unless told to skip it, reads the settings back,
 * builds the table text for the given files and puts it on the clipboard.
 */
#include "window/attribute_table_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/settings_store.h"
#include "os/prompter.h"
#include "reports/clipboard_table.h"
#include "reports/report_format.h"
#include "reports/report_texts.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "window/qt_text.h"

namespace {

// Column ids are kept under this role on the list items and on the sort entries, and save reads
// them back from there.
constexpr int kIdRole = Qt::UserRole;

std::uint16_t currentLangId() { return res::currentLanguage().table().langId(); }

}  // namespace

AttributeTableDialog::AttributeTableDialog(std::filesystem::path settingsFile, QWidget* parent)
    : QDialog(parent), settingsFile_(std::move(settingsFile)) {
  using reports::Text;
  const std::uint16_t langId = currentLangId();
  const auto t = [langId](Text which) { return qs(reports::reportText(which, langId)); };
  setWindowTitle(t(Text::CopyTableTitle));
  const os::IniFile ini(settingsFile_);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  columns_ = new QListWidget(this);
  columns_->setObjectName("columns");
  for (const reports::Column& c : reports::readColumns(ini, langId)) {
    // The thumbnail column is never listed, so this dialog can neither check nor move it.
    if (c.id == reports::kThumbnail) continue;
    auto* item = new QListWidgetItem(qs(c.caption), columns_);
    item->setData(kIdRole, c.id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
  }
  // With no columns nothing gets selected and currentRow stays -1, which move rejects.
  columns_->setCurrentRow(0);
  row->addWidget(columns_);
  auto* side = new QVBoxLayout;
  // Moves the current item by delta using takeItem and insertItem, so row 2 moved up becomes row
  // 1. Moving the first row up or the last row down is ignored. The resulting order is what save
  // writes.
  const auto move = [this](int delta) {
    const int from = columns_->currentRow(), to = from + delta;
    if (from < 0 || to < 0 || to >= columns_->count()) return;
    columns_->insertItem(to, columns_->takeItem(from));
    columns_->setCurrentRow(to);
  };
  auto* up = new QPushButton(t(Text::Up), this);
  auto* down = new QPushButton(t(Text::Down), this);
  connect(up, &QPushButton::clicked, this, [move] { move(-1); });
  connect(down, &QPushButton::clicked, this, [move] { move(1); });
  side->addWidget(up);
  side->addWidget(down);
  side->addStretch();
  row->addLayout(side);
  layout->addLayout(row);

  auto* form = new QFormLayout;
  sortBy_ = new QComboBox(this);
  sortBy_->setObjectName("sortBy");
  // The sort choices are filled once, from the list as first shown; reordering later does not
  // change them.
  for (int i = 0; i < columns_->count(); ++i)
    sortBy_->addItem(columns_->item(i)->text(), columns_->item(i)->data(kIdRole));
  // findData returns -1 for a stored id that is not among the columns, and std::max then picks the
  // first column.
  sortBy_->setCurrentIndex(std::max(0, sortBy_->findData(reports::readSortBy(ini))));
  dateFormat_ = new QComboBox(this);
  dateFormat_->setObjectName("dateFormat");
  for (const std::string& f : reports::dateFormats())
    dateFormat_->addItem(qs(reports::formatTime(reports::sampleTime(), f)), qs(f));
  const std::string stored = ini.readString(reports::kGeneralSection, "DateType", "", 256);
  // A stored format is kept only when it is non-empty and known; otherwise the first format stays
  // selected.
  if (const int i = dateFormat_->findData(qs(stored)); !stored.empty() && i >= 0) dateFormat_->setCurrentIndex(i);
  form->addRow(t(Text::SortBy), sortBy_);
  form->addRow(t(Text::DateFormat), dateFormat_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(t(Text::CopyTableOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(t(Text::Cancel));
  // Saving comes before accept, so the settings are on disk when exec returns to
  // copyAttributeTable.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    save();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool AttributeTableDialog::save() const {
  os::IniFile ini(settingsFile_);
  std::vector<reports::Column> list;
  for (int i = 0; i < columns_->count(); ++i) {
    const QListWidgetItem* item = columns_->item(i);
    list.push_back({item->data(kIdRole).toInt(), item->text().toStdString(), item->checkState() == Qt::Checked});
  }
  // ok is written on the right of each &&, so every write runs even after an earlier failure. The
  // result is true only when all three writes succeed.
  bool ok = ini.write(reports::kGeneralSection, "SortBy", std::to_string(sortBy_->currentData().toInt()));
  ok = ini.write(reports::kGeneralSection, "DateType", dateFormat_->currentData().toString().toStdString()) && ok;
  return reports::writeColumns(ini, list) && ok;
}

bool copyAttributeTable(QWidget* parent, const std::vector<std::string>& files, bool skipDialog) {
  const auto settingsFile = library::settingsStore().moduleDirectory() / reports::kAttrTabFile;
  if (!skipDialog) {
    AttributeTableDialog dialog(settingsFile, parent);
    // Cancelling the dialog copies nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  const std::uint16_t langId = currentLangId();
  const auto settings = reports::readClipboardTableSettings(os::IniFile(settingsFile), langId);
  // An empty file list skips building the text and leads to the failure message, as does a nullopt
  // from clipboardTableText.
  const auto text = files.empty() ? std::nullopt : reports::clipboardTableText(files, settings, langId);
  if (!text) {
    os::Message failed;
    failed.text = reports::reportText(reports::Text::ReportFailed, langId);
    failed.title = library::settingsStore().loadString(strid::kProductName);
    failed.icon = os::Icon::Error;
    // On failure an error message titled with the product name is shown, and the clipboard is left
    // as it was.
    os::prompter().message(failed);
    return false;
  }
  QApplication::clipboard()->setText(qs(*text));
  return true;
}
