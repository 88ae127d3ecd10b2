// The insertion settings dialog "块插入参数": which controls it enables, what OK accepts as a
// base name, how typed values become the record, and what it writes to the settings file.

#include "window/insert_settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "library/insert_settings_rules.h"
#include "library/settings_store.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using library::InsertDialogChoices;
using library::InsertDialogEnabling;

// --- enabling rules ------------------------------------------------------------------------

TEST(InsertDialogEnabling, GroupsFollowTheModeAndTheirOwnCheckBoxes) {
  // Fields of the expectation: useDimscale, scaleX, uniformScale, scaleY, scaleZ, length,
  // proportional, width, height, baseName.
  const struct {
    const char* name;
    InsertDialogChoices choices;  // bySize, useDimscale, uniformScale, proportional, useName
    InsertDialogEnabling expected;
  } cases[] = {
      {"by scale, nothing checked", {false, false, false, false, false},
       {true, true, true, true, true, false, false, false, false, false}},
      {"by scale, uniform", {false, false, true, false, false},
       {true, true, true, false, false, false, false, false, false, false}},
      {"by scale, dimscale", {false, true, false, false, false},
       {true, false, false, false, false, false, false, false, false, false}},
      {"by scale, dimscale and uniform", {false, true, true, true, false},
       {true, false, false, false, false, false, false, false, false, false}},
      {"by size, not proportional", {true, false, false, false, false},
       {false, false, false, false, false, true, true, true, true, false}},
      {"by size, proportional", {true, true, true, true, false},
       {false, false, false, false, false, true, true, false, false, false}},
      {"base name follows its check box", {false, false, true, true, true},
       {true, true, true, false, false, false, false, false, false, true}},
      {"base name by size too", {true, false, false, true, true},
       {false, false, false, false, false, true, true, false, false, true}},
  };
  // From the table: by scale with uniform checked keeps scaleX on and turns scaleY and scaleZ off;
  // useDimscale turns every scale edit and uniformScale off whatever uniform says; by size turns
  // the whole scale group, useDimscale included, off and length on, and proportional then turns
  // width and height off; baseName follows useName alone in either mode.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(library::insertDialogEnabling(c.choices), c.expected);
  }
}

// --- base name -----------------------------------------------------------------------------

TEST(InsertDialogBaseName, RefusesEmptyNamesForbiddenCharactersAndWhatTheFileCannotHold) {
  const struct {
    std::string typed;
    bool acceptable;
  } cases[] = {
      {"door", true},     {"门-01 左", true},  {"", false},        {"   ", false},
      {"a,b", false},     {"a'b", false},      {"a;b", false},     {"a=b", false},
      {"a/b", false},     {"a\\b", false},     {"a:b", false},     {"a*b", false},
      {"a?b", false},     {"a\"b", false},     {"a<b", false},     {"a>b", false},
      {"a|b", false},     {"door😀", false},   {"a.b_c(2)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Names are checked in their stored form, so the check sees what storedBaseName leaves after
    // trimming and cutting.
    EXPECT_EQ(library::isAcceptableBaseName(library::storedBaseName(c.typed)), c.acceptable);
  }
}

TEST(InsertDialogBaseName, IsStoredAsTheFileGivesItBack) {
  EXPECT_EQ(library::storedBaseName("  door \t"), "door");
  // 132 bytes is all the file returns; a Chinese character is two of them and is never cut.
  EXPECT_EQ(library::storedBaseName(std::string(200, 'a')), std::string(132, 'a'));
  std::string chinese;
  for (int i = 0; i < 70; ++i) chinese += "门";
  // x plus 70 two-byte characters is 141 bytes; a cut at 132 would fall inside the 66th character
  // (1 + 2 × 65 = 131, the next one needs bytes 132 and 133), so the result stops at 131.
  EXPECT_EQ(os::cp936Length(library::storedBaseName("x" + chinese)), 131u);
  // 131 a's, a space and b make 133 bytes; the cut to 132 leaves a trailing space, which is
  // trimmed as well, giving 131.
  EXPECT_EQ(library::storedBaseName(std::string(131, 'a') + " b"), std::string(131, 'a'));
}

// --- typed values --------------------------------------------------------------------------

TEST(InsertDialogValues, TypedTextReadsAsTheSettingsFileWouldReadIt) {
  // scaleFromText and realFromText differ in fallback: a scale that is unreadable, zero or
  // negative becomes 1, while a real keeps negatives and turns unreadable text into 0.
  const struct {
    const char* typed;
    double scale;
    double real;
  } cases[] = {
      {"2.5", 2.5, 2.5},   {" 0.25", 0.25, 0.25}, {"abc", 1, 0},    {"", 1, 0},
      {"0", 1, 0},         {"-2", 1, -2},         {"3x", 3, 3},     {"1,5", 1, 1},  // never the locale's comma
      {"1e-7", 1, 0},      {"1e999", 1, 0},       {"90", 90, 90},
  };
  // Reading stops at the first character that cannot continue the number, so "3x" gives 3 and
  // "1,5" gives 1; "1e-7" and "1e999" both read as 0 for a real and so as 1 for a scale.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_DOUBLE_EQ(library::scaleFromText(c.typed), c.scale);
    EXPECT_DOUBLE_EQ(library::realFromText(c.typed), c.real);
  }
  // A whole number is written without a fractional part, so 1.0 becomes "1".
  EXPECT_EQ(library::realText(1.0), "1");
  EXPECT_EQ(library::realText(-45.5), "-45.5");
}

TEST(InsertDialogValues, RepeatIsCheckedAboveOneAndStoredAsTenOrOne) {
  // The repeat box is checked only for a count above 1, and storing writes 10 when checked and 1
  // when not, so a stored 5 becomes 10 after OK.
  for (int times : {-3, 0, 1}) EXPECT_FALSE(library::repeatsInsertion(times)) << times;
  for (int times : {2, 5, 10}) EXPECT_TRUE(library::repeatsInsertion(times)) << times;
  EXPECT_EQ(library::timesForRepeat(true), 10);
  EXPECT_EQ(library::timesForRepeat(false), 1);
}

// --- the dialog ----------------------------------------------------------------------------

class InsertSettingsDialogTest : public ::testing::Test {
 protected:
  // Points the shared settings store at this test's temporary home, so Vello.ini is read from and
  // written to there.
  void SetUp() override {
    dvtest::app();
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
  }
  // An empty path detaches the shared store from this test's home before home_ is destroyed.
  void TearDown() override { library::settingsStore().initialise({}); }

  // Vello.ini is held in CP936 on disk; the tests write and compare UTF-8 text, converting at this
  // boundary.
  void writeIni(const std::string& utf8) { home_.write("Vello.ini", os::toCp936(utf8)); }
  std::string iniText() const {
    std::ifstream in(home_ / "Vello.ini", std::ios::binary);
    return os::fromCp936(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // String ids of the messages shown so far, in the order they were shown.
  std::vector<int> messageIds() const {
    std::vector<int> ids;
    for (const auto& r : prompter_.records()) ids.push_back(r.stringId);
    return ids;
  }

  // Finds a named child of the given type; a missing one is reported as a non-fatal failure naming
  // it and comes back null.
  template <class Widget>
  static Widget* child(const QDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QLineEdit* edit(const QDialog& d, const char* name) { return child<QLineEdit>(d, name); }
  static QCheckBox* check(const QDialog& d, const char* name) { return child<QCheckBox>(d, name); }
  static void clickOk(const QDialog& d) { child<QPushButton>(d, "ok")->click(); }

  dvtest::TempDir home_;
  os::ScriptedPrompter prompter_;
  // Routes every message of the test to prompter_; declared after prompter_, it is built after it
  // and destroyed before it.
  os::ScopedPrompter scoped_{prompter_};
};

TEST_F(InsertSettingsDialogTest, FilledFromTheSettingsFileWithItsRulesApplied) {
  // By Size=1 puts the dialog in size mode; ScaleY=-3 and ScaleZ=abc show as 1 through the scale
  // reading, Height=0 stays 0 as a real, and Times=5 checks the repeat box.
  writeIni(
      "[Insert Settings]\r\nBy Size=1\r\nUseDimscale=0\r\nUniform Scale=0\r\nScaleX=2.5\r\nScaleY=-3\r\n"
      "ScaleZ=abc\r\nProportional=0\r\nLength=100\r\nWidth=0.25\r\nHeight=0\r\nExplode=1\r\n"
      "Rotation=-45.5\r\nUseName=1\r\nBaseName=门窗\r\nAttReq=1\r\nTimes=5\r\n");
  InsertSettingsDialog dialog(library::settingsStore().insertSettings());
  EXPECT_EQ(dialog.windowTitle(), "块插入参数");
  EXPECT_TRUE(child<QRadioButton>(dialog, "bySize")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(dialog, "byScale")->isChecked());
  EXPECT_EQ(child<QRadioButton>(dialog, "byScale")->text(), "按比例");
  // In size mode the three scale edits are disabled, while length, width and height are enabled
  // because Proportional=0; rotation and, with UseName=1, baseName are enabled too.
  const struct {
    const char* name;
    const char* text;
    bool enabled;
  } edits[] = {
      {"scaleX", "2.5", false}, {"scaleY", "1", false},  {"scaleZ", "1", false},
      {"length", "100", true},  {"width", "0.25", true}, {"height", "0", true},
      {"rotation", "-45.5", true}, {"baseName", "门窗", true},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(edit(dialog, e.name)->text().toStdString(), e.text);
    EXPECT_EQ(edit(dialog, e.name)->isEnabled(), e.enabled);
  }
  // useDimscale and uniformScale are disabled by size mode although both read 0; captions carry
  // Qt's & accelerator markers.
  const struct {
    const char* name;
    const char* caption;
    bool checked;
    bool enabled;
  } checks[] = {
      {"useDimscale", "使用&DIMSCALE值", false, false}, {"uniformScale", "统一比例(&U)", false, false},
      {"proportional", "成比例(&P)", false, true},      {"repeat", "多次插入块(&M)", true, true},
      {"explode", "插入后炸开(&E)", true, true},        {"useName", "指定块名(&S)", true, true},
      {"attReq", "需要编辑属性块定义(ATT&REQ)", true, true},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check(dialog, c.name)->text().toStdString(), c.caption);
    EXPECT_EQ(check(dialog, c.name)->isChecked(), c.checked);
    EXPECT_EQ(check(dialog, c.name)->isEnabled(), c.enabled);
  }
}

TEST_F(InsertSettingsDialogTest, GoverningControlsReapplyTheRulesAsTheyChange) {
  InsertSettingsDialog dialog(library::settingsStore().insertSettings());  // defaults: by scale, uniform, proportional
  EXPECT_TRUE(edit(dialog, "scaleX")->isEnabled());
  EXPECT_FALSE(edit(dialog, "scaleY")->isEnabled());
  EXPECT_FALSE(edit(dialog, "length")->isEnabled());
  EXPECT_FALSE(edit(dialog, "baseName")->isEnabled());

  // Each toggle reapplies the enabling rules at once: unchecking uniform frees scaleY, and
  // useDimscale then disables the scale edits and uniformScale itself.
  check(dialog, "uniformScale")->setChecked(false);
  EXPECT_TRUE(edit(dialog, "scaleY")->isEnabled());
  check(dialog, "useDimscale")->setChecked(true);
  EXPECT_FALSE(edit(dialog, "scaleX")->isEnabled());
  EXPECT_FALSE(edit(dialog, "scaleZ")->isEnabled());
  EXPECT_FALSE(check(dialog, "uniformScale")->isEnabled());

  // The mode radios are exclusive; size mode disables useDimscale and enables length, while width
  // stays off as long as the default proportional is checked.
  child<QRadioButton>(dialog, "bySize")->click();
  EXPECT_FALSE(child<QRadioButton>(dialog, "byScale")->isChecked());
  EXPECT_FALSE(check(dialog, "useDimscale")->isEnabled());
  EXPECT_TRUE(edit(dialog, "length")->isEnabled());
  EXPECT_FALSE(edit(dialog, "width")->isEnabled());
  check(dialog, "proportional")->setChecked(false);
  EXPECT_TRUE(edit(dialog, "width")->isEnabled());
  EXPECT_TRUE(edit(dialog, "height")->isEnabled());

  check(dialog, "useName")->setChecked(true);
  EXPECT_TRUE(edit(dialog, "baseName")->isEnabled());
}

TEST_F(InsertSettingsDialogTest, OkWritesTheEditedRecordAndLeavesThePresetAlone) {
  // Preset and the General section are not dialog fields; the expected file keeps them in place,
  // rewrites Times where it stood and appends the other keys after it in a fixed order.
  writeIni("[General]\r\nOptions=0x00001116\r\n\r\n[Insert Settings]\r\nPreset=1\r\nTimes=1\r\n");
  InsertSettingsDialog dialog(library::settingsStore().insertSettings());
  child<QRadioButton>(dialog, "bySize")->click();
  edit(dialog, "scaleX")->setText("0.25");
  edit(dialog, "scaleY")->setText("zwei");  // not a number: a scale reads it as 1
  edit(dialog, "length")->setText(" 50.5");
  edit(dialog, "width")->setText("1,5");
  edit(dialog, "rotation")->setText("90");
  check(dialog, "repeat")->setChecked(true);
  check(dialog, "explode")->setChecked(true);
  check(dialog, "useName")->setChecked(true);
  edit(dialog, "baseName")->setText(" 窗 ");
  check(dialog, "proportional")->setChecked(false);
  clickOk(dialog);

  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.written());
  EXPECT_TRUE(prompter_.records().empty());
  // Worked values: "zwei" gives ScaleY=1, " 50.5" gives 50.5, "1,5" gives Width=1, " 窗 " is
  // trimmed to 窗, repeat gives Times=10, and the untouched Uniform Scale and AttReq keep their
  // defaults 1 and 0.
  EXPECT_EQ(iniText(),
            "[General]\r\nOptions=0x00001116\r\n\r\n[Insert Settings]\r\nPreset=1\r\nTimes=10\r\n"
            "By Size=1\r\nUseDimscale=0\r\nUniform Scale=1\r\nScaleX=0.25\r\nScaleY=1\r\nScaleZ=1\r\n"
            "Proportional=0\r\nLength=50.5\r\nWidth=1\r\nHeight=0\r\nExplode=1\r\nRotation=90\r\n"
            "UseName=1\r\nBaseName=窗\r\nAttReq=0\r\n");
  // What the dialog held is what the next insertion reads.
  EXPECT_EQ(library::settingsStore().insertSettings(), dialog.record());
}

TEST_F(InsertSettingsDialogTest, RepeatShowsAboveOneAndOkStoresTenOrOne) {
  // Each case writes only Times, opens the dialog, optionally toggles repeat and reads back the
  // count: 0 and 1 show unchecked, 5 and 10 checked, and OK stores 10 or 1 from the box alone.
  const struct {
    const char* stored;
    bool shownChecked;
    bool toggle;
    int written;
  } cases[] = {
      {"1", false, false, 1}, {"5", true, false, 10}, {"1", false, true, 10},
      {"10", true, true, 1},  {"0", false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.toggle ? " toggled" : ""));
    writeIni(std::string("[Insert Settings]\r\nTimes=") + c.stored + "\r\n");
    InsertSettingsDialog dialog(library::settingsStore().insertSettings());
    EXPECT_EQ(check(dialog, "repeat")->isChecked(), c.shownChecked);
    if (c.toggle) check(dialog, "repeat")->toggle();
    clickOk(dialog);
    // CRLF on both sides makes the match exact, so Times=1 is not found inside Times=10.
    EXPECT_NE(iniText().find("\r\nTimes=" + std::to_string(c.written) + "\r\n"), std::string::npos) << iniText();
  }
}

TEST_F(InsertSettingsDialogTest, BadBaseNameKeepsTheDialogOpenWithTheNameSelected) {
  writeIni("[Insert Settings]\r\nUseName=1\r\nBaseName=door\r\n");
  const std::string before = iniText();
  // Focus is moved to rotation before OK, so the test shows that OK itself puts focus back on
  // baseName and selects all of its text.
  for (const char* bad : {"门;窗", "", "  ", "a|b"}) {
    SCOPED_TRACE(bad);
    // Assigning a new ScriptedPrompter empties the records while scoped_ keeps referring to the
    // same prompter_ object.
    prompter_ = os::ScriptedPrompter();
    InsertSettingsDialog dialog(library::settingsStore().insertSettings());
    dialog.show();
    edit(dialog, "baseName")->setText(QString::fromUtf8(bad));
    edit(dialog, "rotation")->setFocus();
    clickOk(dialog);

    // Exactly one warning, id 61262, is shown; the dialog stays open and unaccepted and the file
    // is left as it was.
    ASSERT_EQ(messageIds(), std::vector<int>{61262});
    EXPECT_EQ(prompter_.records()[0].text, "无效输入。");
    EXPECT_EQ(prompter_.records()[0].icon, os::Icon::Warning);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.written());
    EXPECT_EQ(dialog.focusWidget(), edit(dialog, "baseName"));
    EXPECT_EQ(edit(dialog, "baseName")->selectedText(), QString::fromUtf8(bad));
    EXPECT_EQ(iniText(), before);
  }
}

// With naming off, UseName defaulting to 0 here, the name is not checked and is stored as typed,
// semicolon included.
TEST_F(InsertSettingsDialogTest, BadBaseNameIsNoObstacleWhileNamingIsOff) {
  InsertSettingsDialog dialog(library::settingsStore().insertSettings());
  edit(dialog, "baseName")->setText("a;b");
  clickOk(dialog);
  EXPECT_TRUE(prompter_.records().empty());
  EXPECT_TRUE(dialog.written());
  EXPECT_NE(iniText().find("\r\nUseName=0\r\nBaseName=a;b\r\n"), std::string::npos) << iniText();
}

TEST_F(InsertSettingsDialogTest, UnwritableSettingsFileKeepsTheDialogOpenAndSaysSo) {
  // A folder where the file should be: it reads as missing and cannot be replaced.
  fs::create_directory(home_ / "Vello.ini");
  InsertSettingsDialog dialog(library::settingsStore().insertSettings());
  dialog.show();
  clickOk(dialog);
  // One error message, id 2254, naming the full settings path; the dialog stays open and reports
  // nothing written.
  ASSERT_EQ(messageIds(), std::vector<int>{2254});
  EXPECT_NE(prompter_.records()[0].text.find((home_ / "Vello.ini").string()), std::string::npos);
  EXPECT_EQ(prompter_.records()[0].icon, os::Icon::Error);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.written());
}

TEST_F(InsertSettingsDialogTest, RunAnswersWhetherOkWroteTheRecord) {
  writeIni("[Insert Settings]\r\nExplode=0\r\n");
  // press schedules a zero-delay timer that fires once the modal loop of runInsertSettingsDialog
  // runs, checks explode in the active modal dialog and clicks the named button.
  auto press = [](const char* button) {
    QTimer::singleShot(0, [button] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QCheckBox*>("explode")->setChecked(true);
      dialog->findChild<QPushButton*>(button)->click();
    });
  };
  // Cancel discards the checked explode: the call returns false and the file is unchanged, while
  // OK returns true and the store then reports explode set.
  press("cancel");
  EXPECT_FALSE(runInsertSettingsDialog(nullptr));
  EXPECT_EQ(iniText(), "[Insert Settings]\r\nExplode=0\r\n");
  press("ok");
  EXPECT_TRUE(runInsertSettingsDialog(nullptr));
  EXPECT_TRUE(library::settingsStore().insertSettings().explode);
}

TEST_F(InsertSettingsDialogTest, EnglishInterfaceShowsEnglishCaptions) {
  // The string tables are copied into the home so that the resources selected by 0x0409 can supply
  // the English captions checked below.
  dvtest::copyStringTables(home_.path());
  library::settingsStore().selectResources(0x0409);
  InsertSettingsDialog dialog(library::settingsStore().insertSettings());
  EXPECT_EQ(dialog.windowTitle(), "Insertion Settings");
  EXPECT_EQ(check(dialog, "attReq")->text(), "Prompt for attributes (ATT&REQ)");
  EXPECT_EQ(child<QPushButton>(dialog, "cancel")->text(), "Cancel");
}

}  // namespace
