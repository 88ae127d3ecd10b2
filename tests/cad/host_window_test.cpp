// The host window as the input source of an interactive session: text another window types
// for the command line (the library window's requests) runs once the host is idle, and an
// Escape sent from another window ends the prompt that waits without cancelling the next one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/app/host_window.h"
#include "cad/host/host.h"
#include "support/qt_app.h"

namespace {

using cadhost::Host;

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::app();
    window_ = std::make_unique<cadhost::HostWindow>();
    Host::instance().setOutput([this](std::string_view t) { output_.append(t); });
    Host::instance().newDocument("Window.dwg");
  }
  void TearDown() override {
    Host::instance().closeCurrentDocument();
    Host::instance().setOutput(nullptr);
    window_.reset();
  }
  // Lets the event loop run as the user's session would, for a moment.
  static void idle(int ms = 100) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  int entities(const char* dxfName) {
    int n = 0;
    for (AcDbObjectId id : Host::instance().allEntities()) {
      AcDbEntity* e = nullptr;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      n += std::string(e->dxfName()) == dxfName;
      e->close();
    }
    return n;
  }

  std::unique_ptr<cadhost::HostWindow> window_;
  std::string output_;
};

TEST_F(HostWindowTest, TextTypedByAnotherWindowRunsOnceTheHostIsIdle) {
  const char text[] = "CIRCLE 5,5 2";
  ASSERT_TRUE(adsw_acadMainWnd()->copyData(1, text, sizeof text));
  EXPECT_EQ(entities("CIRCLE"), 0);  // not inside the other window's call
  idle();
  EXPECT_EQ(entities("CIRCLE"), 1) << output_;
}

TEST_F(HostWindowTest, EscapeFromAnotherWindowEndsTheWaitingPromptOnly) {
  // LINE waits for its next point in the window; the other window cancels it and types the
  // next command, as the library window does with its requests.
  QTimer::singleShot(50, [] {
    acedGetAcadDockCmdLine()->postChar(27);
    const char text[] = "CIRCLE 1,1 1";
    adsw_acadMainWnd()->copyData(1, text, sizeof text);
  });
  const char line[] = "LINE 0,0";
  ASSERT_TRUE(adsw_acadMainWnd()->copyData(1, line, sizeof line));
  idle(300);
  EXPECT_FALSE(Host::instance().isActive()) << output_;
  EXPECT_EQ(entities("LINE"), 0) << output_;
  EXPECT_EQ(entities("CIRCLE"), 1) << output_;
}

}  // namespace
