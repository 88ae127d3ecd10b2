// Cut, copy and paste in the library window driven by the keyboard as a user drives it, on
// the offscreen platform: what moves on disk, what the list and the tree show afterwards,
// the refusals, and what other applications find on the clipboard.

#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <fstream>

#include "drawing/dwg_fixture.h"
#include "library/clipboard_files.h"
#include "library/command_ids.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/dir_tree_view.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/main_frame.h"
#include "window/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace library::cmd;
using dvtest::drawingNamed;
using dvtest::fileBytes;

// Fixture: a home with the folders Lib/门窗/sub and Lib/other. The clipboard is cleared so that no
// earlier data can feed a paste.
class TransferWindow : public dvtest::LibraryHomeTest {
 protected:
  void SetUp() override {
    prepareHome({"Lib/门窗/sub", "Lib/other"});
    QApplication::clipboard()->clear();
  }
  // Writes Vello.ini so that the window opens on lastPath, then builds, places, shows and
  // activates the frame. The final wait runs past the tree's selection timer, so the delayed
  // folder selection has filled the list before the test acts.
  CMainFrame& open(const std::string& lastPath) {
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\nLastPath=" + lastPath + "\r\n"));
    auto doc = std::make_unique<CZIRUdaDoc>();
    doc->open(home_ / "Lib.dat");
    frame_.reset(new CMainFrame(std::move(doc), std::make_unique<dvtest::FakeTreeEnvironment>()));
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    frame_->setGeometry(40, 40, 1000, 640);
    frame_->show();
    frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    QTest::qWait(CDirTreeView::kSelectionTimerMs + 100);
    return *frame_;
  }
  QAbstractItemView* view() { return frame_->list().currentView(); }
  // File names of all list rows, sorted, so that comparisons do not depend on the list's own
  // order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int r = 0; r < frame_->list().model().rowCount(); ++r) out.push_back(frame_->list().model().row(r).item.fileName);
    std::sort(out.begin(), out.end());
    return out;
  }
  int rowOf(const std::string& fileName) {
    for (int r = 0; r < frame_->list().model().rowCount(); ++r)
      if (frame_->list().model().row(r).item.fileName == fileName) return r;
    return -1;
  }
  void clickRow(const std::string& fileName, Qt::KeyboardModifiers modifiers = {}) {
    // Clicks the centre of column 1 of the named row in the viewport, as a user would. Ctrl as a
    // modifier adds the row to the selection.
    const QRect rect = view()->visualRect(frame_->list().model().index(rowOf(fileName), 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  // Selects a folder and gives the tree the focus, as a click on it would.
  void chooseFolder(const std::string& displayPath) {
    ASSERT_TRUE(frame_->selectFolder(displayPath));
    frame_->tree().setFocus();
    QTest::qWait(20);
  }
  // Gives the pane focus first, then sends Ctrl+k. The command then acts on whichever pane has
  // focus, tree or list. The 20 ms wait lets queued events run.
  void key(QWidget* pane, Qt::Key k) {
    pane->setFocus();
    QTest::keyClick(pane, k, Qt::ControlModifier);
    QTest::qWait(20);
  }
  // Returns the raw bytes of one clipboard format, or an empty string when that format is absent.
  std::string clipboard(const std::string& mime) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QString::fromStdString(mime))) return {};
    return data->data(QString::fromStdString(mime)).toStdString();
  }
  // Refreshes the command states before reading one of them, so the answer matches the current
  // selection and clipboard.
  bool enabled(int id) {
    frame_->updateCommandStates();
    return frame_->action(id)->isEnabled();
  }
  // The string ids of all messages shown so far, in the order they appeared.
  std::vector<int> messageIds() {
    std::vector<int> ids;
    for (const auto& r : prompter_.records()) ids.push_back(r.stringId);
    return ids;
  }
};

TEST_F(TransferWindow, CutDrawingsMoveWithTheirSlidesOnPasteAndCannotBePastedTwice) {
  // Three drawings, with slides only for door and gate.
  for (const char* name : {"door", "gate", "wall"}) home_.write(std::string("Lib/门窗/") + name + ".dwg", drawingNamed(name));
  home_.write("Lib/门窗/door.sld", "slide of door");
  home_.write("Lib/门窗/gate.sld", "slide of gate");
  open("我的图库\\门窗");
  ASSERT_EQ(rows(), (std::vector<std::string>{"door.dwg", "gate.dwg", "wall.dwg"}));
  clickRow("door.dwg");
  clickRow("gate.dwg", Qt::ControlModifier);
  // Ctrl+X in the list cuts the two rows selected by the click and the Ctrl+click.
  key(view(), Qt::Key_X);

  // The cut rows look ghosted; other applications see a cut of the drawings with their slides.
  ASSERT_TRUE(frame_->transferRecord());
  EXPECT_TRUE(frame_->list().model().row(rowOf("door.dwg")).cut);
  EXPECT_FALSE(frame_->list().model().row(rowOf("wall.dwg")).cut);
  // The drop-effect value written for a cut is a different four-byte value from the one written
  // for a copy in the next test. The URI list names each cut drawing and its slide, and nothing of
  // wall.
  EXPECT_EQ(clipboard(library::ownFormat("Preferred DropEffect")), std::string("\x02\0\0\0", 4));
  const std::string uris = clipboard("text/uri-list");
  for (const char* f : {"door.dwg", "door.sld", "gate.dwg", "gate.sld"})
    EXPECT_NE(uris.find(library::fileUri(home_ / "Lib/门窗" / f)), std::string::npos) << f;
  EXPECT_EQ(uris.find("wall"), std::string::npos);
  // Not where they came from.
  EXPECT_FALSE(enabled(kPaste));

  // Paste is enabled as soon as the chosen folder differs from the one the cut came from.
  chooseFolder("我的图库\\other");
  EXPECT_TRUE(enabled(kPaste));
  // Ctrl+V with the tree focused pastes into the selected folder. The slides move with their
  // drawings and arrive with their bytes intact.
  key(&frame_->tree(), Qt::Key_V);
  for (const char* f : {"door.dwg", "door.sld", "gate.dwg", "gate.sld"}) {
    EXPECT_TRUE(fs::exists(home_ / "Lib/other" / f)) << f;
    EXPECT_FALSE(fs::exists(home_ / "Lib/门窗" / f)) << f;
  }
  EXPECT_EQ(fileBytes(home_ / "Lib/other/door.sld"), "slide of door");
  // The list shows the target: the drawings arrived, plainly, and selected.
  EXPECT_EQ(rows(), (std::vector<std::string>{"door.dwg", "gate.dwg"}));
  // Row 0 is checked without rowOf because none of the arrived rows is ghosted any longer.
  EXPECT_FALSE(frame_->list().model().row(0).cut);
  EXPECT_EQ(frame_->list().selectedRows().size(), 2u);
  // A move is spent: nothing to paste, the clipboard is empty.
  EXPECT_FALSE(frame_->transferRecord());
  EXPECT_FALSE(enabled(kPaste));
  EXPECT_TRUE(clipboard("text/uri-list").empty());
  EXPECT_TRUE(prompter_.records().empty());

  chooseFolder("我的图库\\门窗");
  // The source folder keeps only the drawing that was not cut.
  EXPECT_EQ(rows(), (std::vector<std::string>{"wall.dwg"}));
}

TEST_F(TransferWindow, CopiedDrawingsPasteAgainAndAgain) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  open("我的图库\\门窗");
  clickRow("door.dwg");
  key(view(), Qt::Key_C);
  // text/plain carries the plain path of the copied file, and the copied row is not ghosted.
  EXPECT_EQ(clipboard(library::ownFormat("Preferred DropEffect")), std::string("\x05\0\0\0", 4));
  EXPECT_EQ(clipboard("text/plain"), (home_ / "Lib/门窗/door.dwg").string());
  EXPECT_FALSE(frame_->list().model().row(0).cut);

  chooseFolder("我的图库\\other");
  key(&frame_->tree(), Qt::Key_V);
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/door.dwg"));
  EXPECT_TRUE(fs::exists(home_ / "Lib/门窗/door.dwg"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"door.dwg"}));
  // After a paste from a copy, the record stays and Paste stays enabled, so a second paste into
  // sub also lands.
  ASSERT_TRUE(frame_->transferRecord());
  EXPECT_TRUE(enabled(kPaste));

  chooseFolder("我的图库\\门窗\\sub");
  key(&frame_->tree(), Qt::Key_V);
  EXPECT_TRUE(fs::exists(home_ / "Lib/门窗/sub/door.dwg"));
}

TEST_F(TransferWindow, FolderPastedIntoItselfOrItsOwnSubfolderIsRefused) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  open("我的图库\\门窗");
  chooseFolder("我的图库\\门窗");
  // With the tree focused, Ctrl+C copies the selected folder itself. The record is marked as a
  // folder, and text/plain holds the folder's path.
  key(&frame_->tree(), Qt::Key_C);
  ASSERT_TRUE(frame_->transferRecord());
  EXPECT_TRUE(frame_->transferRecord()->folder);
  EXPECT_EQ(clipboard("text/plain"), (home_ / "Lib/门窗").string());
  // Paste into the folder itself is not offered; asked anyway, it says why.
  EXPECT_FALSE(enabled(kPaste));
  // Paste is called directly on the copied folder even though it is disabled, which shows message
  // 61226. Pasting into its own sub folder then shows 61228, whose text names the folder in
  // quotes.
  frame_->pasteInto(frame_->tree().selectedNode(), false);
  chooseFolder("我的图库\\门窗\\sub");
  ASSERT_TRUE(enabled(kPaste));
  key(&frame_->tree(), Qt::Key_V);
  EXPECT_EQ(messageIds(), (std::vector<int>{61226, 61228}));
  ASSERT_EQ(prompter_.records().size(), 2u);
  EXPECT_NE(prompter_.records()[1].text.find("'门窗'"), std::string::npos) << prompter_.records()[1].text;
  EXPECT_FALSE(fs::exists(home_ / "Lib/门窗/sub/门窗"));
  // Neither refusal copied anything, and the record survives both.
  EXPECT_TRUE(frame_->transferRecord());  // a refusal keeps the record
}

TEST_F(TransferWindow, CopiedFolderArrivesInTheTreeSelectedAndACutOneLeavesItsPlace) {
  home_.write("Lib/门窗/sub/door.dwg", drawingNamed("door"));
  open("我的图库\\门窗");
  chooseFolder("我的图库\\门窗\\sub");
  key(&frame_->tree(), Qt::Key_C);
  chooseFolder("我的图库\\other");
  key(&frame_->tree(), Qt::Key_V);
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/sub/door.dwg"));
  // After the folder is copied, the tree selects the new copy, other\\sub.
  EXPECT_EQ(frame_->tree().currentDisplayPath(), "我的图库\\other\\sub");

  chooseFolder("我的图库\\门窗\\sub");
  // The cut folder is then pasted at the library root: it moves to Lib/sub and leaves 门窗 with no
  // child nodes. The spent move clears the record.
  key(&frame_->tree(), Qt::Key_X);
  chooseFolder("我的图库");
  key(&frame_->tree(), Qt::Key_V);
  EXPECT_TRUE(fs::exists(home_ / "Lib/sub/door.dwg"));
  EXPECT_FALSE(fs::exists(home_ / "Lib/门窗/sub"));
  EXPECT_EQ(frame_->tree().currentDisplayPath(), "我的图库\\sub");
  library::TreeNode* doors = frame_->tree().model().locate("我的图库\\门窗").node;
  ASSERT_TRUE(doors);
  EXPECT_TRUE(doors->children.empty());
  EXPECT_FALSE(frame_->transferRecord());
}

TEST_F(TransferWindow, PasteTakesFilesAFileManagerPutOnTheClipboard) {
  dvtest::TempDir elsewhere;
  elsewhere.write("bolt.dwg", drawingNamed("bolt"));
  open("我的图库\\other");
  auto* mime = new QMimeData();
  // The data is the file manager's copy format: the word "copy", a newline, then the file URI.
  // Paste treats it as a copy and leaves the source in place. The clipboard takes ownership of
  // mime.
  mime->setData("x-special/gnome-copied-files", QByteArray::fromStdString("copy\n" + library::fileUri(elsewhere / "bolt.dwg")));
  QApplication::clipboard()->setMimeData(mime);
  frame_->tree().setFocus();
  ASSERT_TRUE(enabled(kPaste));
  key(&frame_->tree(), Qt::Key_V);
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/bolt.dwg"));
  EXPECT_TRUE(fs::exists(elsewhere / "bolt.dwg"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"bolt.dwg"}));
}

// What a drag from elsewhere does when released over `target` at `at`.
void dropOn(QWidget* target, QPoint at, const QMimeData& mime, Qt::KeyboardModifiers modifiers) {
  // The drag events are sent synchronously. The move event must be accepted, which means the
  // target takes a drop at that point. A failed ASSERT here ends only this helper.
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &move);
  ASSERT_TRUE(move.isAccepted());
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &drop);
  QTest::qWait(50);  // the drop runs once the drag is over
}

TEST_F(TransferWindow, DropOnAnExistingDrawingAnsweredYesKeepsTheOldOneAsBakAndListsTheNewOnce) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("old door"));
  home_.write("Lib/门窗/door.bak", "an older backup");
  dvtest::TempDir elsewhere;
  elsewhere.write("door.dwg", drawingNamed("new door"));
  open("我的图库\\门窗");
  // Yes answers the one overwrite question, id 61361. The existing drawing replaces door.bak, and
  // the dropped file becomes door.dwg.
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((elsewhere / "door.dwg").string()))});
  // Ctrl makes the drop a copy, so the source file stays where it was.
  dropOn(view()->viewport(), view()->viewport()->rect().center(), mime, Qt::ControlModifier);  // Ctrl: a copy
  EXPECT_EQ(messageIds(), (std::vector<int>{61361}));
  EXPECT_EQ(fileBytes(home_ / "Lib/门窗/door.bak"), drawingNamed("old door"));
  EXPECT_EQ(fileBytes(home_ / "Lib/门窗/door.dwg"), drawingNamed("new door"));
  EXPECT_TRUE(fs::exists(elsewhere / "door.dwg"));
  ASSERT_EQ(rows(), (std::vector<std::string>{"door.dwg"}));
  // The single row shows the new drawing's name in its first cell and is the only row selected.
  EXPECT_EQ(frame_->list().model().row(0).cells[0], "new door");
  EXPECT_EQ(frame_->list().selectedRows(), (std::vector<int>{0}));
}

TEST_F(TransferWindow, TheTreesContextMenuPastesIntoTheFolderClicked) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  open("我的图库\\门窗");
  clickRow("door.dwg");
  key(view(), Qt::Key_C);
  CDirTreeView& tree = frame_->tree();
  QTreeWidgetItem* other = tree.itemOf(tree.model().locate("我的图库\\other").node);
  ASSERT_TRUE(other);
  // Chooses "粘贴(&P)" from the menu the right click opens, once it shows.
  bool pasteEnabled = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    poll.stop();
    for (QAction* a : menu->actions()) {
      if (a->text() != "粘贴(&P)") continue;
      pasteEnabled = a->isEnabled();
      if (pasteEnabled) menu->setActiveAction(a);
    }
    if (pasteEnabled) QTest::keyClick(menu, Qt::Key_Return);
    else menu->close();
  });
  poll.start(50);
  // The right click is on the other folder, not on the selected 门窗, so the paste goes to the
  // folder clicked. Being a copy, it leaves the source in place.
  QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(other).center());
  QTest::qWait(100);
  poll.stop();
  EXPECT_TRUE(pasteEnabled);
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/door.dwg"));
  EXPECT_TRUE(fs::exists(home_ / "Lib/门窗/door.dwg"));
}

TEST_F(TransferWindow, AFailedPasteNamesTheFileAndTheReasonAndLosesNothing) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("door"));
  // A directory already takes the target name, so the move cannot complete. Yes answers the first
  // question, id 61415, about overwriting it.
  fs::create_directories(home_ / "Lib/other/door.dwg");  // a folder where the drawing would go
  open("我的图库\\门窗");
  clickRow("door.dwg");
  key(view(), Qt::Key_X);
  chooseFolder("我的图库\\other");
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));  // overwrite the folder?
  key(&frame_->tree(), Qt::Key_V);
  ASSERT_EQ(prompter_.records().size(), 2u);
  EXPECT_EQ(prompter_.records()[0].stringId, 61415);
  const auto& error = prompter_.records()[1];
  EXPECT_EQ(error.icon, os::Icon::Error);
  // The error message starts with the move-failure phrase, names the target path and carries an
  // error icon. The source drawing and the blocking folder are both left unchanged.
  EXPECT_EQ(error.text.rfind("无法移动“", 0), 0u) << error.text;
  EXPECT_NE(error.text.find((home_ / "Lib/other/door.dwg").string()), std::string::npos) << error.text;
  EXPECT_EQ(fileBytes(home_ / "Lib/门窗/door.dwg"), drawingNamed("door"));
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/other/door.dwg"));
  // The list shows other, where no drawing arrived, and the failed transfer's record is discarded.
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(frame_->transferRecord());  // a failed transfer is discarded
}

TEST_F(TransferWindow, DropTargetsFollowTheEditingOptionOnceApplied) {
  open("我的图库\\门窗");
  // A new window takes drops; applying the options with editing off revokes them.
  EXPECT_TRUE(frame_->tree().acceptDrops());
  EXPECT_TRUE(view()->viewport()->acceptDrops());
  library::settingsStore().setEditShellFolder(false);
  frame_->applyEditingOption();
  EXPECT_FALSE(frame_->tree().acceptDrops());
  EXPECT_FALSE(view()->viewport()->acceptDrops());
  library::settingsStore().setEditShellFolder(true);
  frame_->applyEditingOption();
  EXPECT_TRUE(frame_->tree().acceptDrops());
  EXPECT_TRUE(frame_->list().iconView()->viewport()->acceptDrops());
}

TEST_F(TransferWindow, RowsDroppedOnATreeFolderMoveThereAndLeaveTheList) {
  for (const char* name : {"door", "gate"}) home_.write(std::string("Lib/门窗/") + name + ".dwg", drawingNamed(name));
  home_.write("Lib/门窗/door.sld", "slide of door");
  open("我的图库\\门窗");
  // The model's drag data for the door row carries one URL, the drawing alone, with no slide.
  std::unique_ptr<QMimeData> mime(frame_->list().model().mimeData({frame_->list().model().index(rowOf("door.dwg"), 0)}));
  ASSERT_TRUE(mime);
  ASSERT_EQ(mime->urls().size(), 1);
  EXPECT_EQ(mime->urls()[0].toLocalFile().toStdString(), (home_ / "Lib/门窗/door.dwg").string());
  CDirTreeView& tree = frame_->tree();
  QTreeWidgetItem* other = tree.itemOf(tree.model().locate("我的图库\\other").node);
  ASSERT_TRUE(other);
  // A drop with no modifier is a move. It still takes door.sld along, removes door.dwg from the
  // list and shows no message.
  dropOn(tree.viewport(), tree.visualItemRect(other).center(), *mime, {});
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/door.dwg"));
  EXPECT_TRUE(fs::exists(home_ / "Lib/other/door.sld"));
  EXPECT_FALSE(fs::exists(home_ / "Lib/门窗/door.dwg"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"gate.dwg"}));
  EXPECT_TRUE(prompter_.records().empty());
}

}  // namespace
