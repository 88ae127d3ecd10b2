// The library window driven by the keyboard and the mouse as a user drives it: real key and
// mouse events through the window system (right clicks become context-menu events there),
// on the offscreen platform. Renaming in place, refusals that say why, the drawing context
// menu, the commands that follow the list's focus, and the view modes of the list.

// Mouse events go through the window system, as a user's do: that is where a right click
// becomes a context-menu event.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <fstream>
#include <functional>

#include "drawing/dwg_fixture.h"
#include "library/command_ids.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "packages/entry_compressor.h"
#include "packages/my_zip_archive.h"
#include "packages/temp_block_folder.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/dir_tree_view.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/main_frame.h"
#include "window/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace library::cmd;
using dvtest::drawingNamed;
using dvtest::fileBytes;

// A host that takes every request and keeps the pending one.
class RecordingHost : public library::HostRequests {
 public:
  explicit RecordingHost(fs::path tempBase) : folder_(std::move(tempBase)) {}
  std::uint32_t pendingRequest() const override { return pending; }
  void setPendingRequest(std::uint32_t id) override { pending = id; }
  bool send(int id, const std::string& path) override {
    sent.push_back({id, path});
    return true;
  }
  std::string lastWrittenBlockPath() const override { return {}; }
  TempBlockFolder& extractionFolder() override { return folder_; }

  std::uint32_t pending = 0;
  std::vector<std::pair<int, std::string>> sent;

 private:
  TempBlockFolder folder_;
};

class LibraryWindowInput : public dvtest::LibraryHomeTest {
 protected:
  void SetUp() override { prepareHome({"Lib/门窗", "mnt/parts"}); }
  void writeIni(const std::string& utf8) { home_.write("Vello.ini", os::toCp936(utf8)); }
  CMainFrame& open() {
    auto doc = std::make_unique<CZIRUdaDoc>();
    doc->open(home_ / "Lib.dat");
    auto env = std::make_unique<dvtest::FakeTreeEnvironment>();
    env->mounts = {home_ / "mnt"};
    frame_.reset(new CMainFrame(std::move(doc), std::move(env)));
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    frame_->setHostRequests(&host_);
    frame_->setGeometry(40, 40, 1000, 640);
    frame_->show();
    frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    // The tree shows LastPath in the list once its selection timer fired.
    QTest::qWait(CDirTreeView::kSelectionTimerMs + 100);
    return *frame_;
  }
  QAbstractItemView* view() { return frame_->list().currentView(); }
  int rowOf(const std::string& blockName) {
    for (int r = 0; r < frame_->list().model().rowCount(); ++r)
      if (frame_->list().model().row(r).cells[0] == blockName) return r;
    return -1;
  }
  QPoint rowPoint(const std::string& blockName) {
    return view()->visualRect(frame_->list().model().index(rowOf(blockName), 0)).center();
  }
  void clickRow(const std::string& blockName, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(view()->viewport(), button, {}, rowPoint(blockName));
  }
  void clickTreeSelection() {
    CDirTreeView& tree = frame_->tree();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.currentItem()).center());
  }
  QLineEdit* editBox() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
  std::string status() { return frame_->statusBar()->currentMessage().toStdString(); }
  // Runs `act` and answers what the popup menu it opens showed; `choose` picks an entry by
  // its text (empty: the menu is closed).
  QStringList popupDuring(const std::function<void()>& act, const QString& choose = {}) {
    QStringList shown;
    // Looks for the menu while it runs its own event loop; gives up after a while.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) {
        if (++tries > 40) poll.stop();
        return;
      }
      poll.stop();
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions()) {
        shown << a->text() + (a->isEnabled() ? "" : " (disabled)");
        if (a->text() == choose) chosen = a;
      }
      if (chosen) chosen->trigger();
      menu->close();
    });
    poll.start(50);
    act();
    QTest::qWait(100);
    return shown;
  }
  // Option bit 0x20: ZIP packages appear in the tree as folders.
  void showPackages() { library::settingsStore().modifyOptionBits(0x20, 0); }
  void makePackage() {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(home_ / "Lib/parts.zip", CMyZipArchive::zipCreate));
    for (const char* name : {"Doors\\door.dwg", "Doors\\gate.dwg"}) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(drawingNamed(fs::path(name).stem().string()), -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }

  RecordingHost host_{home_.path()};
};

TEST_F(LibraryWindowInput, EnterThatEndsAnInPlaceRenameEndsOnlyTheEdit) {
  // The edit opens with F2 or with a click on the selected row; either way the Enter that
  // takes the new name neither inserts nor closes the window.
  struct Case {
    bool byClick;
    const char* listStyle;  // 1 details, 3 list
  };
  for (const Case& c : {Case{false, "1"}, Case{true, "1"}, Case{false, "3"}}) {
    const bool byClick = c.byClick;
    SCOPED_TRACE(std::string(byClick ? "opened by a click on the selected row" : "opened by F2") + ", style " + c.listStyle);
    home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
    writeIni(std::string("[General]\r\nListStyle=0x0000000") + c.listStyle + "\r\nLastPath=我的图库\\门窗\r\nLastItems=door|\r\n");
    open();
    ASSERT_EQ(frame_->list().selectedNames(), "door|");
    if (byClick) {
      clickTreeSelection();
      clickRow("door");
      QTest::qWait(QApplication::doubleClickInterval() + 200);
    } else {
      view()->setFocus();
      QTest::keyClick(view(), Qt::Key_F2);
    }
    ASSERT_TRUE(editBox());
    QTest::keyClick(editBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editBox(), "porch");
    QTest::keyClick(editBox(), Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(frame_->list().model().row(0).cells[0], "porch");
    EXPECT_TRUE(host_.sent.empty());
    EXPECT_EQ(host_.pending, 0u);
    EXPECT_TRUE(frame_->isVisible());

    // Enter on the row itself still inserts.
    QTest::keyClick(view(), Qt::Key_Return);
    QTest::qWait(50);
    ASSERT_EQ(host_.sent.size(), 1u);
    EXPECT_EQ(host_.sent[0].first, kInsert);
    host_.sent.clear();
    host_.pending = 0;
    frame_.reset();
  }
}

TEST_F(LibraryWindowInput, ClickingTheSelectedRowLeavesSummaryAndPropertiesEnabled) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  home_.write("Lib/门窗/gate.dwg", drawingNamed("gate"));
  writeIni("[General]\r\nListStyle=0x00000001\r\nLastPath=我的图库\\门窗\r\nLastItems=door|\r\n");
  open();
  clickTreeSelection();
  frame_->updateCommandStates();
  EXPECT_FALSE(frame_->action(kDesignSummary)->isEnabled());  // the tree has the focus
  clickRow("door");
  // A click on the selected row opens its name for editing a moment later.
  QTest::qWait(QApplication::doubleClickInterval() + 200);
  frame_->updateCommandStates();
  EXPECT_TRUE(frame_->action(kDesignSummary)->isEnabled());
  EXPECT_TRUE(frame_->action(kProperties)->isEnabled());
}

TEST_F(LibraryWindowInput, RefusedRenameOrDeleteSaysWhyInTheStatusBar) {
  makePackage();
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  home_.write("mnt/parts/bolt.dwg", drawingNamed("bolt"));
  writeIni("[General]\r\nListStyle=0x00000001\r\n");
  showPackages();
  open();
  const std::string mount = (home_ / "mnt").string();
  constexpr int kMenuRename = 0;  // the menu's Rename instead of a key
  struct Case {
    std::string folder;
    bool inList;     // the list has the focus, else the tree
    int key;         // F2, Delete, or kMenuRename
    int fileFilter;  // General/FileFilter
    std::string says;
  };
  const Case cases[] = {
      {"我的图库\\parts.zip\\Doors", true, Qt::Key_F2, 1, "不能修改“Doors”：ZIP压缩包中的内容在这里只能浏览和插入。"},
      {"我的图库\\parts.zip\\Doors", false, Qt::Key_F2, 1, "不能修改“Doors”：ZIP压缩包中的内容在这里只能浏览和插入。"},
      {"我的电脑\\" + mount + "\\parts", true, kMenuRename, 1, "不能修改“parts”：它在图库之外"},
      {"我的电脑\\" + mount + "\\parts", false, Qt::Key_F2, 1, "不能修改“parts”：它在图库之外"},
      {"我的电脑\\" + mount + "\\parts", false, Qt::Key_Delete, 1, "不能修改“parts”：它在图库之外"},
      {"我的电脑\\" + mount, false, Qt::Key_F2, 1, "它是一个文件系统的根目录。"},
      {"我的图库", false, Qt::Key_F2, 1, "不能修改“我的图库”：它是目录树的根。"},
      {"我的图库", false, Qt::Key_Delete, 1, "不能修改“我的图库”：它是目录树的根。"},
      {"我的图库\\门窗", true, Qt::Key_F2, 0, "只有在“图块文件(*.dwg)”过滤方式下才能重命名图块。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + (c.inList ? " in the list, " : " in the tree, ") + std::to_string(c.key));
    frame_->runCommand(c.fileFilter == 0 ? kFilterAll : kFilterDrawings);
    ASSERT_TRUE(frame_->selectFolder(c.folder));
    frame_->statusBar()->clearMessage();
    QWidget* pane = c.inList ? static_cast<QWidget*>(view()) : &frame_->tree();
    if (c.inList) {
      frame_->list().selectRow(0, true);
      ASSERT_GT(frame_->list().model().rowCount(), 0);
    }
    pane->setFocus();
    if (c.key == kMenuRename) {
      frame_->updateCommandStates();
      ASSERT_TRUE(frame_->action(kRename)->isEnabled());
      frame_->action(kRename)->trigger();
    } else {
      QTest::keyClick(pane, static_cast<Qt::Key>(c.key));
    }
    EXPECT_NE(status().find(c.says), std::string::npos) << status();
    EXPECT_FALSE(editBox());
    EXPECT_TRUE(prompter_.records().empty());
  }
  // After a switch to English the status bar speaks English, in the folder already shown.
  frame_->runCommand(kFilterDrawings);
  ASSERT_TRUE(frame_->selectFolder("我的图库\\parts.zip\\Doors"));
  frame_->runCommand(kEnglish);
  view()->setFocus();
  QTest::keyClick(view(), Qt::Key_F2);
  EXPECT_EQ(status(), "'Doors' cannot be changed: the contents of a ZIP package can only be browsed and inserted here.");
}

TEST_F(LibraryWindowInput, ClearSummaryInAPackageSaysWhyAndLeavesThePackage) {
  makePackage();
  writeIni("[General]\r\nListStyle=0x00000001\r\n");
  showPackages();
  open();
  const std::string before = fileBytes(home_ / "Lib/parts.zip");

  ASSERT_TRUE(frame_->selectFolder("我的图库\\parts.zip\\Doors"));
  view()->setFocus();
  frame_->list().selectAllRows();
  frame_->runCommand(kClearSummary);
  EXPECT_TRUE(prompter_.records().empty());  // no question: nothing would be cleared
  EXPECT_NE(status().find("ZIP压缩包中的内容在这里只能浏览和插入"), std::string::npos) << status();
  EXPECT_EQ(fileBytes(home_ / "Lib/parts.zip"), before);
}

TEST_F(LibraryWindowInput, RightClickOnARowShowsTheDrawingMenuAndRunsItsChoice) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  home_.write("Lib/门窗/gate.dwg", drawingNamed("gate"));
  writeIni("[General]\r\nListStyle=0x00000001\r\nLastPath=我的图库\\门窗\r\nLastItems=door|\r\n");
  open();
  // Another window of the process is active: the right click still gets the list's menu.
  QWidget other;
  other.setGeometry(1100, 40, 200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  const QStringList shown = popupDuring([&] { clickRow("gate", Qt::RightButton); }, "插入(&I)...");
  // With a host, the new-block commands work on the library folder and its one selected row.
  EXPECT_EQ(shown, (QStringList{"插入(&I)...", "新建图块(&N)...", "新建并替换(&P)...",
                                "在ACAD中打开(&O)... (disabled)", "剪切(&T)", "复制(&C)",
                                "粘贴(&P) (disabled)", "属性"}));
  // The row under the click became the selection, and the choice went to it.
  EXPECT_EQ(frame_->list().selectedNames(), "gate|");
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0], (std::pair<int, std::string>{kInsert, (home_ / "Lib/门窗/gate.dwg").string()}));
  // Not over a row: no menu.
  EXPECT_TRUE(popupDuring([&] {
                QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, QPoint(5, view()->viewport()->height() - 5));
              }).isEmpty());
}

TEST_F(LibraryWindowInput, ViewModeButtonsEachShowTheirOwnPicture) {
  open();
  const QImage information = frame_->style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16).toImage();
  std::vector<QImage> pictures;
  for (int id : {kViewThumbnails, kViewSmallIcons, kViewList, kViewDetails}) {
    QWidget* button = frame_->toolbar().widgetForAction(frame_->action(id));
    ASSERT_TRUE(button && button->isVisible()) << id;
    const QImage picture = frame_->action(id)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull()) << id;
    EXPECT_NE(picture, information.convertToFormat(QImage::Format_ARGB32)) << id;
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << id;
    pictures.push_back(picture);
  }
}

class ListViewModes : public LibraryWindowInput {
 protected:
  void openWithNames(const std::vector<std::string>& names) {
    for (const auto& n : names) home_.write("Lib/门窗/" + n + ".dwg", drawingNamed(n));
    writeIni("[General]\r\nListStyle=0x00000001\r\nLastPath=我的图库\\门窗\r\n");
    open();
  }
  void clickViewButton(int id) {
    QTest::mouseClick(frame_->toolbar().widgetForAction(frame_->action(id)), Qt::LeftButton);
    QTest::qWait(50);
  }
  QRect rectOf(int row) { return view()->visualRect(frame_->list().model().index(row, 0)); }
};

TEST_F(ListViewModes, SmallIconsAndListShowWholeNames) {
  // The short name sorts last, where the list once took every item's size from.
  const std::vector<std::string> names = {"example_r14_door_with_a_long_name", "a"};
  openWithNames(names);
  for (const std::vector<int>& clicks : std::vector<std::vector<int>>{
           {kViewList}, {kViewSmallIcons}, {kViewThumbnails, kViewList}, {kViewThumbnails, kViewSmallIcons}}) {
    for (int id : clicks) clickViewButton(id);
    SCOPED_TRACE(clicks.back());
    const QFontMetrics metrics(view()->font());
    for (int r = 0; r < frame_->list().model().rowCount(); ++r) {
      const QString name = QString::fromStdString(frame_->list().model().row(r).cells[0]);
      EXPECT_GE(rectOf(r).width(), metrics.horizontalAdvance(name) + 16) << name.toStdString();
    }
  }
}

TEST_F(ListViewModes, ThumbnailsLieInRowsWhicheverModeCameBefore) {
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) names.push_back("part_" + std::to_string(i));
  openWithNames(names);
  for (const std::vector<int>& clicks : std::vector<std::vector<int>>{{kViewThumbnails},
                                                                      {kViewList, kViewThumbnails},
                                                                      {kViewSmallIcons, kViewThumbnails},
                                                                      {kViewThumbnails, kViewList, kViewDetails, kViewThumbnails}}) {
    for (int id : clicks) clickViewButton(id);
    SCOPED_TRACE(std::to_string(clicks.size()) + " clicks from " + std::to_string(clicks.front()));
    const int n = frame_->list().model().rowCount();
    ASSERT_EQ(n, 7);
    // Left to right, then the next row below; no two pictures overlap.
    EXPECT_EQ(rectOf(1).top(), rectOf(0).top());
    EXPECT_GT(rectOf(1).left(), rectOf(0).left());
    for (int r = 1; r < n; ++r) {
      const bool sameRow = rectOf(r).top() == rectOf(r - 1).top();
      EXPECT_TRUE(sameRow ? rectOf(r).left() > rectOf(r - 1).left() : rectOf(r).top() > rectOf(r - 1).top()) << r;
      for (int s = 0; s < r; ++s) EXPECT_FALSE(rectOf(r).intersects(rectOf(s))) << r << " over " << s;
    }
    EXPECT_GT(rectOf(n - 1).top(), rectOf(0).top());  // wrapped to a second row
    clickViewButton(kViewDetails);
  }
}

}  // namespace
