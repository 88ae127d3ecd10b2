// The host window as the input source of an interactive session: text another window types
// for the command line (the library window's requests) runs once the host is idle, and an
// Escape sent from another window ends the prompt that waits without cancelling the next one.
// Shown on the screen, it is driven by real mouse clicks and keys: picking in the drawing
// selects, and the keyboard always reaches the command line.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/ads.h"
#include "cad/app/drawing_view.h"
#include "cad/app/host_window.h"
#include "cad/host/host.h"
#include "drawing_fixture.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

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

// The window on the screen and active, with a door at 100,0 (its line runs to 110,0) and a
// line at 0,50 to 10,50, the drawing fitted to the view.
class ShownHostWindow : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    AcDbDatabase* db = Host::instance().currentDatabase();
    door_ = cadtest::insertReference(db, cadtest::defineDoor(db), {100, 0, 0});
    line_ = cadtest::appendToModelSpace(db, std::make_unique<AcDbLine>(AcGePoint3d(0, 50, 0), AcGePoint3d(10, 50, 0)));
    window_->show();
    // Without a window manager (a bare X server) nobody activates the window but itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    view()->zoomExtents();
  }
  void TearDown() override {
    Host::instance().pickfirst().clear();
    HostWindowTest::TearDown();
  }
  cadhost::DrawingView* view() { return static_cast<cadhost::DrawingView*>(window_->centralWidget()); }
  QLineEdit* commandLine() { return window_->findChild<QLineEdit*>(); }
  void clickDrawing(double x, double y) {
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, view()->pixelOf({x, y, 0}).toPoint());
  }
  // Keys as the window system delivers them: to whichever widget has the keyboard focus.
  void typeKeys(const std::string& text) {
    for (char c : text) QTest::keyClick(window_->windowHandle(), c);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Return);
  }
  // Runs the steps one after the other, a moment apart, once the prompt that the caller opens
  // next waits, as a user's clicks and keys come; Escape ends a prompt still waiting after two
  // seconds, so that a fault fails the test instead of hanging it.
  void whileWaiting(std::vector<std::function<void()>> steps) {
    int at = 0;
    for (auto& step : steps) QTimer::singleShot(at += 40, window_.get(), std::move(step));
    QTimer::singleShot(2000, window_.get(), [] { Host::instance().postEscape(); });
  }
  std::vector<AcDbObjectId> select(const resbuf* filter) {
    std::vector<AcDbObjectId> ids;
    ads_name ss;
    if (ads_ssget(nullptr, nullptr, nullptr, filter, ss) != RTNORM) return ids;
    long n = 0;
    ads_sslength(ss, &n);
    for (long i = 0; i < n; ++i) {
      ads_name e;
      AcDbObjectId id;
      ads_ssname(ss, i, e);
      acdbGetObjectId(id, e);
      ids.push_back(id);
    }
    ads_ssfree(ss);
    return ids;
  }
  std::vector<QToolButton*> optionButtons() {
    std::vector<QToolButton*> shown;
    for (QToolButton* b : window_->findChildren<QToolButton*>())
      if (b->isVisible()) shown.push_back(b);
    return shown;
  }

  AcDbObjectId door_, line_;
};

TEST_F(ShownHostWindow, ClickOnABlockReferenceSelectsItAtSelectObjects) {
  // A replacement's selection: block references only.
  resbuf* filter = ads_buildlist(2, "*", 0);
  whileWaiting({[this] { clickDrawing(105, 0); },
                [this] { clickDrawing(5, 50); },  // the line is no block reference
                [this] { QTest::keyClick(commandLine(), Qt::Key_Return); }});
  EXPECT_EQ(select(filter), std::vector<AcDbObjectId>{door_}) << output_;
  EXPECT_NE(output_.find("1 found"), std::string::npos) << output_;
  EXPECT_NE(output_.find("1 were filtered out."), std::string::npos) << output_;
  ads_relrb(filter);
}

TEST_F(ShownHostWindow, ClickAtTheCommandPromptPreselectsForTheNextProgram) {
  clickDrawing(105, 0);
  clickDrawing(5, 50);
  EXPECT_EQ(Host::instance().pickfirst(), (std::vector<AcDbObjectId>{door_, line_}));
  resbuf* filter = ads_buildlist(2, "*", 0);
  whileWaiting({});
  EXPECT_EQ(select(filter), std::vector<AcDbObjectId>{door_}) << output_;
  EXPECT_EQ(output_.find("Select objects:"), std::string::npos) << "nobody is asked: " << output_;
  ads_relrb(filter);
}

TEST_F(ShownHostWindow, TypingReachesTheCommandLineWhereverTheUserClicked) {
  const std::pair<const char*, std::function<void()>> clicks[] = {
      {"nothing yet", [] {}},
      {"the drawing", [this] { clickDrawing(60, 25); }},
      {"the drawing on an object", [this] { clickDrawing(5, 50); }},
      {"the history", [this] { QTest::mouseClick(window_->findChild<QPlainTextEdit*>()->viewport(), Qt::LeftButton); }},
  };
  int circles = 0;
  for (const auto& [where, click] : clicks) {
    click();
    typeKeys("CIRCLE 1,1 1");
    EXPECT_EQ(entities("CIRCLE"), ++circles) << "after a click on " << where << ":\n" << output_;
  }
}

TEST_F(ShownHostWindow, TypingGoesOnInTheCommandLineAfterAnOptionIsClicked) {
  whileWaiting({[this] {
                  for (QToolButton* b : optionButtons())
                    if (b->text() == QStringLiteral("缩放(S)")) QTest::mouseClick(b, Qt::LeftButton);
                },
                [this] { typeKeys("2"); }});
  ads_initget(0, "Basepoint miniHeight Scale");
  ads_point p;
  ASSERT_EQ(ads_getpoint(nullptr, "\n指定图块插入点，或者[基准点/最小字高(H)/缩放(S)]: ", p), RTKWORD) << output_;
  char kw[kAdsMaxString + 1];
  ads_getinput(kw);
  EXPECT_STREQ(kw, "Scale");
  ads_real scale = 0;
  ASSERT_EQ(ads_getreal("\n指定比例因子: ", &scale), RTNORM) << output_;
  EXPECT_EQ(scale, 2);
}

TEST_F(ShownHostWindow, ClashPromptShowsOneButtonPerChoice) {
  // "Custom" and "Rename" both answer the third choice; the prompt shows three.
  std::vector<QString> labels;
  whileWaiting({[this, &labels] {
    for (QToolButton* b : optionButtons()) labels.push_back(b->text());
    for (QToolButton* b : optionButtons())
      if (b->text() == QStringLiteral("Rename")) QTest::mouseClick(b, Qt::LeftButton);
  }});
  ads_initget(0, "Auto Overwrite Custom Rename");
  char kw[kAdsMaxString + 1] = {};
  ASSERT_EQ(ads_getkword("\nBlock 'door' already exists, [Auto rename/Overwrite/Rename]<Auto rename>: ", kw), RTNORM);
  EXPECT_STREQ(kw, "Rename");
  EXPECT_EQ(labels, (std::vector<QString>{"Auto rename", "Overwrite", "Rename"}));
}

// Drawings dropped on the view as a file manager's drag delivers them: enter, move and drop
// events carrying the files as "text/uri-list". A drawing door.dwg (a line 0,0 to 10,0) lies
// in a folder of its own.
class DropOnHostWindow : public ShownHostWindow {
 protected:
  void SetUp() override {
    ShownHostWindow::SetUp();
    AcDbDatabase door(true, true);
    cadtest::appendToModelSpace(&door, std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    ASSERT_EQ(door.saveAs((dir_ / "door.dwg").c_str()), Acad::eOk);
  }
  void TearDown() override {
    acedUnregisterDropHandler();
    ShownHostWindow::TearDown();
  }
  // True when the view took the drop.
  bool drop(const std::vector<std::string>& names, const AcGePoint3d& at) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& n : names) urls.push_back(QUrl::fromLocalFile(QString::fromStdString((dir_ / n).string())));
    data.setUrls(urls);
    const QPoint pixel = view()->pixelOf(at).toPoint();
    QDragEnterEvent enter(pixel, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(pixel, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &move);
    QDropEvent dropped(pixel, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &dropped);
    return dropped.isAccepted();
  }
  // How far apart two points may lie that the same pixel of the view shows.
  double pixelSize() {
    double cx, cy, scale;
    int w, h;
    view()->currentView(cx, cy, scale, w, h);
    return 1 / scale;
  }
  std::vector<AcGePoint3d> referencePositions() {
    std::vector<AcGePoint3d> at;
    for (AcDbObjectId id : Host::instance().allEntities()) {
      AcDbBlockReference* ref = nullptr;
      if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) continue;
      if (id != door_) at.push_back(ref->position());
      ref->close();
    }
    return at;
  }

  dvtest::TempDir dir_;
};

TEST_F(DropOnHostWindow, DroppedDrawingIsInsertedAtTheDropPointAndOneUndoTakesItBack) {
  // Without a handler, and with one that declines, the host's own INSERT takes the drop.
  for (bool declining : {false, true}) {
    int offered = 0;
    if (declining) acedRegisterDropHandler([&offered](const std::vector<std::string>&, const AcGePoint3d&) {
      ++offered;
      return false;
    });
    ASSERT_TRUE(drop({"door.dwg"}, {60, 25, 0}));
    EXPECT_TRUE(referencePositions().empty()) << "not inside the drag's delivery";
    idle();
    const auto placed = referencePositions();
    ASSERT_EQ(placed.size(), 1u) << output_;
    EXPECT_NEAR(placed[0].x, 60, pixelSize());
    EXPECT_NEAR(placed[0].y, 25, pixelSize());
    EXPECT_EQ(offered, declining ? 1 : 0);
    Host::instance().execute("U");
    EXPECT_TRUE(referencePositions().empty()) << output_;
  }
}

TEST_F(DropOnHostWindow, HandlerGetsTheDrawingsOnlyAndADragWithoutOneIsRefused) {
  std::vector<std::vector<std::string>> got;
  AcGePoint3d at;
  ASSERT_TRUE(acedRegisterDropHandler([&](const std::vector<std::string>& files, const AcGePoint3d& p) {
    got.push_back(files);
    at = p;
    return true;
  }));
  EXPECT_FALSE(drop({"notes.txt", "photo.png"}, {60, 25, 0}));
  ASSERT_TRUE(drop({"door.dwg", "notes.txt", "PLAN.DXF"}, {30, 40, 0}));
  idle();
  ASSERT_EQ(got.size(), 1u) << output_;
  EXPECT_EQ(got[0], (std::vector<std::string>{(dir_ / "door.dwg").string(), (dir_ / "PLAN.DXF").string()}));
  EXPECT_NEAR(at.x, 30, pixelSize());
  EXPECT_NEAR(at.y, 40, pixelSize());
  EXPECT_TRUE(referencePositions().empty()) << "the handler took it";
}

TEST_F(DropOnHostWindow, DropWhileAPromptWaitsCancelsTheCommandFirst) {
  // LINE waits for its next point when the drawing is dropped.
  QTimer::singleShot(50, [this] { drop({"door.dwg"}, {60, 25, 0}); });
  const char line[] = "LINE 0,0";
  ASSERT_TRUE(adsw_acadMainWnd()->copyData(1, line, sizeof line));
  idle(300);
  EXPECT_FALSE(Host::instance().isActive()) << output_;
  EXPECT_NE(output_.find("*Cancel*"), std::string::npos) << output_;
  EXPECT_EQ(entities("LINE"), 1) << "only the fixture's line: " << output_;
  EXPECT_EQ(referencePositions().size(), 1u) << output_;
}

}  // namespace
