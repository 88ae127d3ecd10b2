#include "library/main_frame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

#include "cad/aced.h"
#include "library/settings_store.h"
#include "library/zirudadoc.h"

namespace {
QString text(int id) { return QString::fromStdString(settingsStore().loadString(id)); }
}  // namespace

CMainFrame::CMainFrame(std::unique_ptr<CZIRUdaDoc> doc) : doc_(std::move(doc)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty(kMarkerProperty, kMarker);
  setWindowTitle(text(57344));
  // The tree and the item list take the two panes of this splitter.
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->addWidget(new QWidget(splitter_));
  splitter_->addWidget(new QWidget(splitter_));
  setCentralWidget(splitter_);
  statusBar()->showMessage(text(57345));
  resize(900, 600);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::postCommand(int id) {
  QTimer::singleShot(0, this, [this, id] { onCommand(id); });
}

void CMainFrame::onCommand(int /*id*/) {
  // The command table is routed here as its commands arrive.
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  statusBar()->showMessage(text(61294));
  doc_->close();
  settingsStore().flushOptionBits();
  // Hand the user back to the host: its window is usable again and comes forward.
  if (AcadFrame* frame = acedGetAcadFrame()) {
    frame->EndModalState();
    frame->BringToFront();
  }
  event->accept();
}
