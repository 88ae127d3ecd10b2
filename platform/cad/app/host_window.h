#pragma once
// The host's main window: a drawing view and a docked command line.

#include <QMainWindow>
#include <optional>

#include "cad/aced.h"
#include "cad/host/input_source.h"

class QEventLoop;
class QLineEdit;
class QPlainTextEdit;

namespace cadhost {

// Also the host's input source while it runs: a prompt waits in a local event loop until
// the user types a line (Enter alone is Enter), presses Escape or closes the window.
class HostWindow : public QMainWindow, public AcadFrame, public InputSource {
 public:
  HostWindow();
  ~HostWindow() override;

  // Appends command-line output.
  void appendOutput(std::string_view text);
  void BringToFront() override;
  InputEvent next(const InputRequest& request) override;

 protected:
  void modalStateChanged(bool modal) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void runLine();
  void updateTitle();

  QPlainTextEdit* history_;
  QLineEdit* input_;
  QEventLoop* waiting_ = nullptr;
  std::optional<InputEvent> answer_;
};

}  // namespace cadhost
