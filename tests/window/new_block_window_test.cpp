// The library window's half of New block (32810) and New and replace (32815), against a host
// of the test's own: the file the window names, and what it shows when the host comes back
// with the same command, on the offscreen platform.

#include <QTest>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <utility>
#include <vector>

#include "drawing/drawing_folder.h"
#include "library/command_ids.h"
#include "packages/temp_block_folder.h"
#include "window/dir_tree_view.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using dvtest::drawingNamed;
using library::cmd::kInsert;
using library::cmd::kNewAndReplace;
using library::cmd::kNewBlock;

// Takes the window's requests; the test plays the host's part.
class TestHost : public library::HostRequests {
 public:
  std::uint32_t pendingRequest() const override { return pending; }
  void setPendingRequest(std::uint32_t id) override { pending = id; }
  bool send(int id, const std::string& path) override {
    sent.emplace_back(id, path);
    return true;
  }
  std::string lastWrittenBlockPath() const override { return written; }
  TempBlockFolder& extractionFolder() override { return temp; }

  std::uint32_t pending = 0;
  std::vector<std::pair<int, std::string>> sent;
  std::string written;
  TempBlockFolder temp;
};

class NewBlockWindow : public dvtest::LibraryHomeTest {
 protected:
  void SetUp() override { prepareHome({"Lib/门窗"}); }
  fs::path folder() const { return home_.path() / "Lib" / "门窗"; }
  void open() {
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\nLastPath=我的图库\\门窗\r\n"));
    auto doc = std::make_unique<CZIRUdaDoc>();
    doc->open(home_ / "Lib.dat");
    frame_.reset(new CMainFrame(std::move(doc), std::make_unique<dvtest::FakeTreeEnvironment>()));
    // frame_ is released by the fixture, so Qt must not also delete the window when it closes.
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    frame_->setHostRequests(&host_);
    frame_->show();
    frame_->activateWindow();
    // Waits out the directory tree's selection timer, so that a timed selection has already run
    // and cannot move the tree after selectFolder picks the folder.
    QTest::qWait(CDirTreeView::kSelectionTimerMs + 100);
    ASSERT_TRUE(frame_->selectFolder("我的图库\\门窗"));
  }
  // Gives -1 when no row lists the file; shown then gives an empty string, so a test can assert
  // both presence and text.
  int rowOf(const std::string& fileName) {
    for (int r = 0; r < frame_->list().model().rowCount(); ++r)
      if (frame_->list().model().row(r).item.fileName == fileName) return r;
    return -1;
  }
  std::string shown(const std::string& fileName) {
    const int r = rowOf(fileName);
    return r < 0 ? std::string() : frame_->list().model().row(r).cells[0];
  }
  // Reads the block name back from the drawing file itself, not from the row, so a test can tell a
  // rename reached the disk; it is empty when the record cannot be read.
  std::string storedName(const fs::path& path) {
    dwg::DrawingItem item;
    return dwg::refreshRecord(item, path) ? item.blockName : std::string();
  }
  // The host's half: it wrote `bytes` to the file the window sent, and comes back.
  void hostWrites(int id, const std::string& bytes) {
    // The window must have sent exactly one request and left that same id pending; otherwise the
    // host would be answering a request that was never made.
    ASSERT_EQ(host_.sent.size(), 1u);
    ASSERT_EQ(host_.pending, static_cast<std::uint32_t>(id));
    // home_.write takes a path under the home, so the absolute path the window sent is made
    // relative first.
    home_.write(fs::relative(host_.sent.front().second, home_.path()).string(), bytes);
    host_.written = host_.sent.front().second;
    // Running the same command again while it is pending plays the host coming back, not a fresh
    // request.
    frame_->runCommand(id);
  }

  TestHost host_;
};

TEST_F(NewBlockWindow, NewBlockGetsTheNextFreeFileAndARowOpenForNaming) {
  // A drawing of the default file name is there already, and a row shows the default name.
  home_.write("Lib/门窗/newblk.dwg", drawingNamed("新建图块"));
  open();
  frame_->runCommand(kNewBlock);
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent.front().first, kNewBlock);
  EXPECT_EQ(fs::path(host_.sent.front().second), folder() / "newblk-1.dwg");
  // The new drawing carries no block name of its own, so the row shows the window's default name.
  hostWrites(kNewBlock, drawingNamed("", false));
  EXPECT_EQ(host_.pending, 0u);
  EXPECT_EQ(shown("newblk-1.dwg"), "新建图块 (1)");
  // Only the new row is selected, ready for naming.
  EXPECT_EQ(frame_->list().selectedRows(), std::vector<int>{rowOf("newblk-1.dwg")});
  // The name is being edited; what the user types becomes the drawing's block name.
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // The focused widget is the row's name editor; it is null if the row did not open for naming.
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "gate");
  QTest::keyClick(edit, Qt::Key_Return);
  // Gives the editor's commit time to write the name to the row and the file.
  QTest::qWait(20);
  EXPECT_EQ(shown("newblk-1.dwg"), "gate");
  EXPECT_EQ(storedName(folder() / "newblk-1.dwg"), "gate");
}

TEST_F(NewBlockWindow, FirstBlockOfAnEmptyFolderOpensForNamingToo) {
  open();
  frame_->runCommand(kNewBlock);
  ASSERT_EQ(host_.sent.size(), 1u);
  // With no clash the default file name is used without a suffix.
  EXPECT_EQ(fs::path(host_.sent.front().second), folder() / "newblk.dwg");
  hostWrites(kNewBlock, drawingNamed("", false));
  EXPECT_EQ(shown("newblk.dwg"), "新建图块");
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text().toStdString(), "新建图块");
}

TEST_F(NewBlockWindow, ReturnWithoutANewDrawingOfItsOwnAddsNoRow) {
  struct Case {
    const char* name;
    std::uint32_t pending;  // the request the host ends
    bool written;           // the last written block path names a drawing
  };
  // In the first case the host wrote nothing. In the second, the pending request is an insertion,
  // so the written path is not a new block. Either way the pending request is cleared, nothing is
  // sent and no row appears.
  const Case cases[] = {
      {"nothing written", kNewBlock, false},
      {"an insertion that never came back", kInsert, true},
  };
  home_.write("Lib/门窗/door.dwg", drawingNamed("门"));
  open();
  for (const Case& c : cases) {
    // stale.dwg is written after the folder was listed, so it gets a row only if the window
    // rereads the folder for it. It is removed after each case so the next case starts from the
    // same folder.
    home_.write("Lib/门窗/stale.dwg", drawingNamed("旧"));
    host_.pending = c.pending;
    host_.written = c.written ? (folder() / "stale.dwg").string() : std::string();
    frame_->runCommand(kNewBlock);
    EXPECT_EQ(host_.pending, 0u) << c.name;
    EXPECT_TRUE(host_.sent.empty()) << c.name;
    EXPECT_EQ(rowOf("stale.dwg"), -1) << c.name;
    fs::remove(folder() / "stale.dwg");
  }
}

TEST_F(NewBlockWindow, NewAndReplaceRereadsTheSelectedDrawing) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("门"));
  home_.write("Lib/门窗/wall.dwg", drawingNamed("墙"));
  open();
  // With nothing selected, New and replace has no drawing to replace and stays disabled.
  frame_->updateCommandStates();
  EXPECT_TRUE(frame_->action(kNewBlock)->isEnabled());
  EXPECT_FALSE(frame_->action(kNewAndReplace)->isEnabled());
  frame_->list().selectNames({"门"});
  frame_->runCommand(kNewAndReplace);
  ASSERT_EQ(host_.sent.size(), 1u);
  // Replace sends the selected drawing's own path, not a new free file name.
  EXPECT_EQ(fs::path(host_.sent.front().second), folder() / "door.dwg");
  // The host rewrites door.dwg with a block named 窗; the row rereads it while wall.dwg and the row
  // count stay as they were.
  hostWrites(kNewAndReplace, drawingNamed("窗"));
  EXPECT_EQ(host_.pending, 0u);
  EXPECT_EQ(shown("door.dwg"), "窗");
  EXPECT_EQ(shown("wall.dwg"), "墙");
  EXPECT_EQ(frame_->list().model().rowCount(), 2);
}

TEST_F(NewBlockWindow, WithoutAHostNewBlockIsDisabled) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("门"));
  open();
  // The host is removed after opening; even with a row selected, both commands are then disabled.
  frame_->setHostRequests(nullptr);
  frame_->list().selectNames({"门"});
  frame_->updateCommandStates();
  EXPECT_FALSE(frame_->action(kNewBlock)->isEnabled());
  EXPECT_FALSE(frame_->action(kNewAndReplace)->isEnabled());
}

}  // namespace
