#pragma once
// The insertion settings dialog "块插入参数" (command 32881): edits the section
// "Insert Settings" of the settings file.
//
// Main thread only; modal.

class QWidget;

// Shows the dialog filled from the settings store; OK writes the record back. True when the
// user confirmed and the record was written.
bool runInsertSettingsDialog(QWidget* parent);
