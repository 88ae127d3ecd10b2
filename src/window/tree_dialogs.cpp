/*
 * Builds the library tree's three modal dialogs from a few shared helpers: `t` fetches each text
 * by id from the settings store, `okCancel` and `fitTitle` give every dialog its buttons and
 * width, and `pathRow` pairs a path field with a folder picker. `checkedEntry` runs the typed
 * alias and path through `library::checkEntry` and warns about any refusal.
 * `AddCommonFolderDialog` and `CommonFoldersDialog` accept only checked entries. `RedirectDialog`
 * takes its fields as typed. In `CommonFoldersDialog` the flat `list_` of alias/path pairs is the
 * source of truth: `refill` rebuilds the list widget from it, and `onRow` copies the current pair
 * into the two fields.
 */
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
#include <algorithm>
#include <optional>

#include "library/common_folders.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "os/prompter.h"
#include "resources/string_ids.h"

namespace {

QString t(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

// Both buttons belong to the box, and the box belongs to the dialog. `accepted` reaches the
// virtual `QDialog::accept`, so the `accept` overrides below run on OK. The object names let tests
// find the buttons.
QDialogButtonBox* okCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  box->addButton(t(2192), QDialogButtonBox::AcceptRole)->setObjectName("ok");
  box->addButton(t(2193), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

// Wide enough that the window manager need not cut the title (it gets the frame's width
// less the buttons of the title bar, roughly 160 pixels).
void fitTitle(QDialog* dialog, int width) {
  // The 160 pixels cover the title bar's buttons. Example: a 200-pixel title with width 460 gives
  // max(460, 360) = 460; a 600-pixel title gives 760 wide, but a minimum of only 640, so the user
  // can still shrink it to 640.
  const int titleWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 160;
  // The height is the layout's natural height, so only the width is chosen here.
  dialog->resize(std::max(width, titleWidth), dialog->sizeHint().height());
  dialog->setMinimumWidth(std::min(std::max(width, titleWidth), 640));
}

// A path field with "浏览" beside it. The picker starts at the folder typed, else at home;
// when the alias field is empty it gets the chosen folder's name.
QHBoxLayout* pathRow(QWidget* owner, QLineEdit* path, QLineEdit* alias) {
  auto* browse = new QPushButton(t(2184), owner);
  browse->setObjectName("browse");
  // The lambda holds raw pointers to the fields; they are widgets of the same dialog as the
  // button, so they live as long as the connection does.
  QObject::connect(browse, &QPushButton::clicked, owner, [path, alias] {
    const std::string typed = path->text().trimmed().toStdString();
    // A typed folder path is resolved against the home folder by `plainFolderPath`; anything else,
    // including an empty field, starts the picker at home.
    const std::string start = library::isFolderPath(typed)
                                  ? library::plainFolderPath(typed, library::userHomeFolder()).string()
                                  : library::userHomeFolder().string();
    const auto picked = os::prompter().pickFolder(library::settingsStore().loadString(strid::kSelectFolder), start);
    // A cancelled picker leaves both fields as they were.
    if (!picked) return;
    path->setText(QString::fromStdString(*picked));
    // Only an empty alias is filled, so one the user typed is kept; `RedirectDialog` passes a null
    // alias and its alias field is never touched here.
    if (alias && alias->text().trimmed().isEmpty())
      alias->setText(QString::fromStdString(library::proposedAlias(*picked, library::settingsStore().loadString(strid::kShortcutDirectory))));
  });
  auto* row = new QHBoxLayout;
  row->addWidget(path, 1);
  row->addWidget(browse);
  return row;
}

// The entry as the fields hold it, or nullopt after telling the user why it is refused.
std::optional<library::CheckedEntry> checkedEntry(const QLineEdit* alias, const QLineEdit* path) {
  // Callers store `entry.alias` and `entry.path` as `checkEntry` returns them, not the raw field
  // texts.
  const auto entry = library::checkEntry(alias->text().toStdString(), path->text().toStdString(),
                                         library::userHomeFolder(),
                                         library::settingsStore().loadString(strid::kShortcutDirectory));
  // Each refusal warns and breaks out to `nullopt`; callers then return before `QDialog::accept`,
  // so the dialog stays open with the fields intact.
  switch (entry.status) {
    case library::EntryCheck::Ok: return entry;
    case library::EntryCheck::NoPath:
      library::showMessage(strid::kEnterTargetPath, os::Icon::Warning);
      break;
    case library::EntryCheck::NoSuchFolder:
      library::showMessage(strid::kNoSuchFolder, os::Icon::Warning, os::Buttons::Ok, entry.path);
      break;
    case library::EntryCheck::NotStorable:
      library::showMessage(strid::kNotStorable, os::Icon::Warning, os::Buttons::Ok,
                           entry.path + " (" + entry.alias + ")");
      break;
  }
  return std::nullopt;
}

// Setting the buddy lets the label's mnemonic move focus to its field.
QLabel* buddyLabel(QWidget* owner, int textId, QWidget* buddy) {
  auto* label = new QLabel(t(textId), owner);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// OK closes this dialog with whatever was typed, since `accept` is not overridden; the caller
// prefills with `setValues` and reads the getters after `exec`.
RedirectDialog::RedirectDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(t(2180));
  auto* form = new QFormLayout;
  alias_ = new QLineEdit(this);
  target_ = new QLineEdit(this);
  include_ = new QCheckBox(t(2183), this);
  form->addRow(buddyLabel(this, 2181, alias_), alias_);
  form->addRow(buddyLabel(this, 2182, target_), pathRow(this, target_, nullptr));
  form->addRow(include_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(okCancel(this));
  fitTitle(this, 460);
}

void RedirectDialog::setValues(const std::string& alias, const std::string& target, bool includeSubfolders) {
  alias_->setText(QString::fromStdString(alias));
  target_->setText(QString::fromStdString(target));
  include_->setChecked(includeSubfolders);
}

std::string RedirectDialog::alias() const { return alias_->text().toStdString(); }
std::string RedirectDialog::target() const { return target_->text().toStdString(); }
bool RedirectDialog::includeSubfolders() const { return include_->isChecked(); }

// `alias_` and `path_` stay empty until `accept` succeeds, so the getters return nothing after a
// cancel.
AddCommonFolderDialog::AddCommonFolderDialog(QWidget* parent, const std::string& alias, const std::string& path)
    : QDialog(parent) {
  setWindowTitle(t(2185));
  title_ = new QLineEdit(QString::fromStdString(alias), this);
  title_->setObjectName("title");
  target_ = new QLineEdit(QString::fromStdString(path), this);
  target_->setObjectName("path");
  auto* form = new QFormLayout;
  form->addRow(buddyLabel(this, 2187, title_), title_);
  form->addRow(buddyLabel(this, 2188, target_), pathRow(this, target_, title_));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(okCancel(this));
  fitTitle(this, 460);
  // Selecting the proposed alias and focusing it lets the first keystroke replace it.
  title_->selectAll();
  title_->setFocus();
}

// A refused entry returns without closing and leaves `alias_` and `path_` unchanged.
void AddCommonFolderDialog::accept() {
  const auto entry = checkedEntry(title_, target_);
  if (!entry) return;
  alias_ = entry->alias;
  path_ = entry->path;
  QDialog::accept();
}

CommonFoldersDialog::CommonFoldersDialog(QWidget* parent, std::vector<std::string> list)
    : QDialog(parent), list_(std::move(list)) {
  // An odd trailing string is dropped so that `row * 2 + 1` is in range for every row; for
  // example, 5 strings become 4, which is two rows.
  if (list_.size() % 2) list_.pop_back();
  setWindowTitle(t(2186));
  rows_ = new QListWidget(this);
  rows_->setObjectName("rows");
  title_ = new QLineEdit(this);
  title_->setObjectName("title");
  path_ = new QLineEdit(this);
  path_->setObjectName("path");
  auto* add = new QPushButton(t(2189), this);
  add->setObjectName("add");
  auto* modify = new QPushButton(t(2190), this);
  modify->setObjectName("modify");
  auto* remove = new QPushButton(t(2191), this);
  remove->setObjectName("delete");
  // Enter in a field confirms the dialog, not one of these.
  for (QPushButton* b : {add, modify, remove}) b->setAutoDefault(false);
  auto* form = new QFormLayout;
  form->addRow(buddyLabel(this, 2187, title_), title_);
  form->addRow(buddyLabel(this, 2188, path_), pathRow(this, path_, title_));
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
  connect(add, &QPushButton::clicked, this, [this] { addTyped(); });
  // Overwrites the current row's pair with the checked values, then `refill(row)` keeps that row
  // current and shows what was stored.
  connect(modify, &QPushButton::clicked, this, [this] {
    const int row = rows_->currentRow();
    if (row < 0) return;
    const auto entry = checkedEntry(title_, path_);
    if (!entry) return;
    list_[static_cast<size_t>(row) * 2] = entry->alias;
    list_[static_cast<size_t>(row) * 2 + 1] = entry->path;
    refill(row);
  });
  // Erases the pair `[row*2, row*2+2)`; `refill(-1)` then leaves no row current and clears the
  // fields for a new entry.
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = rows_->currentRow();
    if (row < 0) return;
    list_.erase(list_.begin() + row * 2, list_.begin() + row * 2 + 2);
    refill(-1);
  });
  refill(-1);
  fitTitle(this, 560);
  // The width `fitTitle` chose is kept; only the height is set.
  resize(width(), 380);
  // Ready for a new entry: the list, focused first, would make its first row current and
  // fill the fields with it.
  title_->setFocus();
}

// Appends the checked pair and makes it the current row; for example, with three pairs the list
// grows to 8 strings and row 8/2 - 1 = 3 becomes current. It returns false on a refusal so that
// `accept` can stay open.
bool CommonFoldersDialog::addTyped() {
  const auto entry = checkedEntry(title_, path_);
  if (!entry) return false;
  list_.push_back(entry->alias);
  list_.push_back(entry->path);
  refill(static_cast<int>(list_.size() / 2) - 1);
  return true;
}

void CommonFoldersDialog::accept() {
  // Either field counts as typed once it holds anything but blanks.
  const bool typed = !title_->text().trimmed().isEmpty() || !path_->text().trimmed().isEmpty();
  // While a row is current, the fields show that row (or unsaved edits to it), so nothing is
  // added; only text typed with no row selected becomes a new entry before closing.
  if (rows_->currentRow() < 0 && typed && !addTyped()) return;
  QDialog::accept();
}

void CommonFoldersDialog::refill(int current) {
  // Signals are blocked so that `clear` and `setCurrentRow` cannot call `onRow` mid-rebuild;
  // `onRow` is then called once, explicitly, with the final row.
  rows_->blockSignals(true);
  rows_->clear();
  // The `i + 1 < size` test guards against a lone trailing string.
  for (size_t i = 0; i + 1 < list_.size(); i += 2)
    rows_->addItem(QString::fromStdString(list_[i] + "  —  " + list_[i + 1]));
  rows_->setCurrentRow(current);
  rows_->blockSignals(false);
  onRow(current);
}

void CommonFoldersDialog::onRow(int row) {
  // Row -1 (none current) or a row past the pairs clears both fields.
  if (row < 0 || static_cast<size_t>(row) * 2 + 1 >= list_.size()) {
    title_->clear();
    path_->clear();
    return;
  }
  title_->setText(QString::fromStdString(list_[static_cast<size_t>(row) * 2]));
  path_->setText(QString::fromStdString(list_[static_cast<size_t>(row) * 2 + 1]));
}
