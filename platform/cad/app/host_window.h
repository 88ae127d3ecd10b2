#pragma once
// The host's main window: a drawing view and a docked command line.

#include <QMainWindow>
#include <optional>

#include "cad/aced.h"
#include "cad/host/input_source.h"

class QEventLoop;
class QLineEdit;
class QLabel;
class QPlainTextEdit;

namespace cadhost {

class DrawingView;

// Also the host's input source while it runs: a prompt waits in a local event loop until
// the user types a line (Enter alone is Enter), picks a point in the drawing, moves the
// cursor during a drag, presses Escape or closes the window. Up and Down in the command
// line walk through the lines typed before.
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

  void answer(const InputEvent& e);

  DrawingView* view_;
  QLabel* coordinates_;
  QPlainTextEdit* history_;
  QLineEdit* input_;
  std::vector<QString> typed_;
  std::size_t typedPos_ = 0;
  QEventLoop* waiting_ = nullptr;
  std::optional<InputEvent> answer_;
};

}  // namespace cadhost
