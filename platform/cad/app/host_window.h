#pragma once
// The host's main window: a drawing view and a docked command line, with the options of a
// waiting prompt as clickable items beside it.

#include <QMainWindow>
#include <optional>

#include "cad/aced.h"
#include "cad/app/prompt_options.h"
#include "cad/host/input_source.h"

class QEventLoop;
class QKeyEvent;
class QHBoxLayout;
class QLineEdit;
class QLabel;
class QPlainTextEdit;

namespace cadhost {

class DrawingView;

// Also the host's input source while it runs: a prompt waits in a local event loop until
// the user types a line (Enter alone is Enter), picks a point in the drawing, moves the
// cursor during a drag, picks an option of the prompt, presses Escape or closes the window.
// Up and Down in the command line walk through the lines typed before. The keyboard belongs
// to the command line: a click in the drawing or on an option leaves it there, and keys
// typed while another part of the window has the focus go to it.
//
// Under a script the script is the input source; the runner then tells the window what
// waits (showRequest) and where the cursor is, so that the window shows it.
class HostWindow : public QMainWindow, public AcadFrame, public InputSource {
 public:
  HostWindow();
  ~HostWindow() override;

  // Appends command-line output.
  void appendOutput(std::string_view text);
  void BringToFront() override;
  InputEvent next(const InputRequest& request) override;
  void textTyped() override;
  void interrupted() override;

  // Shows a waiting prompt: its text in the status bar, its options beside the command
  // line, what the drawing view answers; clearRequest returns to the command prompt.
  void showRequest(const InputRequest& request);
  void clearRequest();
  // Moves the drawing view's crosshair to a UCS point.
  void showCursorAt(const AcGePoint3d& ucs);
  // Clicks the left button in the drawing at a UCS point, through the view's own mouse
  // handling (a script's click). What the click answers while a script is the input source
  // is kept for takeAnswer.
  void clickDrawingAt(const AcGePoint3d& ucs);
  // Drops local files on the drawing at a UCS point as a drag from another window does,
  // through the view's own drag and drop handling (a script's drop). False when the view
  // refused them.
  bool dropOnDrawingAt(const std::vector<std::string>& files, const AcGePoint3d& ucs);
  // Where a UCS point of the drawing shows on the screen, in screen pixels.
  QPoint screenPointOf(const AcGePoint3d& ucs) const;
  // The answer a click or an option made while the window did not wait itself; once.
  std::optional<InputEvent> takeAnswer();
  // Shows the current drawing's name and draws it again.
  void refresh();

 protected:
  void modalStateChanged(bool modal) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void runLine();
  // Runs what other windows typed for the command line, once the host is idle.
  void runTypedLines();
  void updateTitle();

  void answer(const InputEvent& e);
  // Types a key into the command line when it is typing (text, Enter, Escape, Backspace,
  // Up, Down); false for other keys.
  bool passToCommandLine(QKeyEvent* key);
  void showOptions(const std::vector<PromptOption>& options);

  DrawingView* view_;
  QLabel* coordinates_;
  QPlainTextEdit* history_;
  QLineEdit* input_;
  QWidget* options_;
  QHBoxLayout* optionsLayout_;
  std::vector<std::string> shownKeywords_;
  std::string shownPrompt_;
  std::vector<QString> typed_;
  std::size_t typedPos_ = 0;
  QEventLoop* waiting_ = nullptr;
  std::optional<InputEvent> answer_;
  std::optional<InputEvent> unclaimed_;
};

}  // namespace cadhost
