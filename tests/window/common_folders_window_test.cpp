// The common folders menu and its dialogs as a new user meets them, driven by clicks and
// keys on the offscreen platform: adding the current folder, browsing for any folder,
// typing one, reaching an entry with one choice and the entries that no longer lead
// anywhere; the offer of the first start; and the list's headers and dates following the
// interface language.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "drawing/dwg_fixture.h"
#include "library/command_ids.h"
#include "library/item_list_texts.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "window/dir_tree_view.h"
#include "window/first_start_offer.h"
#include "window/item_list_model.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/main_frame.h"
#include "window/tree_dialogs.h"

#include "support/module_home.h"
#include "support/qt_app.h"

namespace {

namespace fs = std::filesystem;

// Runs `act` on the first popup menu or modal dialog of type T that opens, while the code
// under test waits in its own event loop. A dialog still open after ten seconds is
// rejected, so a broken test fails instead of hanging.
template <class T>
void whenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    if (auto* widget = dynamic_cast<T*>(shown)) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      act(widget);
    } else if (clock->elapsed() > 10000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "nothing of the expected kind opened";
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
  });
  timer->start();
}

// Clicks the menu entry whose data is `id`.
void clickEntry(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (a->data().toInt() == id && !a->isSeparator()) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return;
    }
  }
  ADD_FAILURE() << "no entry " << id;
  menu->close();
}

void click(QWidget* owner, const char* name) {
  auto* button = owner->findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

void typeInto(QWidget* owner, const char* name, const QString& text) {
  auto* edit = owner->findChild<QLineEdit*>(name);
  ASSERT_NE(edit, nullptr) << name;
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

QString fieldText(QWidget* owner, const char* name) {
  auto* edit = owner->findChild<QLineEdit*>(name);
  return edit ? edit->text() : QString("<no field %1>").arg(name);
}

std::string drawingNamed(const std::string& name) {
  dvtest::DwgFixture f;
  f.entries.push_back({1, dvtest::record({os::toCp936(name), "1", "1", "0", ""})});
  return f.build();
}

class CommonFoldersWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::app();
    dvtest::makeFolders(home_.path(), {"Lib/电气/开关", "Lib/门窗", "Docs/Drawings", "mnt/parts/bolts"});
    dvtest::copyStringTables(home_.path());
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    library::settingsStore().selectResources(0x0804);
  }
  void TearDown() override {
    frame_.reset();
    library::settingsStore().initialise({});
  }
  void writeIni(const std::string& utf8) { home_.write("Vello.ini", os::toCp936(utf8)); }
  std::string iniText() {
    std::ifstream in(home_ / "Vello.ini", std::ios::binary);
    return os::fromCp936(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  CMainFrame& open() {
    auto doc = std::make_unique<CZIRUdaDoc>();
    doc->open(home_ / "Lib.dat");
    auto env = std::make_unique<dvtest::FakeTreeEnvironment>();
    env->documents = home_ / "Docs";
    env->mounts = {home_ / "mnt"};
    frame_.reset(new CMainFrame(std::move(doc), std::move(env)));
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    frame_->show();
    return *frame_;
  }
  CDirTreeView& tree() { return frame_->tree(); }
  std::vector<int> messageIds() const {
    std::vector<int> out;
    for (const auto& r : prompter_.records())
      if (r.kind == os::ScriptedPrompter::CallKind::Message) out.push_back(r.stringId);
    return out;
  }
  // The texts of the common folders menu's entries, a "*" before the checked one.
  std::vector<std::string> menuEntries() {
    std::vector<std::string> out;
    auto menu = tree().makeCommonFoldersMenu();
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) out.push_back((a->isChecked() ? "*" : "") + a->text().toStdString());
    return out;
  }
  // Opens the menu at the tree, as Ctrl+D does, and chooses the entry with data `id`.
  void choose(int id) {
    whenShown<QMenu>([id](QMenu* menu) { clickEntry(menu, id); });
    tree().popupCommonFolders(tree().mapToGlobal(QPoint(10, 10)));
  }
  std::string mount() const { return (home_ / "mnt").string(); }

  dvtest::TempDir home_;
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scoped_{prompter_};
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(CommonFoldersWindowTest, AddingTheCurrentFolderStoresItsFolderAndTheMenuShowsItsName) {
  writeIni("[General]\r\nFrameSize=10,700,10,500\r\n");
  open();
  ASSERT_TRUE(tree().selectPath("我的电脑\\" + mount() + "\\parts"));
  QString title, proposed, path;
  int width = 0, titleWidth = 0;
  whenShown<AddCommonFolderDialog>([&](AddCommonFolderDialog* dialog) {
    title = dialog->windowTitle();
    width = dialog->width();
    titleWidth = dialog->fontMetrics().horizontalAdvance(title);
    proposed = fieldText(dialog, "title");
    path = fieldText(dialog, "path");
    typeInto(dialog, "title", "Parts of mine");
    QTest::keyClick(dialog->findChild<QLineEdit*>("title"), Qt::Key_Return);
  });
  choose(library::cmd::kAddCommonFolder);

  EXPECT_EQ(title, "添加新菜单项");
  EXPECT_GE(width, titleWidth + 150) << "the title bar must have room for the whole title";
  EXPECT_EQ(proposed, "parts");
  EXPECT_EQ(path.toStdString(), (home_ / "mnt/parts").string());
  // The real folder, not "我的电脑\<mount>\parts" with its mixed separators.
  EXPECT_NE(iniText().find("[ShortCut]\r\nAlias0=Parts of mine\r\nPath0=" + (home_ / "mnt/parts").string() + "\r\n"),
            std::string::npos)
      << iniText();
  EXPECT_EQ(menuEntries(), (std::vector<std::string>{"*Parts of mine", "删除当前文件夹(&R)", "配置(&C)..."}));

  // One choice from another folder leads back, and the list shows it at once.
  ASSERT_TRUE(tree().selectPath("我的图库\\门窗"));
  choose(1);
  EXPECT_EQ(tree().currentDisplayPath(), "我的电脑\\" + mount() + "\\parts");
  EXPECT_EQ(frame_->list().folder(), (home_ / "mnt/parts").string());
  EXPECT_TRUE(messageIds().empty());
}

TEST_F(CommonFoldersWindowTest, AnyFolderCanBeBrowsedForOrTypedInTheConfigureDialog) {
  writeIni("[General]\r\nFrameSize=10,700,10,500\r\n");
  open();
  prompter_.queue(os::ScriptedAnswer::type((home_ / "Docs/Drawings").string()));
  int rowsAfterBadPath = -1;
  bool openAfterBadPath = false;
  whenShown<CommonFoldersDialog>([&](CommonFoldersDialog* dialog) {
    click(dialog, "browse");
    EXPECT_EQ(fieldText(dialog, "path").toStdString(), (home_ / "Docs/Drawings").string());
    EXPECT_EQ(fieldText(dialog, "title"), "Drawings");
    click(dialog, "add");
    // A folder typed by hand that is not there is refused, and the dialog stays.
    dialog->findChild<QListWidget*>("rows")->setCurrentRow(-1);
    typeInto(dialog, "title", "Gone");
    typeInto(dialog, "path", QString::fromStdString((home_ / "gone").string()));
    click(dialog, "add");
    rowsAfterBadPath = dialog->findChild<QListWidget*>("rows")->count();
    // Typed and confirmed without "Add": taken all the same. "~" is the user's home.
    typeInto(dialog, "title", "Bolts");
    typeInto(dialog, "path", QString::fromStdString((home_ / "mnt/parts/bolts/").string()));
    openAfterBadPath = dialog->isVisible();
    click(dialog, "ok");
  });
  choose(library::cmd::kConfigureCommonFolders);

  EXPECT_EQ(rowsAfterBadPath, 1);
  EXPECT_TRUE(openAfterBadPath);
  EXPECT_EQ(messageIds(), std::vector<int>{61570});
  EXPECT_NE(prompter_.records()[1].text.find((home_ / "gone").string()), std::string::npos);
  EXPECT_NE(iniText().find("[ShortCut]\r\nAlias0=Drawings\r\nPath0=" + (home_ / "Docs/Drawings").string() +
                           "\r\nAlias1=Bolts\r\nPath1=" + (home_ / "mnt/parts/bolts").string() + "\r\n"),
            std::string::npos)
      << iniText();

  choose(1);
  EXPECT_EQ(tree().currentDisplayPath(), "我的文档\\Drawings");
  choose(2);
  EXPECT_EQ(tree().currentDisplayPath(), "我的电脑\\" + mount() + "\\parts\\bolts");
  EXPECT_EQ(frame_->list().folder(), (home_ / "mnt/parts/bolts").string());
}

TEST_F(CommonFoldersWindowTest, AnEntryTypedIntoTheConfigureDialogAndConfirmedWithEnterIsKept) {
  writeIni("[General]\r\nFrameSize=10,700,10,500\r\n[ShortCut]\r\nAlias0=Doors\r\nPath0=" +
           (home_ / "Lib/门窗").string() + "\r\n");
  open();
  whenShown<CommonFoldersDialog>([&](CommonFoldersDialog* dialog) {
    // Focus reaches the dialog once the window system activated it, which a loaded machine
    // may do a moment after it is shown.
    QElapsedTimer waited;
    waited.start();
    while (!(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget())) && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!QApplication::focusWidget() || !dialog->isAncestorOf(QApplication::focusWidget())) {
      ADD_FAILURE() << "the dialog never got the focus";
      return dialog->reject();
    }
    // The dialog opens ready for a new entry: typing goes to the title.
    QTest::keyClicks(QApplication::focusWidget(), "Bolts");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString((home_ / "mnt/parts/bolts").string()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  choose(library::cmd::kConfigureCommonFolders);
  EXPECT_NE(iniText().find("Alias0=Doors\r\nPath0=" + (home_ / "Lib/门窗").string() + "\r\nAlias1=Bolts\r\nPath1=" +
                           (home_ / "mnt/parts/bolts").string() + "\r\n"),
            std::string::npos)
      << iniText();
}

TEST_F(CommonFoldersWindowTest, EntriesThatLeadNowhereAreOfferedForRemovalInsteadOfIgnored) {
  // Written by hand or by an older version: a folder, a display path, a display path through
  // a drive under the English label of the computer root, one whose folder is gone, and one
  // whose first part names no root.
  writeIni("[General]\r\nFrameSize=10,700,10,500\r\n[ShortCut]\r\nAlias0=Bolts\r\nPath0=" +
           (home_ / "mnt/parts/bolts").string() + "\r\nAlias1=Switches\r\nPath1=我的图库\\电气\\开关\r\n" +
           "Alias2=Mixed\r\nPath2=Computer\\" + mount() + "\\parts\r\nAlias3=Gone\r\nPath3=" +
           (home_ / "gone").string() + "\r\nAlias4=Nowhere\r\nPath4=Elsewhere\\x\r\n");
  open();
  choose(1);
  EXPECT_EQ(tree().currentDisplayPath(), "我的电脑\\" + mount() + "\\parts\\bolts");
  choose(2);
  EXPECT_EQ(tree().currentDisplayPath(), "我的图库\\电气\\开关");
  choose(3);
  EXPECT_EQ(tree().currentDisplayPath(), "我的电脑\\" + mount() + "\\parts");
  // From now on stored by its folder.
  EXPECT_NE(iniText().find("Alias2=Mixed\r\nPath2=" + (home_ / "mnt/parts").string() + "\r\n"), std::string::npos)
      << iniText();
  EXPECT_EQ(menuEntries()[2], "*Mixed");
  EXPECT_TRUE(messageIds().empty());

  prompter_.queue(os::ScriptedAnswer::press(os::Answer::No));
  choose(4);
  EXPECT_EQ(messageIds(), std::vector<int>{61276});
  EXPECT_EQ(tree().currentDisplayPath(), "我的电脑\\" + mount() + "\\parts");
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
  choose(5);
  EXPECT_EQ(messageIds(), (std::vector<int>{61276, 61276}));
  EXPECT_EQ(iniText().find("Nowhere"), std::string::npos) << iniText();
  EXPECT_NE(iniText().find("Alias3=Gone"), std::string::npos) << iniText();
  EXPECT_TRUE(prompter_.failures().empty());
}

TEST_F(CommonFoldersWindowTest, FirstStartOffersToAddALibraryFolderAndGoesThere) {
  open();
  QWidget* offer = offerLibraryFolder(tree());
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->isVisible());
  EXPECT_LE(offer->geometry().bottom(), tree().height());
  prompter_.queue(os::ScriptedAnswer::type((home_ / "Docs/Drawings").string()));
  QPointer<QWidget> watched(offer);
  click(offer, "addLibraryFolder");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_NE(iniText().find("Alias0=Drawings\r\nPath0=" + (home_ / "Docs/Drawings").string()), std::string::npos)
      << iniText();
  EXPECT_EQ(tree().currentDisplayPath(), "我的文档\\Drawings");
  EXPECT_EQ(menuEntries().front(), "*Drawings");

  // Not again once there are common folders, nor once the window has stored its placement.
  EXPECT_EQ(offerLibraryFolder(tree()), nullptr);
  writeIni("[General]\r\nFrameSize=10,700,10,500\r\n");
  EXPECT_EQ(offerLibraryFolder(tree()), nullptr);
}

TEST_F(CommonFoldersWindowTest, LaterClosesTheFirstStartOfferAndStoresNothing) {
  open();
  QPointer<QWidget> offer(offerLibraryFolder(tree()));
  ASSERT_FALSE(offer.isNull());
  click(offer, "later");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(offer.isNull());
  EXPECT_EQ(iniText().find("ShortCut"), std::string::npos);
  EXPECT_TRUE(prompter_.records().empty());
}

TEST_F(CommonFoldersWindowTest, ListHeadersAndDatesFollowALanguageSwitch) {
  home_.write("Lib/门窗/door.dwg", drawingNamed("门"));
  writeIni("[General]\r\nFrameSize=10,700,10,500\r\nListStyle=0x00000001\r\n");
  CMainFrame& frame = open();
  frame.selectFolder("我的图库\\门窗");
  ASSERT_EQ(frame.list().model().rowCount(), 1);
  auto* header = frame.list().findChild<QHeaderView*>();
  ASSERT_NE(header, nullptr);
  auto headerText = [&](int c) { return header->model()->headerData(c, Qt::Horizontal).toString().toStdString(); };
  const std::int64_t time = frame.list().model().row(0).item.modifiedTime;
  EXPECT_EQ(headerText(ItemListModel::kDateColumn), "修改时间");
  EXPECT_EQ(frame.list().model().row(0).cells[ItemListModel::kDateColumn], library::timeText(time, 0x0804));

  // Through the menu, as the user switches.
  whenShown<QMenu>([&](QMenu* tools) {
    for (QAction* a : tools->actions())
      if (a->text() == "English") QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(a).center());
    if (tools->isVisible()) tools->close();
  });
  frame.menuBar()->actions()[4]->menu()->exec(frame.mapToGlobal(QPoint(0, 0)));
  ASSERT_EQ(frame.menuBar()->actions()[0]->text(), "&File");
  EXPECT_EQ(headerText(0), "Block Name");
  EXPECT_EQ(headerText(ItemListModel::kDateColumn), "Modified");
  EXPECT_EQ(frame.list().model().row(0).cells[ItemListModel::kDateColumn], library::timeText(time, 0x0409));
  EXPECT_NE(frame.list().model().row(0).cells[ItemListModel::kDateColumn].find("M "), std::string::npos);
}

TEST_F(CommonFoldersWindowTest, EnglishSettingWithoutTheEnglishTableFileStillShowsEnglish) {
  fs::remove(home_ / "ResEnu.str");
  writeIni("[General]\r\nLangId=0x0409\r\nFrameSize=10,700,10,500\r\n");
  library::SettingsStore& settings = library::settingsStore();
  ASSERT_TRUE(settings.initialise(home_.path()));
  settings.selectResources(settings.readLangId());
  CMainFrame& frame = open();
  EXPECT_EQ(frame.menuBar()->actions()[0]->text(), "&File");
  EXPECT_EQ(frame.tree().topLevelItem(0)->text(0), "My Library");
  EXPECT_NE(iniText().find("LangId=0x0409"), std::string::npos);
}

}  // namespace
