// The library window on the offscreen platform: the frame restores and writes its state,
// the tree finds LastPath, keeps the history, creates, renames and refuses as the user
// would see it, the menus come from the language tables, and the drawing commands are
// handed to the host.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <fstream>

#include "drawing/dwg_fixture.h"
#include "drawing/library_registry.h"
#include "library/command_ids.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "packages/temp_block_folder.h"
#include "window/dir_tree_view.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/main_frame.h"

#include "support/module_home.h"
#include "support/qt_app.h"

namespace {

namespace fs = std::filesystem;
using library::TreeNode;

using dvtest::app;

class FakeWorker : public library::WorkerControl {
 public:
  bool running = false;
  int stopRequests = 0;
  bool isRunning() const override { return running; }
  void requestStop() override { ++stopRequests; }
};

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

class LibraryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    dvtest::makeFolders(home_.path(), {"Lib/电气/开关", "Lib/门窗"});
    dvtest::copyStringTables(home_.path());
    // An ASSERT in SetUp ends the test at once if the settings store cannot start on the fresh
    // home, so no test runs against the previous test's settings.
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    // Selects the resource set whose id the window later writes back as LangId=0x0804, so every
    // test starts with the Chinese menu and message texts that the assertions expect.
    library::settingsStore().selectResources(0x0804);
  }
  // The frame is destroyed before the store is pointed away from this test's home, so the window
  // never outlives the settings it was opened with.
  void TearDown() override {
    frame_.reset();
    library::settingsStore().initialise({});
  }
  // Vello.ini is kept in CP936 on disk, so tests write and read it through the code page
  // conversion; the find calls can then use UTF-8 literals.
  void writeIni(const std::string& utf8) { home_.write("Vello.ini", os::toCp936(utf8)); }
  std::string iniText() {
    std::ifstream in(home_ / "Vello.ini", std::ios::binary);
    return os::fromCp936(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Each call builds a new document and frame and destroys any earlier frame, so a second open
  // restores only from what the first one wrote to Vello.ini.
  CMainFrame& open() {
    auto doc = std::make_unique<CZIRUdaDoc>();
    doc->open(home_ / "Lib.dat");
    auto env = std::make_unique<dvtest::FakeTreeEnvironment>();
    frame_.reset(new CMainFrame(std::move(doc), std::move(env)));
    // With WA_DeleteOnClose off, close() only hides the window, and the unique_ptr stays its sole
    // owner.
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    return *frame_;
  }
  // Only Message records are kept, so questions answered from the queue do not show up among the
  // message ids.
  std::vector<int> messageIds() const {
    std::vector<int> out;
    for (const auto& r : prompter_.records())
      if (r.kind == os::ScriptedPrompter::CallKind::Message) out.push_back(r.stringId);
    return out;
  }
  // Callers assert the result is non-null before they dereference it.
  TreeNode* node(const std::string& path) { return frame_->tree().model().locate(path).node; }

  dvtest::TempDir home_;
  os::ScriptedPrompter prompter_;
  // Declared after prompter_, so it is built after the prompter it installs and is destroyed
  // before it.
  os::ScopedPrompter scoped_{prompter_};
  std::unique_ptr<CMainFrame> frame_;
};

// The first path component 我的图库 names the Lib folder, and the rest follows the folders on disk,
// joined with backslashes.
TEST_F(LibraryWindowTest, LastPathIsSelectedAtOpen) {
  writeIni("[General]\r\nLastPath=我的图库\\电气\\开关\r\n");
  auto& frame = open();
  EXPECT_EQ(frame.tree().currentDisplayPath(), "我的图库\\电气\\开关");
  EXPECT_TRUE(prompter_.records().empty());
}

// Only the last component is missing, so the tree selects the deepest folder that exists and shows
// one message that quotes the whole stored path.
TEST_F(LibraryWindowTest, VanishedDeeperFolderShowsLocateMessageOnce) {
  writeIni("[General]\r\nLastPath=我的图库\\电气\\开关\\旧\r\n");
  auto& frame = open();
  EXPECT_EQ(messageIds(), std::vector<int>{61378});
  EXPECT_NE(prompter_.records()[0].text.find("我的图库\\电气\\开关\\旧"), std::string::npos);
  EXPECT_EQ(frame.tree().currentDisplayPath(), "我的图库\\电气\\开关");
}

// When even the first component is unknown, nothing is selected and no message is shown.
TEST_F(LibraryWindowTest, MissingFirstComponentSelectsNothingSilently) {
  writeIni("[General]\r\nLastPath=别处\\电气\r\n");
  auto& frame = open();
  EXPECT_EQ(frame.tree().currentDisplayPath(), "");
  EXPECT_TRUE(prompter_.records().empty());
}

// With a limit of 3, the visits A, B, C, A give B, C, A: revisiting A moves it to the end instead
// of adding a second entry. The menu holds three entries, and the last one, the current folder, is
// checked.
TEST_F(LibraryWindowTest, HistoryKeepsTheLastVisitsUpToTheLimit) {
  writeIni("[General]\r\nMaximumOfHistoryList=3\r\n");
  dvtest::makeFolders(home_.path(), {"Lib/A", "Lib/B", "Lib/C"});
  auto& frame = open();
  for (const char* p : {"A", "B", "C", "A"}) ASSERT_TRUE(frame.tree().selectPath(std::string("我的图库\\") + p));
  EXPECT_EQ(frame.tree().history().entries(),
            (std::vector<std::string>{"我的图库\\B", "我的图库\\C", "我的图库\\A"}));
  auto menu = frame.tree().makeHistoryMenu();
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_TRUE(menu->actions()[2]->isChecked());
}

// "新建 目录" and "(2)" are already taken, so the counter moves on to (3), and the new folder becomes
// the selection.
TEST_F(LibraryWindowTest, NewFolderTakesCounterThree) {
  dvtest::makeFolders(home_.path(), {"Lib/新建 目录", "Lib/新建 目录 (2)"});
  writeIni("[General]\r\nLastPath=我的图库\r\n");
  auto& frame = open();
  frame.tree().newFolder();
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/新建 目录 (3)"));
  EXPECT_EQ(frame.tree().currentDisplayPath(), "我的图库\\新建 目录 (3)");
}

// "VALVES" differs from the existing Valves only in case and is refused without touching the disk.
// Giving pumps its own name in another case is allowed and renames the folder.
TEST_F(LibraryWindowTest, CaseOnlyRenameOfAFolderIsRefused) {
  dvtest::makeFolders(home_.path(), {"Lib/Valves", "Lib/pumps"});
  auto& frame = open();
  TreeNode* pumps = node("我的图库\\pumps");
  ASSERT_TRUE(pumps);
  EXPECT_FALSE(frame.tree().finishRename(*pumps, "VALVES"));
  EXPECT_EQ(messageIds(), std::vector<int>{61232});
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/pumps"));
  EXPECT_TRUE(frame.tree().finishRename(*pumps, "Pumps"));  // its own name in another case
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/Pumps"));
}

// An alias is limited to 20 bytes. Twenty-one ASCII letters fail, and so do eleven Chinese
// characters, which take more than 20 bytes in CP936 or UTF-8 alike. Exactly 20 letters pass.
TEST_F(LibraryWindowTest, AliasOfTwentyBytesIsAcceptedWithoutTouchingTheDisk) {
  auto& frame = open();
  // The answer is queued before newShortcut, so the path prompt inside it takes the answer instead
  // of blocking.
  prompter_.queue(os::ScriptedAnswer::type((home_ / "Lib/门窗").string()));
  ASSERT_TRUE(frame.tree().selectPath("我的收藏夹"));
  frame.tree().newShortcut();
  TreeNode* shortcut = node("我的收藏夹\\门窗");
  ASSERT_TRUE(shortcut);
  EXPECT_FALSE(frame.tree().finishRename(*shortcut, std::string(21, 'a')));
  EXPECT_FALSE(frame.tree().finishRename(*shortcut, "一二三四五六七八九十百"));
  EXPECT_EQ(messageIds(), (std::vector<int>{61310, 61310}));
  EXPECT_NE(prompter_.records()[1].text.find("20"), std::string::npos);
  EXPECT_TRUE(frame.tree().finishRename(*shortcut, std::string(20, 'a')));
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/门窗"));
  EXPECT_EQ(frame.document().registry().shortcuts().front().alias, std::string(20, 'a'));
  // A second shortcut to the same folder is refused with the first one's alias.
  ASSERT_TRUE(frame.tree().selectPath("我的收藏夹"));
  prompter_.queue(os::ScriptedAnswer::type((home_ / "Lib/门窗").string()));
  frame.tree().newShortcut();
  EXPECT_EQ(messageIds().back(), 61230);
  EXPECT_NE(prompter_.records().back().text.find(std::string(20, 'a')), std::string::npos);
}

// Dropping 开关 on the parent it is already in, and dropping 电气 on itself, are refused with two
// different messages; the first one quotes the dragged folder's name.
TEST_F(LibraryWindowTest, DraggingAFolderOntoItsParentIsRefused) {
  auto& frame = open();
  TreeNode* sw = node("我的图库\\电气\\开关");
  TreeNode* elec = node("我的图库\\电气");
  ASSERT_TRUE(sw && elec);
  frame.tree().dropFolder(*sw, *elec, false);
  frame.tree().dropFolder(*elec, *elec, false);
  EXPECT_EQ(messageIds(), (std::vector<int>{61227, 61225}));
  EXPECT_NE(prompter_.records()[0].text.find("'开关'"), std::string::npos);
  // A right drag still offers its three-entry menu, and the first entry is enabled and is the
  // default.
  auto menu = frame.tree().makeRightDropMenu(*sw);
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  EXPECT_EQ(menu->defaultAction(), menu->actions()[0]);
}

// Both deletes ask the same question. No leaves the folder in place; Yes removes it from disk and
// moves the selection up to 我的图库.
TEST_F(LibraryWindowTest, DeleteAsksAndNoKeepsTheFolder) {
  writeIni("[General]\r\nLastPath=我的图库\\门窗\r\n");
  auto& frame = open();
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::No));
  frame.tree().deleteTarget();
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/门窗"));
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
  frame.tree().deleteTarget();
  EXPECT_FALSE(fs::exists(home_ / "Lib/门窗"));
  EXPECT_EQ(messageIds(), (std::vector<int>{61351, 61351}));
  EXPECT_EQ(frame.tree().currentDisplayPath(), "我的图库");
}

// FrameSize is stored as left, right, top, bottom, so 10,810,20,620 becomes a 800 by 600 rectangle
// at (10,20).
TEST_F(LibraryWindowTest, StateIsWrittenAtCloseAndRestoredAtTheNextOpen) {
  writeIni("[General]\r\nFrameSize=10,810,20,620\r\nRatio=0.3\r\nFileFilter=1\r\nListStyle=0x00000003\r\n"
           "LastItems=door|\r\n");
  auto& frame = open();
  EXPECT_EQ(frame.geometry(), QRect(10, 20, 800, 600));
  frame.show();
  // The pane ratio is only checked once the window is shown, and whole-pixel splitter sizes allow
  // it to drift by up to 0.02.
  EXPECT_NEAR(frame.paneRatio(), 0.3, 0.02);
  EXPECT_EQ(frame.list().viewStyle(), 3u);
  ASSERT_TRUE(frame.tree().selectPath("我的图库\\门窗"));
  // The view is switched from style 3 to details (style 1) and the toolbar is toggled off before
  // closing; both must come back at the next open.
  frame.runCommand(library::cmd::kViewDetails);
  frame.runCommand(library::cmd::kToolbar);
  EXPECT_TRUE(frame.close());
  const std::string ini = iniText();
  EXPECT_NE(ini.find("LastPath=我的图库\\门窗"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LastItems=door|"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSize=10,810,20,620"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ListStyle=0x00000001"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[BlockBar-Summary]"), std::string::npos) << ini;
  auto& again = open();
  EXPECT_EQ(again.tree().currentDisplayPath(), "我的图库\\门窗");
  EXPECT_EQ(again.list().viewStyle(), 1u);
  EXPECT_TRUE(again.toolbar().isHidden());
}

// With the all-files filter, the list opens in details (style 1) even though ListStyle asks for 0.
TEST_F(LibraryWindowTest, AllFilesFilterOpensTheListInDetails) {
  writeIni("[General]\r\nFileFilter=0\r\nListStyle=0x00000000\r\n");
  EXPECT_EQ(open().list().viewStyle(), 1u);
}

// While the worker runs, close() is refused: it asks for a stop exactly once and writes nothing.
TEST_F(LibraryWindowTest, CloseWaitsForTheWorkerThenWrites) {
  auto& frame = open();
  FakeWorker worker;
  worker.running = true;
  frame.setWorkerControl(&worker);
  frame.show();
  EXPECT_FALSE(frame.close());
  EXPECT_EQ(worker.stopRequests, 1);
  EXPECT_EQ(iniText().find("FrameSize"), std::string::npos);
  worker.running = false;
  QElapsedTimer t;
  t.start();
  while (frame.isVisible() && t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(frame.isVisible());
  EXPECT_NE(iniText().find("FrameSize"), std::string::npos);
}

// The English switch rewrites menu titles, tooltips and the tree's root text, and it stores LangId
// straight away rather than at close.
TEST_F(LibraryWindowTest, MenuBarComesFromTheLanguageTableAndFollowsASwitch) {
  auto& frame = open();
  auto titles = [&] {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions()) out << a->text();
    return out;
  };
  EXPECT_EQ(titles(), (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "图块(&B)", "工具(&T)", "帮助(&H)"}));
  EXPECT_EQ(frame.action(library::cmd::kRename)->statusTip(), "重命名所选项目。");
  EXPECT_EQ(frame.action(library::cmd::kRename)->toolTip(), "重命名");
  EXPECT_EQ(frame.action(library::cmd::kRename)->shortcut(), QKeySequence("F2"));
  frame.runCommand(library::cmd::kEnglish);
  EXPECT_EQ(titles(), (QStringList{"&File", "&Edit", "&View", "&Block", "&Tools", "&Help"}));
  EXPECT_EQ(frame.action(library::cmd::kRename)->toolTip(), "Rename");
  EXPECT_EQ(frame.tree().topLevelItem(0)->text(0), "My Library");
  EXPECT_NE(iniText().find("LangId=0x0409"), std::string::npos);
  frame.runCommand(library::cmd::kTraditionalChinese);
  EXPECT_EQ(titles().front(), "文件(&F)");
  EXPECT_NE(iniText().find("LangId=0x0804"), std::string::npos);
  EXPECT_TRUE(frame.action(library::cmd::kTraditionalChinese)->isChecked());
}

TEST_F(LibraryWindowTest, CommandsFollowTheirRulesAndTheDesignsDisabledOnesStayDisabled) {
  writeIni("[General]\r\nLastPath=我的图库\\门窗\r\n");
  auto& frame = open();
  // Enabled states are only valid after updateCommandStates, so it runs before any action is read.
  frame.updateCommandStates();
  for (int id : {library::cmd::kNewLibrary, library::cmd::kOpenInCad, library::cmd::kBlockBar, library::cmd::kPack, library::cmd::kImport,
                 library::cmd::kInsert, library::cmd::kPaste})
    EXPECT_FALSE(frame.action(id)->isEnabled()) << id;
  for (int id : {library::cmd::kNewFolder, library::cmd::kRename, library::cmd::kDelete, library::cmd::kRefresh, library::cmd::kUpOneLevel,
                 library::cmd::kCut, library::cmd::kCopy, library::cmd::kOptions})
    EXPECT_TRUE(frame.action(id)->isEnabled()) << id;
  // With a library folder selected, new shortcut stays off; the alias test makes a shortcut only
  // after selecting 我的收藏夹.
  EXPECT_FALSE(frame.action(library::cmd::kNewShortcut)->isEnabled());
}

// The host receives the command id and the full path of the one selected drawing, and the frame
// records that id as the pending request.
TEST_F(LibraryWindowTest, InsertGoesToTheHostAndItsReturnEndsTheRequestWhateverIsSelected) {
  writeIni("[General]\r\nListStyle=0x00000001\r\n");
  dvtest::DwgFixture drawing;
  home_.write("Lib/门窗/door.dwg", drawing.build());
  home_.write("Lib/门窗/gate.dwg", drawing.build());
  auto& frame = open();
  RecordingHost host(home_.path());
  frame.setHostRequests(&host);
  ASSERT_TRUE(frame.selectFolder("我的图库\\门窗"));
  frame.list().selectNames({"door"});
  frame.updateCommandStates();
  for (int id : {library::cmd::kInsert, library::cmd::kInsertReplace, library::cmd::kReplaceByName})
    EXPECT_TRUE(frame.action(id)->isEnabled()) << id;
  frame.runCommand(library::cmd::kReplaceByName);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].first, library::cmd::kReplaceByName);
  EXPECT_EQ(fs::path(host.sent[0].second), home_ / "Lib/门窗/door.dwg");
  EXPECT_EQ(host.pending, static_cast<std::uint32_t>(library::cmd::kReplaceByName));

  // Meanwhile the user selected two drawings: the command is disabled, yet the host's return
  // still ends the request.
  frame.list().selectNames({"door", "gate"});
  frame.updateCommandStates();
  EXPECT_FALSE(frame.action(library::cmd::kReplaceByName)->isEnabled());
  // The command is disabled with two rows selected, yet running it while a request is pending
  // clears the pending id and sends nothing more.
  frame.runCommand(library::cmd::kReplaceByName);
  EXPECT_EQ(host.pending, 0u);
  EXPECT_EQ(host.sent.size(), 1u);
}

// The toggle reads the store, not the action's checked state: after the store is set to 0 from
// outside, the first toggle yields 1, not 0.
TEST_F(LibraryWindowTest, PresetToggleFlipsTheStoredFlag) {
  writeIni("[Insert Settings]\r\nPreset=1\r\n");
  auto& frame = open();
  frame.updateCommandStates();
  EXPECT_TRUE(frame.action(library::cmd::kUsePreset)->isChecked());
  // Changed behind the window's back (another window of the process, the settings dialog).
  library::settingsStore().setPreset(0);
  frame.runCommand(library::cmd::kUsePreset);
  EXPECT_EQ(library::settingsStore().preset(), 1);
  EXPECT_TRUE(frame.action(library::cmd::kUsePreset)->isChecked());
  frame.runCommand(library::cmd::kUsePreset);
  EXPECT_EQ(library::settingsStore().preset(), 0);
  EXPECT_FALSE(frame.action(library::cmd::kUsePreset)->isChecked());
}

TEST_F(LibraryWindowTest, RefreshKeepsTheSelectedRows) {
  // Entering thumbnail mode at open refreshes the folder a moment later; a row the user
  // selected meanwhile must stay selected.
  writeIni("[General]\r\nListStyle=0x00000001\r\n");
  dvtest::DwgFixture drawing;
  home_.write("Lib/门窗/door.dwg", drawing.build());
  home_.write("Lib/门窗/gate.dwg", drawing.build());
  auto& frame = open();
  ASSERT_TRUE(frame.selectFolder("我的图库\\门窗"));
  frame.list().selectNames({"gate"});
  frame.runCommand(library::cmd::kRefresh);
  // selectedNames ends every name with '|', so a single selected row reads "gate|".
  EXPECT_EQ(frame.list().selectedNames(), "gate|");
}

}  // namespace
