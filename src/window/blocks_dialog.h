#pragma once
// The dialog "图块" (command 32811): the drawing open in the host on the left, the block
// definitions of the chosen drawing on the right, in table order. Without a drawing it says
// so with the internal-error message and both lists stay empty. Closing changes nothing.
// Main thread only (it reads the host's current drawing).

#include <QDialog>

class AcDbDatabase;
class QListWidget;
class QTreeWidget;

class CBlocksDialog : public QDialog {
 public:
  // Lists `drawing` (the host's current one when not given; nullptr: none is open).
  explicit CBlocksDialog(QWidget* parent = nullptr);
  CBlocksDialog(AcDbDatabase* drawing, QWidget* parent);

  QTreeWidget& drawings() { return *drawings_; }
  QListWidget& blocks() { return *blocks_; }

  // Selects the first drawing and lists its blocks; the message when there is none.
  void start();

 private:
  void showBlocksOf(int index);

  AcDbDatabase* drawing_ = nullptr;
  QTreeWidget* drawings_ = nullptr;
  QListWidget* blocks_ = nullptr;
};

// Shows the dialog modally over `parent`.
void runBlocksDialog(QWidget* parent);
