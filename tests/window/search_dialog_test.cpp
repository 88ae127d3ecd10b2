// The search dialog on the offscreen platform: refusals, a search from start to rows, the
// settings it writes, the select-all boxes, and closing while a search runs.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include "os/ini_file.h"
#include "os/scoped_env.h"
#include "search/search_criteria.h"
#include "search/search_fixture.h"
#include "library/command_ids.h"
#include "library/tree_fixture.h"
#include "window/dir_tree_view.h"
#include "window/library_document.h"
#include "window/search_dialog.h"
#include "window_fixture.h"

namespace {

using dvtest::LibraryHomeTest;

// Fixture: a library home holding two drawings titled Gate Valve and Pump, plus a fresh dialog for
// each test. env_ points XDG_CACHE_HOME at cache_ for the fixture's lifetime. It is declared after
// cache_, so the path exists when env_ is built.
class SearchDialogTest : public LibraryHomeTest {
 protected:
  void SetUp() override {
    prepareHome({});
    searchtest::writePropertiesDrawing(lib_, "gate.dwg", {"Gate Valve", "", "Li", "", "", {}});
    searchtest::writePropertiesDrawing(lib_, "pump.dwg", {"Pump", "", "Li", "", "", {}});
    dialog_ = std::make_unique<SearchDialog>();
  }
  // The dialog is destroyed before the base TearDown, while the home and its settings still exist.
  void TearDown() override {
    dialog_.reset();
    LibraryHomeTest::TearDown();
  }
  void fill(const std::string& location, const std::string& content) {
    dialog_->locationBox()->setEditText(QString::fromStdString(location));
    dialog_->contentBox()->setEditText(QString::fromStdString(content));
  }
  // Reads a key from the Find section of Vello.ini. A missing key reads as an empty string, so an
  // empty expectation cannot tell absent from empty.
  std::string findValue(const char* key) {
    return os::IniFile(home_.path() / "Vello.ini").value("Find", key).value_or("");
  }
  dvtest::TempDir lib_, cache_;
  ostest::ScopedEnv env_{"XDG_CACHE_HOME", cache_.path().string()};
  std::unique_ptr<SearchDialog> dialog_;
};

TEST_F(SearchDialogTest, AMissingFolderOrMissingContentWordsAreRefusedAsInvalidInput) {
  dialog_->pages()->setCurrentIndex(0);
  dialog_->fieldBox(0)->setChecked(true);
  // Locations are separated by ";". One existing folder is not enough when another one in the list
  // is missing.
  fill(lib_.path().string() + ";" + (lib_.path() / "missing").string(), "valve");
  EXPECT_FALSE(dialog_->startSearch());
  // Content made only of spaces and separators counts as no words. The two refusals give exactly
  // two records, each with the same text and an error icon.
  fill(lib_.path().string(), " ; ");
  EXPECT_FALSE(dialog_->startSearch());
  ASSERT_EQ(prompter_.records().size(), 2u);
  for (const auto& r : prompter_.records()) {
    EXPECT_EQ(r.text, "无效输入。");
    EXPECT_EQ(r.icon, os::Icon::Error);
  }
  EXPECT_FALSE(dialog_->searching());
}

TEST_F(SearchDialogTest, ASearchListsItsRowsAndKeepsTheSettings) {
  dialog_->pages()->setCurrentIndex(0);
  dialog_->fieldBox(0)->setChecked(true);  // title
  // Only gate.dwg is found: "valve" matches the title "Gate Valve" even though the case differs.
  // Pump has no such word.
  dialog_->nameBox()->setEditText("*.DWG");
  fill(lib_.path().string(), "valve");
  ASSERT_TRUE(dialog_->startSearch());
  // While the search runs, the start button shows the stop label and the name box is disabled.
  // Both revert once waitForSearch returns.
  EXPECT_EQ(dialog_->startButton()->text(), QString::fromUtf8("停止搜索(&P)"));
  EXPECT_FALSE(dialog_->nameBox()->isEnabled());
  dialog_->waitForSearch();
  EXPECT_FALSE(dialog_->searching());
  ASSERT_EQ(dialog_->rowCount(), 1);
  EXPECT_EQ(dialog_->rowData(0).toStdString(), (lib_.path() / "gate.dwg").string());
  EXPECT_EQ(dialog_->startButton()->text(), QString::fromUtf8("立即搜索(&E)"));
  EXPECT_TRUE(dialog_->nameBox()->isEnabled());
  // Index 0 of each history list is the entry just used. Option 0x00000001 is stored with only
  // field 0 checked, and Recursive is 1 without the test setting it.
  EXPECT_EQ(findValue("File0"), "*.DWG");
  EXPECT_EQ(findValue("File1"), "");  // "*.dwg" was the same entry, case ignored
  EXPECT_EQ(findValue("Content0"), "valve");
  EXPECT_EQ(findValue("Path0"), lib_.path().string());
  EXPECT_EQ(findValue("Option"), "0x00000001");
  EXPECT_EQ(findValue("Option2"), "0x00000000");
  EXPECT_EQ(findValue("Recursive"), "1");
  // A second dialog starts from them.
  SearchDialog again;
  EXPECT_EQ(again.nameBox()->currentText(), "*.DWG");
  EXPECT_TRUE(again.fieldBox(0)->isChecked());
}

TEST_F(SearchDialogTest, SelectAllFollowsTheBoxesAndTheContentBoxNeedsOne) {
  dialog_->pages()->setCurrentIndex(0);
  // There are nine field boxes, 0 to 8. With none checked, the content and case boxes are
  // disabled.
  for (int i = 0; i < 9; ++i) dialog_->fieldBox(i)->setChecked(false);
  EXPECT_FALSE(dialog_->contentBox()->isEnabled());
  EXPECT_FALSE(dialog_->caseBox()->isEnabled());
  for (int i = 0; i < 9; ++i) dialog_->fieldBox(i)->setChecked(true);
  // Checking all nine by hand turns the select-all box on and switches its label. Clicking it then
  // unchecks every field (field 4 is sampled) and restores the other label.
  EXPECT_TRUE(dialog_->selectAllBox(0)->isChecked());
  EXPECT_EQ(dialog_->selectAllBox(0)->text(), QString::fromUtf8("取消所有选择"));
  EXPECT_TRUE(dialog_->contentBox()->isEnabled());
  dialog_->selectAllBox(0)->click();
  EXPECT_FALSE(dialog_->fieldBox(4)->isChecked());
  EXPECT_EQ(dialog_->selectAllBox(0)->text(), QString::fromUtf8("核选所有字段"));
  // Page 1: the layout box stays disabled and unchecked; external references need no words.
  dialog_->pages()->setCurrentIndex(1);
  // On page 1, select-all checks the object boxes but never the layouts box, which stays disabled.
  // A second click clears them. With only external references checked, the content box stays
  // disabled.
  dialog_->selectAllBox(1)->click();
  EXPECT_TRUE(dialog_->objectBox(search::kObjLayers)->isChecked());
  EXPECT_FALSE(dialog_->objectBox(search::kObjLayouts)->isChecked());
  EXPECT_FALSE(dialog_->objectBox(search::kObjLayouts)->isEnabled());
  dialog_->selectAllBox(1)->click();
  dialog_->objectBox(search::kObjXrefs)->setChecked(true);
  EXPECT_FALSE(dialog_->contentBox()->isEnabled());
}

TEST_F(SearchDialogTest, ClosingOrOpeningARowWhileSearchingIsRefused) {
  // The search waits on its password question, which this thread answers only when it
  // delivers the dialog's events: it is still running when the dialog is asked to close.
  ASSERT_TRUE(searchtest::packOne(lib_ / "locked.zip", lib_ / "gate.dwg", "gate.dwg", "secret"));
  fill(lib_.path().string(), "");
  for (int i = 0; i < 9; ++i) dialog_->fieldBox(i)->setChecked(false);
  dialog_->packagesBox()->setChecked(true);
  dialog_->skipPasswordBox()->setChecked(false);
  dialog_->show();
  ASSERT_TRUE(dialog_->startSearch());
  // A close request and a row opened during the search are both refused, each with the same
  // message. The dialog stays visible.
  EXPECT_FALSE(dialog_->close());
  EXPECT_TRUE(dialog_->isVisible());
  dialog_->openRow(0);
  ASSERT_EQ(prompter_.records().size(), 2u);
  EXPECT_EQ(prompter_.records()[0].text, "请先停止搜索.");
  EXPECT_EQ(prompter_.records()[1].text, "请先停止搜索.");
  // The answers are queued only now, so the password question stays pending until waitForSearch
  // delivers events. Cancel refuses the password, and Yes answers the follow-up question about
  // later passwords.
  prompter_.queue(os::ScriptedAnswer::cancel());                 // the password
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));   // skip the later ones
  dialog_->waitForSearch();
  EXPECT_TRUE(prompter_.pendingAnswers().empty());
  EXPECT_TRUE(dialog_->skipPasswordBox()->isVisible());
  // Answering Yes to the follow-up question does not check the skip box.
  EXPECT_FALSE(dialog_->skipPasswordBox()->isChecked());  // keeps its state for the next search
  // With no content words and no fields checked, both loose drawings are listed, while the locked
  // entry is not.
  ASSERT_EQ(dialog_->rowCount(), 2);  // the two drawings; the locked entry is left out
  // Idle: a double-click closes and names the folder of the row.
  QString folder;
  // Both drawings lie directly in lib_, so whichever one is row 0, the folder reported is lib_.
  QObject::connect(dialog_.get(), &SearchDialog::goToFolder, [&](const QString& f) { folder = f; });
  dialog_->openRow(0);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(folder.toStdString(), lib_.path().string());
}

TEST_F(SearchDialogTest, TheSearchCommandOpensOneDialogWhoseRowsLeadToTheirFolderInTheTree) {
  searchtest::writePropertiesDrawing(lib_, "sub/valve.dwg", {"Check Valve", "", "", "", "", {}});
  // The frame is built from the real document and a fake tree environment whose documents folder
  // is lib_. WA_DeleteOnClose is off so that frame_ keeps ownership.
  auto doc = std::make_unique<CZIRUdaDoc>();
  doc->open(home_ / "Lib.dat");
  auto env = std::make_unique<dvtest::FakeTreeEnvironment>();
  env->documents = lib_.path();
  frame_.reset(new CMainFrame(std::move(doc), std::move(env)));
  frame_->setAttribute(Qt::WA_DeleteOnClose, false);
  frame_->updateCommandStates();
  ASSERT_TRUE(frame_->action(library::cmd::kSearch)->isEnabled());
  frame_->runCommand(library::cmd::kSearch);
  // A second run of the command adds no second dialog: the frame keeps exactly one SearchDialog
  // child.
  frame_->runCommand(library::cmd::kSearch);  // brings the open one forward
  const auto dialogs = frame_->findChildren<SearchDialog*>();
  ASSERT_EQ(dialogs.size(), 1);
  SearchDialog* d = dialogs.front();
  EXPECT_TRUE(d->isVisible());
  d->pages()->setCurrentIndex(0);
  d->fieldBox(0)->setChecked(true);
  d->locationBox()->setEditText(QString::fromStdString(lib_.path().string()));
  // "check" matches only the title "Check Valve", found in the sub folder.
  d->contentBox()->setEditText("check");
  ASSERT_TRUE(d->startSearch());
  d->waitForSearch();
  ASSERT_EQ(d->rowCount(), 1);
  d->openRow(0);
  // Opening the row selects that drawing's folder, sub, in the frame's tree.
  EXPECT_EQ(frame_->tree().currentFileSystemPath(), (lib_.path() / "sub").string());
}

}  // namespace
