// The library window and the desktop's clipboard on a real X server (an Xvfb started here): what the window copies, xclip reads back as file URIs,
// and what xclip puts there as a file manager would, the window pastes. Skipped without
// Xvfb or xclip.

#include <QTest>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTreeView>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "drawing/dwg_fixture.h"
#include "library/clipboard_files.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/x11_display.h"
#include "window/dir_tree_view.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/main_frame.h"
#include "window/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using dvtest::drawingNamed;

// Registered before the application's environment, so it sets up first.
::testing::Environment* const display = ::testing::AddGlobalTestEnvironment(new dvtest::X11Display({"xclip"}));

// Runs a program while the event loop keeps answering the X server (the window owns the
// clipboard xclip asks for); its standard output.
std::string runWhileServing(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start(program, args);
  if (!input.isEmpty()) {
    p.write(input);
    p.closeWriteChannel();
  }
  for (int i = 0; i < 100 && p.state() != QProcess::NotRunning; ++i) QTest::qWait(50);
  return p.readAllStandardOutput().toStdString();
}

class ClipboardX11 : public dvtest::LibraryHomeTest {
 protected:
  void SetUp() override {
    if (!dvtest::X11Display::ready) GTEST_SKIP() << "needs Xvfb and xclip";
    dvtest::app();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "the application runs on " << QGuiApplication::platformName().toStdString();
    prepareHome({"Lib/门窗", "Lib/other"});
  }
  void open(const std::string& lastPath) {
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\nLastPath=" + lastPath + "\r\n"));
    auto doc = std::make_unique<CZIRUdaDoc>();
    doc->open(home_ / "Lib.dat");
    frame_.reset(new CMainFrame(std::move(doc), std::make_unique<dvtest::FakeTreeEnvironment>()));
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    frame_->show();
    frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    QTest::qWait(CDirTreeView::kSelectionTimerMs + 200);
  }
};

TEST_F(ClipboardX11, CopiedDrawingsReadBackWithXclipAsFileUris) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door", false));
  home_.write("Lib/门窗/door.sld", "slide");
  open("我的图库\\门窗");
  ASSERT_EQ(frame_->list().model().rowCount(), 1);
  frame_->list().currentView()->setFocus();
  frame_->list().selectRow(0, true);
  frame_->runCommand(library::cmd::kCopy);
  ASSERT_TRUE(frame_->transferRecord());
  const std::string uris = runWhileServing("xclip", {"-selection", "clipboard", "-t", "text/uri-list", "-o"});
  EXPECT_EQ(uris, library::fileUri(home_ / "Lib/门窗/door.dwg") + "\r\n" + library::fileUri(home_ / "Lib/门窗/door.sld") + "\r\n");
}

TEST_F(ClipboardX11, UrisXclipPutOnTheClipboardArePastedIntoALibraryFolder) {
  dvtest::TempDir elsewhere;
  elsewhere.write("bolt.dwg", drawingNamed("bolt", false));
  open("我的图库\\other");
  // xclip keeps serving the clipboard in the background, as a file manager would.
  runWhileServing("xclip", {"-selection", "clipboard", "-t", "text/uri-list", "-i"},
                  QByteArray::fromStdString(library::fileUri(elsewhere / "bolt.dwg") + "\r\n"));
  QTest::qWait(200);
  frame_->tree().setFocus();
  frame_->updateCommandStates();
  ASSERT_TRUE(frame_->action(library::cmd::kPaste)->isEnabled());
  frame_->runCommand(library::cmd::kPaste);
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/bolt.dwg"));
  ASSERT_EQ(frame_->list().model().rowCount(), 1);
  EXPECT_EQ(frame_->list().model().row(0).item.fileName, "bolt.dwg");
}

}  // namespace
