/*
 * Edits one InsertSettings record in a modal dialog. The constructor lays out a by-scale box and a
 * by-size box, then the rotation, repeat, explode, naming and attribute controls, and fills them
 * all from the record. Some checkboxes govern others: each toggle runs applyEnabling, which copies
 * the answer of insertDialogEnabling onto the controls. record() reads every control back on top
 * of the record the dialog was opened with. accept() checks the base name, writes the record
 * through settingsStore() and closes only when the write succeeded. runInsertSettingsDialog
 * reports true only when both the confirm and the write happened.
 */
#include "window/insert_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/insert_settings_rules.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "window/qt_text.h"

namespace {

// Captions of the dialog, from the language's string table.
enum Caption {
  // The captions are consecutive ids counting up from kTitle, so inserting or reordering an entry
  // here shifts the id of every entry after it.
  kTitle = 2240, kByScale, kBySize, kUseDimscale, kUniformScale, kProportional, kRotation,
  kRepeat, kExplode, kUseName, kAttReq, kAxisX, kAxisY, kAxisZ, kCannotWrite
};
constexpr int kOkButton = 2192;
constexpr int kCancelButton = 2193;

// Each call loads the text from the settings store anew, so a dialog built after a language change
// shows the new language.
QString t(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Gives a control an object name, by which it can be looked up with findChild, and returns it so
// creation and naming stay one expression.
template <class Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// X, Y and Z rows of one group.
void addAxes(QVBoxLayout* column, QLineEdit* x, QLineEdit* y, QLineEdit* z) {
  auto* form = new QFormLayout;
  form->addRow(t(kAxisX), x);
  form->addRow(t(kAxisY), y);
  form->addRow(t(kAxisZ), z);
  column->addLayout(form);
}

}  // namespace

InsertSettingsDialog::InsertSettingsDialog(const library::InsertSettings& record, QWidget* parent)
    : QDialog(parent), original_(record) {
  setWindowTitle(t(kTitle));

  // The two radio buttons head boxes of their own, so a group keeps them exclusive.
  auto* scaleBox = new QGroupBox(this);
  auto* scaleColumn = new QVBoxLayout(scaleBox);
  byScale_ = named(new QRadioButton(t(kByScale), scaleBox), "byScale");
  useDimscale_ = named(new QCheckBox(t(kUseDimscale), scaleBox), "useDimscale");
  scaleX_ = named(new QLineEdit(scaleBox), "scaleX");
  scaleY_ = named(new QLineEdit(scaleBox), "scaleY");
  scaleZ_ = named(new QLineEdit(scaleBox), "scaleZ");
  uniformScale_ = named(new QCheckBox(t(kUniformScale), scaleBox), "uniformScale");
  scaleColumn->addWidget(byScale_);
  scaleColumn->addWidget(useDimscale_);
  addAxes(scaleColumn, scaleX_, scaleY_, scaleZ_);
  scaleColumn->addWidget(uniformScale_);
  scaleColumn->addStretch();

  auto* sizeBox = new QGroupBox(this);
  auto* sizeColumn = new QVBoxLayout(sizeBox);
  bySize_ = named(new QRadioButton(t(kBySize), sizeBox), "bySize");
  length_ = named(new QLineEdit(sizeBox), "length");
  width_ = named(new QLineEdit(sizeBox), "width");
  height_ = named(new QLineEdit(sizeBox), "height");
  proportional_ = named(new QCheckBox(t(kProportional), sizeBox), "proportional");
  sizeColumn->addWidget(bySize_);
  addAxes(sizeColumn, length_, width_, height_);
  sizeColumn->addWidget(proportional_);
  sizeColumn->addStretch();

  auto* mode = new QButtonGroup(this);
  mode->addButton(byScale_);
  mode->addButton(bySize_);

  auto* groups = new QHBoxLayout;
  groups->addWidget(scaleBox);
  groups->addWidget(sizeBox);

  rotation_ = named(new QLineEdit(this), "rotation");
  auto* rotationLabel = new QLabel(t(kRotation), this);
  rotationLabel->setBuddy(rotation_);
  auto* rotationRow = new QHBoxLayout;
  rotationRow->addWidget(rotationLabel);
  rotationRow->addWidget(rotation_, 1);

  repeat_ = named(new QCheckBox(t(kRepeat), this), "repeat");
  explode_ = named(new QCheckBox(t(kExplode), this), "explode");
  useName_ = named(new QCheckBox(t(kUseName), this), "useName");
  baseName_ = named(new QLineEdit(this), "baseName");
  // A character limit; OK cuts to the byte limit of the file.
  baseName_->setMaxLength(static_cast<int>(library::settings::kMaxBlockNameBytes));
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(useName_);
  nameRow->addWidget(baseName_, 1);
  attReq_ = named(new QCheckBox(t(kAttReq), this), "attReq");

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(t(kOkButton), QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton(t(kCancelButton), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(rotationRow);
  layout->addWidget(repeat_);
  layout->addWidget(explode_);
  layout->addLayout(nameRow);
  layout->addWidget(attReq_);
  layout->addWidget(buttons);
  // A fixed size constraint makes the dialog take its layout's size hint and stops the user from
  // resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The controls are filled before the toggled signals are connected, so the setChecked calls in
  // fill() do not run applyEnabling once per checkbox. A single explicit call afterwards sets the
  // first state. byScale_ is not in the list because the exclusive group always toggles bySize_
  // along with it.
  fill(record);
  const std::initializer_list<QAbstractButton*> governing = {bySize_, useDimscale_, uniformScale_, proportional_,
                                                              useName_};
  for (QAbstractButton* button : governing)
    connect(button, &QAbstractButton::toggled, this, [this] { applyEnabling(); });
  applyEnabling();
}

void InsertSettingsDialog::fill(const library::InsertSettings& r) {
  (r.bySize ? bySize_ : byScale_)->setChecked(true);
  useDimscale_->setChecked(r.useDimscale);
  scaleX_->setText(qs(library::realText(r.scaleX)));
  scaleY_->setText(qs(library::realText(r.scaleY)));
  scaleZ_->setText(qs(library::realText(r.scaleZ)));
  uniformScale_->setChecked(r.uniformScale);
  length_->setText(qs(library::realText(r.length)));
  width_->setText(qs(library::realText(r.width)));
  height_->setText(qs(library::realText(r.height)));
  proportional_->setChecked(r.proportional);
  rotation_->setText(qs(library::realText(r.rotation)));
  // The count is shown only as repeat or not. record() always writes back timesForRepeat's value,
  // so a stored count is replaced by that value on OK.
  repeat_->setChecked(library::repeatsInsertion(r.times));
  explode_->setChecked(r.explode);
  useName_->setChecked(r.useName);
  baseName_->setText(qs(r.baseName));
  attReq_->setChecked(r.attReq);
}

void InsertSettingsDialog::applyEnabling() {
  // The rules live in insertDialogEnabling; this only applies its answer. A disabled field keeps
  // its text, and record() still reads it.
  const auto e = library::insertDialogEnabling({bySize_->isChecked(), useDimscale_->isChecked(),
                                                uniformScale_->isChecked(), proportional_->isChecked(),
                                                useName_->isChecked()});
  useDimscale_->setEnabled(e.useDimscale);
  scaleX_->setEnabled(e.scaleX);
  uniformScale_->setEnabled(e.uniformScale);
  scaleY_->setEnabled(e.scaleY);
  scaleZ_->setEnabled(e.scaleZ);
  length_->setEnabled(e.length);
  proportional_->setEnabled(e.proportional);
  width_->setEnabled(e.width);
  height_->setEnabled(e.height);
  baseName_->setEnabled(e.baseName);
}

library::InsertSettings InsertSettingsDialog::record() const {
  // Starting from the original record keeps every field that has no control here unchanged in the
  // result.
  library::InsertSettings r = original_;
  r.bySize = bySize_->isChecked() ? 1 : 0;
  r.useDimscale = useDimscale_->isChecked();
  r.uniformScale = uniformScale_->isChecked();
  r.scaleX = library::scaleFromText(text(scaleX_));
  r.scaleY = library::scaleFromText(text(scaleY_));
  r.scaleZ = library::scaleFromText(text(scaleZ_));
  r.proportional = proportional_->isChecked();
  r.length = library::realFromText(text(length_), library::settings::insert::kLength);
  r.width = library::realFromText(text(width_), library::settings::insert::kWidth);
  r.height = library::realFromText(text(height_), library::settings::insert::kHeight);
  r.rotation = library::realFromText(text(rotation_), library::settings::insert::kRotation);
  r.times = library::timesForRepeat(repeat_->isChecked());
  r.explode = explode_->isChecked();
  r.baseName = library::storedBaseName(text(baseName_));
  // The file's reader switches naming off for a name that cannot be a block's.
  r.useName = useName_->isChecked() && library::isAcceptableBaseName(r.baseName);
  r.attReq = attReq_->isChecked();
  return r;
}

void InsertSettingsDialog::accept() {
  // The same test as in record(): with naming unchecked, any name passes. On failure the name is
  // focused and selected so the user can type over it.
  if (useName_->isChecked() && !library::isAcceptableBaseName(library::storedBaseName(text(baseName_)))) {
    library::showMessage(strid::kInvalidInput, os::Icon::Warning);
    baseName_->setFocus();
    baseName_->selectAll();
    return;
  }
  // The settings store is written only after the name check, so an invalid name never reaches the
  // file.
  if (!library::settingsStore().setInsertSettings(record())) {
    // Closing would tell the user the settings were kept; they were not.
    library::showMessage(kCannotWrite, os::Icon::Error, os::Buttons::Ok, library::settingsStore().iniPath().string());
    return;
  }
  // written_ is set before the base accept() so that, once exec() returns Accepted, written() is
  // already true.
  written_ = true;
  QDialog::accept();
}

bool runInsertSettingsDialog(QWidget* parent) {
  InsertSettingsDialog dialog(library::settingsStore().insertSettings(), parent);
  // Cancel, closing the window and a failed write all give false.
  return dialog.exec() == QDialog::Accepted && dialog.written();
}
