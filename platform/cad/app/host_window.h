#pragma once
// The host's main window: a drawing view and a docked command line.

#include <QMainWindow>

#include "cad/aced.h"

class QLineEdit;
class QPlainTextEdit;

namespace cadhost {

class HostWindow : public QMainWindow, public AcadFrame {
 public:
  HostWindow();
  ~HostWindow() override;

  // Appends command-line output.
  void appendOutput(std::string_view text);
  void BringToFront() override;

 protected:
  void modalStateChanged(bool modal) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void runLine();
  void updateTitle();

  QPlainTextEdit* history_;
  QLineEdit* input_;
};

}  // namespace cadhost
