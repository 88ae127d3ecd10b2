#include "cad/app/host_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "cad/app/drawing_view.h"
#include "cad/host/host.h"

namespace cadhost {

HostWindow::HostWindow() {
  view_ = new DrawingView([this](const InputEvent& e) { answer(e); });
  setCentralWidget(view_);
  coordinates_ = new QLabel(this);
  statusBar()->addPermanentWidget(coordinates_);
  view_->setCoordinateListener([this](const AcGePoint3d& p) {
    coordinates_->setText(QStringLiteral("%1, %2").arg(p.x, 0, 'f', 4).arg(p.y, 0, 'f', 4));
  });
  auto* dock = new QDockWidget(tr("Command line"), this);
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* panel = new QWidget(dock);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  history_ = new QPlainTextEdit(panel);
  history_->setReadOnly(true);
  history_->setMaximumBlockCount(5000);
  history_->setMinimumHeight(90);
  input_ = new QLineEdit(panel);
  input_->setPlaceholderText(tr("Type a command"));
  input_->installEventFilter(this);
  options_ = new QWidget(panel);
  optionsLayout_ = new QHBoxLayout(options_);
  optionsLayout_->setContentsMargins(0, 0, 0, 0);
  optionsLayout_->setSpacing(2);
  options_->hide();
  // The keyboard belongs to the command line: a click in the drawing gives it back there, and
  // keys typed while the history has the focus are passed on to it.
  view_->setFocusPolicy(Qt::ClickFocus);
  view_->setFocusProxy(input_);
  history_->installEventFilter(this);
  input_->setFocus();
  auto* inputRow = new QHBoxLayout;
  inputRow->addWidget(input_, 1);
  inputRow->addWidget(options_);
  layout->addWidget(history_);
  layout->addLayout(inputRow);
  dock->setWidget(panel);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  connect(input_, &QLineEdit::returnPressed, this, [this] { runLine(); });
  statusBar()->showMessage(tr("Ready"));
  resize(1100, 760);
  updateTitle();
  Host::instance().setFrame(this);
  Host::instance().setInputSource(this);
}

HostWindow::~HostWindow() {
  Host::instance().setInputSource(nullptr);
  Host::instance().setFrame(nullptr);
}

InputEvent HostWindow::next(const InputRequest& request) {
  if (waiting_) return InputEvent::make(InputEvent::End);  // never two prompts at once
  showRequest(request);
  QEventLoop loop;
  waiting_ = &loop;
  answer_.reset();
  loop.exec();
  waiting_ = nullptr;
  clearRequest();
  return answer_.value_or(InputEvent::make(InputEvent::End));
}

void HostWindow::textTyped() {
  // From the event loop: the window that typed finishes its own work first.
  QTimer::singleShot(0, this, &HostWindow::runTypedLines);
}

void HostWindow::interrupted() {
  // The host sees its pending cancel when it looks again; answering Cancel here as well would
  // cancel the next prompt too.
  answer(InputEvent::make(InputEvent::Idle));
}

void HostWindow::runTypedLines() {
  if (!Host::instance().runPending()) return;
  updateTitle();
  view_->update();
  // Lines typed while those ran wait for the next idle moment.
  QTimer::singleShot(0, this, &HostWindow::runTypedLines);
}

void HostWindow::showRequest(const InputRequest& request) {
  statusBar()->showMessage(QString::fromStdString(request.prompt).trimmed());
  auto options = promptOptions(request.prompt, request.keywords);
  // A drag asks again after every cursor move; the items stay unless the prompt changed.
  if (request.keywords != shownKeywords_ || request.prompt != shownPrompt_) {
    shownKeywords_ = request.keywords;
    shownPrompt_ = request.prompt;
    showOptions(options);
  }
  view_->setWaitingFor(request.kind, std::move(options));
  // The drawing shows what the command changed so far (a dragged block where it is now).
  view_->update();
}

void HostWindow::clearRequest() {
  view_->setWaitingFor(InputRequest::Command);
  if (!shownKeywords_.empty()) showOptions({});
  shownKeywords_.clear();
  shownPrompt_.clear();
  statusBar()->showMessage(tr("Ready"));
}

void HostWindow::showOptions(const std::vector<PromptOption>& options) {
  while (std::unique_ptr<QLayoutItem> item{optionsLayout_->takeAt(0)}) {
    // Hidden at once (a screenshot may come before the deletion); deleted later, as the
    // click that got here may still be on its way out of the button.
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
  }
  for (const PromptOption& o : options) {
    auto* button = new QToolButton(options_);
    button->setText(QString::fromStdString(o.label));
    button->setToolTip(QString::fromStdString(o.keyword));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Exactly what typing the keyword would answer; typing goes on in the command line.
    connect(button, &QToolButton::clicked, this, [this, keyword = o.keyword] {
      input_->setFocus();
      answer(InputEvent::makeText(keyword));
    });
    optionsLayout_->addWidget(button);
  }
  options_->setVisible(!options.empty());
}

void HostWindow::showCursorAt(const AcGePoint3d& ucs) { view_->showCursorAt(ucs); }

void HostWindow::refresh() {
  updateTitle();
  view_->update();
}

void HostWindow::answer(const InputEvent& e) {
  if (!waiting_) {
    // A script waits instead of the window; it collects the answer (takeAnswer).
    if (e.kind != InputEvent::Idle) unclaimed_ = e;
    return;
  }
  answer_ = e;
  waiting_->quit();
}

std::optional<InputEvent> HostWindow::takeAnswer() { return std::exchange(unclaimed_, std::nullopt); }

void HostWindow::clickDrawingAt(const AcGePoint3d& ucs) {
  const QPointF at = view_->pixelOf(ucs);
  const QPointF global = view_->mapToGlobal(at);
  QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &move);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &release);
}

QPoint HostWindow::screenPointOf(const AcGePoint3d& ucs) const { return view_->mapToGlobal(view_->pixelOf(ucs)).toPoint(); }

bool HostWindow::dropOnDrawingAt(const std::vector<std::string>& files, const AcGePoint3d& ucs) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
  data.setUrls(urls);
  // The drop itself keeps the fraction of a pixel, so that the point lands where asked.
  const QPointF exact = view_->pixelOf(ucs);
  const QPoint at = exact.toPoint();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &move);
  QDropEvent drop(exact, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &drop);
  return drop.isAccepted();
}

void HostWindow::appendOutput(std::string_view text) {
  // Output arrives with leading line breaks, as on the host's command line.
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  history_->moveCursor(QTextCursor::End);
  history_->insertPlainText(s);
  history_->ensureCursorVisible();
}

void HostWindow::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  input_->setFocus();
}

void HostWindow::modalStateChanged(bool modal) {
  // In the modal state the host ignores input while an application window works for it.
  setEnabled(!modal);
  if (!modal) input_->setFocus();
}

bool HostWindow::passToCommandLine(QKeyEvent* key) {
  const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                      !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Up:
    case Qt::Key_Down:
      break;
    default:
      if (!typing) return false;
  }
  input_->setFocus();
  QCoreApplication::sendEvent(input_, key);
  return true;
}

void HostWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that no widget of the window took (the drawing view takes none) are typing; those
  // the command line itself let go on (it passes Enter to its parents) are done with.
  if (focusWidget() == input_ || !passToCommandLine(event)) QMainWindow::keyPressEvent(event);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == history_ && event->type() == QEvent::KeyPress) {
    // The history keeps its own copying and scrolling keys.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool own = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
                     key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
    if (!own && passToCommandLine(key)) return true;
  }
  if (watched == input_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !typed_.empty()) {
      if (key == Qt::Key_Up && typedPos_ > 0) --typedPos_;
      if (key == Qt::Key_Down && typedPos_ < typed_.size()) ++typedPos_;
      input_->setText(typedPos_ < typed_.size() ? typed_[typedPos_] : QString());
      return true;
    }
  }
  if (watched == input_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    input_->clear();
    if (waiting_) {
      answer_ = InputEvent::make(InputEvent::Cancel);
      waiting_->quit();
    } else {
      Host::instance().cancel();
    }
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // Closing the host ends the session, whatever application windows are still open; the
  // applications are unloaded after the event loop ends.
  event->accept();
  if (waiting_) waiting_->quit();  // the prompt ends without an answer
  QCoreApplication::quit();
}

void HostWindow::runLine() {
  QString line = input_->text();
  input_->clear();
  if (!line.isEmpty() && (typed_.empty() || typed_.back() != line)) typed_.push_back(line);
  typedPos_ = typed_.size();
  if (waiting_) {
    answer_ = line.isEmpty() ? InputEvent::make(InputEvent::Enter) : InputEvent::makeText(line.toStdString());
    waiting_->quit();
    return;
  }
  Host::instance().execute(line.toStdString());
  updateTitle();
  view_->update();
  runTypedLines();
}

void HostWindow::updateTitle() {
  auto* doc = Host::instance().currentDocument();
  setWindowTitle(QStringLiteral("cadhost - [%1]")
                     .arg(doc ? QString::fromStdString(doc->name()) : QString()));
}

}  // namespace cadhost
