#include "window/tree_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/settings_store.h"
#include "os/prompter.h"
#include "resources/string_ids.h"

namespace {

QString t(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

QDialogButtonBox* okCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  box->addButton(t(2192), QDialogButtonBox::AcceptRole);
  box->addButton(t(2193), QDialogButtonBox::RejectRole);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

}  // namespace

RedirectDialog::RedirectDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(t(2180));
  auto* form = new QFormLayout;
  alias_ = new QLineEdit(this);
  target_ = new QLineEdit(this);
  auto* browse = new QPushButton(t(2184), this);
  connect(browse, &QPushButton::clicked, this, [this] {
    if (auto picked = os::prompter().pickFolder(library::settingsStore().loadString(strid::kSelectFolder), target_->text().toStdString()))
      target_->setText(QString::fromStdString(*picked));
  });
  auto* targetRow = new QHBoxLayout;
  targetRow->addWidget(target_, 1);
  targetRow->addWidget(browse);
  include_ = new QCheckBox(t(2183), this);
  auto* aliasLabel = new QLabel(t(2181), this);
  aliasLabel->setBuddy(alias_);
  auto* targetLabel = new QLabel(t(2182), this);
  targetLabel->setBuddy(target_);
  form->addRow(aliasLabel, alias_);
  form->addRow(targetLabel, targetRow);
  form->addRow(include_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(okCancel(this));
  resize(460, sizeHint().height());
}

void RedirectDialog::setValues(const std::string& alias, const std::string& target, bool includeSubfolders) {
  alias_->setText(QString::fromStdString(alias));
  target_->setText(QString::fromStdString(target));
  include_->setChecked(includeSubfolders);
}

std::string RedirectDialog::alias() const { return alias_->text().toStdString(); }
std::string RedirectDialog::target() const { return target_->text().toStdString(); }
bool RedirectDialog::includeSubfolders() const { return include_->isChecked(); }

CommonFoldersDialog::CommonFoldersDialog(QWidget* parent, std::vector<std::string> list)
    : QDialog(parent), list_(std::move(list)) {
  if (list_.size() % 2) list_.pop_back();
  setWindowTitle(t(2186));
  rows_ = new QListWidget(this);
  title_ = new QLineEdit(this);
  path_ = new QLineEdit(this);
  auto* add = new QPushButton(t(2189), this);
  auto* modify = new QPushButton(t(2190), this);
  auto* remove = new QPushButton(t(2191), this);
  auto* form = new QFormLayout;
  form->addRow(t(2187), title_);
  form->addRow(t(2188), path_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(modify);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rows_, 1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(okCancel(this));
  connect(rows_, &QListWidget::currentRowChanged, this, &CommonFoldersDialog::onRow);
  connect(add, &QPushButton::clicked, this, [this] {
    if (title_->text().trimmed().isEmpty() || path_->text().trimmed().isEmpty()) return;
    list_.push_back(title_->text().trimmed().toStdString());
    list_.push_back(path_->text().trimmed().toStdString());
    refill();
    rows_->setCurrentRow(rows_->count() - 1);
  });
  connect(modify, &QPushButton::clicked, this, [this] {
    const int row = rows_->currentRow();
    if (row < 0 || title_->text().trimmed().isEmpty() || path_->text().trimmed().isEmpty()) return;
    list_[static_cast<size_t>(row) * 2] = title_->text().trimmed().toStdString();
    list_[static_cast<size_t>(row) * 2 + 1] = path_->text().trimmed().toStdString();
    refill();
    rows_->setCurrentRow(row);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = rows_->currentRow();
    if (row < 0) return;
    list_.erase(list_.begin() + row * 2, list_.begin() + row * 2 + 2);
    refill();
  });
  refill();
  resize(520, 360);
}

void CommonFoldersDialog::refill() {
  rows_->clear();
  for (size_t i = 0; i + 1 < list_.size(); i += 2)
    rows_->addItem(QString::fromStdString(list_[i] + "  —  " + list_[i + 1]));
}

void CommonFoldersDialog::onRow(int row) {
  if (row < 0 || static_cast<size_t>(row) * 2 + 1 >= list_.size()) return;
  title_->setText(QString::fromStdString(list_[static_cast<size_t>(row) * 2]));
  path_->setText(QString::fromStdString(list_[static_cast<size_t>(row) * 2 + 1]));
}
