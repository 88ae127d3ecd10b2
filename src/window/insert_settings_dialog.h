#pragma once
// The insertion settings dialog "块插入参数" (command 32881): edits the section
// "Insert Settings" of the settings file.
//
// Main thread only; modal.

#include <QDialog>

#include "library/insert_settings.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// Shows the dialog filled from the settings store; OK writes the record back. True when the
// user confirmed and the record was written.
bool runInsertSettingsDialog(QWidget* parent);

// The dialog itself. It shows `record` and, on OK, writes the edited record through
// settingsStore() (the preset is a key of its own and is left alone). A base name that
// cannot name a block keeps it open with message 61262; so does a settings file that cannot
// be written, with a message naming it. Reals are shown and read in the settings file's own
// notation, never in the user's locale.
class InsertSettingsDialog : public QDialog {
 public:
  explicit InsertSettingsDialog(const library::InsertSettings& record, QWidget* parent = nullptr);

  // The record as the controls hold it now, in the values the settings file will give back.
  library::InsertSettings record() const;
  // True once OK wrote the record to the settings file.
  bool written() const { return written_; }

  void accept() override;

 private:
  void fill(const library::InsertSettings& record);
  void applyEnabling();

  library::InsertSettings original_;
  bool written_ = false;
  QRadioButton* byScale_ = nullptr;
  QRadioButton* bySize_ = nullptr;
  QCheckBox* useDimscale_ = nullptr;
  QLineEdit* scaleX_ = nullptr;
  QLineEdit* scaleY_ = nullptr;
  QLineEdit* scaleZ_ = nullptr;
  QCheckBox* uniformScale_ = nullptr;
  QLineEdit* length_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QCheckBox* proportional_ = nullptr;
  QLineEdit* rotation_ = nullptr;
  QCheckBox* repeat_ = nullptr;
  QCheckBox* explode_ = nullptr;
  QCheckBox* useName_ = nullptr;
  QLineEdit* baseName_ = nullptr;
  QCheckBox* attReq_ = nullptr;
};
