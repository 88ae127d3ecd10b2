// The report dialog, the copy of the attribute table and the copy of a preview bitmap, on
// the offscreen platform with a module home of the test's own.
#include "window/report_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <fstream>

#include "library/settings_store.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "preview/preview_fixture.h"
#include "reports/report_fixture.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "window/attribute_table_dialog.h"
#include "window/copy_bitmap.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes, so that code-page encoded output can be compared byte for byte.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportDialogTest : public ::testing::Test {
 protected:
  // Each test gets its own module home holding the string tables and the settings store, with
  // resources 0x0804 selected. The library has b.dwg at the top, titled Beta, and sub/a.dwg,
  // titled Alpha.
  void SetUp() override {
    dvtest::QtAppEnvironment::app();
    dvtest::copyStringTables(home_.path());
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    library::settingsStore().selectResources(0x0804);
    dvtest::writeDrawing(lib_, "b.dwg", dvtest::ReportDrawing::with("Beta"));
    dvtest::writeDrawing(lib_, "sub/a.dwg", dvtest::ReportDrawing::with("Alpha"));
  }
  // Re-initialises the shared settings store with an empty path, so that it does not go on using
  // this test's home.
  void TearDown() override { library::settingsStore().initialise({}); }

  fs::path layout() const { return home_ / "layout.ini"; }

  dvtest::TempDir home_, lib_, out_;
  os::ScriptedPrompter prompter_;
  // Declared after prompter_, so it is built after it and destroyed before it. While it lives,
  // message boxes go to prompter_, which records them and answers from its queue.
  os::ScopedPrompter scoped_{prompter_};
};

TEST_F(ReportDialogTest, CountFollowsLocationSubFoldersAndSelection) {
  os::IniFile(layout()).write("General", "Path", lib_.path().string());
  ReportDialog dialog(layout(), {});
  // Sub-folders are included at first, so both drawings count. Unchecking the box leaves only
  // b.dwg. With no selection, the selected-only box is disabled.
  EXPECT_EQ(dialog.shownCount(), 2);
  auto* sub = dialog.findChild<QCheckBox*>("subFolders");
  sub->setChecked(false);
  EXPECT_EQ(dialog.shownCount(), 1);
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("selectedOnly")->isEnabled());

  // A non-empty selection checks selectedOnly and disables the location edit, so the count follows
  // the one selected file. Unchecking the box restores the folder count of 2.
  ReportDialog withSelection(layout(), {(lib_ / "b.dwg").string()});
  auto* only = withSelection.findChild<QCheckBox*>("selectedOnly");
  EXPECT_TRUE(only->isChecked());
  EXPECT_FALSE(withSelection.findChild<QLineEdit*>("location")->isEnabled());
  EXPECT_EQ(withSelection.shownCount(), 1);
  only->setChecked(false);
  EXPECT_EQ(withSelection.shownCount(), 2);
}

TEST_F(ReportDialogTest, ReportFollowsTheColumnListAndKeepsItsSettings) {
  os::IniFile(layout()).write("General", "Path", lib_.path().string());
  {
    ReportDialog dialog(layout(), {});
    auto* columns = dialog.findChild<QListWidget*>("columns");
    for (int i = 0; i < columns->count(); ++i) {
      const int id = columns->item(i)->data(Qt::UserRole).toInt();
      // Only ids 1 and 10 stay checked. The expected CSV shows that id 1 yields the file name and
      // id 10 the title.
      columns->item(i)->setCheckState(id == 1 || id == 10 ? Qt::Checked : Qt::Unchecked);
    }
    auto* sortBy = dialog.findChild<QComboBox*>("sortBy");
    // Sorting by id 10, the title, puts Alpha (sub/a.dwg) before Beta.
    sortBy->setCurrentIndex(sortBy->findData(10));
    auto* date = dialog.findChild<QComboBox*>("dateFormat");
    date->setCurrentIndex(4);
    EXPECT_EQ(date->itemText(4), "04-1-30");  // the sample time in "%y-%#m-%#d"
    ASSERT_TRUE(dialog.createReportAt(out_ / "r.csv"));
    // Rows end in CRLF, and the whole file is in code page 936.
    EXPECT_EQ(contents(out_ / "r.csv"), os::toCp936("文件名,标题\r\na.dwg,Alpha\r\nb.dwg,Beta\r\n"));
    os::IniFile ini(layout());
    // The settings are written to layout.ini inside this block. The dialog is destroyed at the
    // closing brace, so everything read below comes from the file alone.
    reports::writeReportSettings(ini, dialog.settings());
  }
  const reports::ReportSettings back = reports::readReportSettings(os::IniFile(layout()), 0x0804);
  EXPECT_EQ(back.sortBy, 10);
  EXPECT_EQ(back.dateType, "%y-%#m-%#d");
  // A new dialog restores the sort column, the date format index and the column checks from the
  // same file.
  ReportDialog again(layout(), {});
  EXPECT_EQ(again.findChild<QComboBox*>("sortBy")->currentData().toInt(), 10);
  EXPECT_EQ(again.findChild<QComboBox*>("dateFormat")->currentIndex(), 4);
  EXPECT_EQ(again.findChild<QListWidget*>("columns")->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(again.findChild<QListWidget*>("columns")->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(ReportDialogTest, LinksToAnotherFolderAskFirstAndCancelLeavesNoReport) {
  os::IniFile(layout()).write("General", "Path", lib_.path().string());
  // With RefLink set to 1, the report asks before linking to drawings in another folder. Answering
  // No makes createReportAt fail and leaves the output folder empty. The one message shown
  // mentions the base path.
  os::IniFile(layout()).write("General", "RefLink", "1");
  ReportDialog dialog(layout(), {});
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::No));
  EXPECT_FALSE(dialog.createReportAt(out_ / "r.htm"));
  EXPECT_TRUE(fs::is_empty(out_.path()));
  ASSERT_EQ(prompter_.records().size(), 1u);
  EXPECT_NE(prompter_.records()[0].text.find("基路径"), std::string::npos);

  // Cancel at an image's overwrite question: "创建报告失败。" and no report file.
  library::settingsStore().file().write("Bitmap Parameters", "Ask", "2");
  out_.write("b.bmp", "old");
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Cancel));
  EXPECT_FALSE(dialog.createReportAt(out_ / "r.htm"));
  EXPECT_FALSE(fs::exists(out_ / "r.htm"));
  EXPECT_EQ(prompter_.records().back().text, "创建报告失败。");
}

TEST_F(ReportDialogTest, ClipboardCopiesTheTableAndThePreview) {
  // AttrTab.ini is written in code page 936. Its entries give a display name, a column id and a
  // flag, and the table is sorted by id 10.
  std::ofstream(home_ / "AttrTab.ini", std::ios::binary)
      << os::toCp936("[General]\r\nSortBy=10\r\n[Attributes]\r\n0=缩略图,7,1\r\n1=标题,10,1\r\n2=文件名,1,1\r\n");
  ASSERT_TRUE(copyAttributeTable(nullptr, {(lib_ / "b.dwg").string(), (lib_ / "sub/a.dwg").string()}, true));
  // The id-7 column is missing from the text copy; only the title and file-name columns appear.
  // Cells are tab-separated, rows end in CRLF, and Alpha comes before Beta by title.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "标题\t文件名\r\nAlpha\ta.dwg\r\nBeta\tb.dwg\r\n");

  ASSERT_TRUE(copyPreviewBitmap(nullptr, (lib_ / "b.dwg").string(), true));
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  // The clipboard image keeps the preview's stored size, and a BMP format is offered alongside it.
  // A drawing that does not exist makes the copy return false.
  EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(60, 40));  // the preview's own size
  EXPECT_TRUE(mime->hasFormat("image/bmp"));
  EXPECT_FALSE(copyPreviewBitmap(nullptr, (lib_ / "missing.dwg").string(), true));
}

}  // namespace
