#include "cad/app/host_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "cad/host/host.h"

namespace cadhost {
namespace {

// The drawing area. Drawing content is painted by the host's view painter once the
// drawing database has entities; until then it shows the empty model space.
class DrawingView : public QWidget {
 public:
  DrawingView() { setMinimumSize(400, 300); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(33, 40, 48));
    p.setPen(QColor(90, 100, 110));
    const int cx = width() / 2, cy = height() / 2;
    p.drawLine(cx - 20, cy, cx + 20, cy);
    p.drawLine(cx, cy - 20, cx, cy + 20);
  }
};

}  // namespace

HostWindow::HostWindow() {
  setCentralWidget(new DrawingView);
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
  layout->addWidget(history_);
  layout->addWidget(input_);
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
  statusBar()->showMessage(QString::fromStdString(request.prompt).trimmed());
  QEventLoop loop;
  waiting_ = &loop;
  answer_.reset();
  loop.exec();
  waiting_ = nullptr;
  statusBar()->showMessage(tr("Ready"));
  return answer_.value_or(InputEvent::make(InputEvent::End));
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
}

void HostWindow::modalStateChanged(bool modal) {
  // In the modal state the host ignores input while an application window works for it.
  setEnabled(!modal);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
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
  if (waiting_) {
    answer_ = line.isEmpty() ? InputEvent::make(InputEvent::Enter) : InputEvent::makeText(line.toStdString());
    waiting_->quit();
    return;
  }
  Host::instance().execute(line.toStdString());
  updateTitle();
}

void HostWindow::updateTitle() {
  auto* doc = Host::instance().currentDocument();
  setWindowTitle(QStringLiteral("cadhost - [%1]")
                     .arg(doc ? QString::fromStdString(doc->name()) : QString()));
}

}  // namespace cadhost
