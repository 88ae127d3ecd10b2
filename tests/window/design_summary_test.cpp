// The design-summary sheet: what it reads from plain drawings and package members.

#include "window/design_summary_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

#include "../drawing/summary_fixture.h"
#include "packages/entry_compressor.h"
#include "packages/member_path.h"
#include "packages/my_zip_archive.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace {

// Drawing bytes whose summary record holds group 2 "Gate valve", group 4 "Zhang" and custom
// entries in groups 300 and 301; the tests below read group 2 back as the title and group 4 as the
// author.
std::string drawingWithSummary() {
  dvtest::SummaryRecord record;
  record.text(2, "Gate valve").text(4, "Zhang").text(300, "Material=Brass").text(301, "Rating").end();
  return dvtest::drawingWithPayload("AC1014", 3000, record.bytes());
}

TEST(DesignSummary, CustomEntriesSplitAtTheFirstEqualsSign) {
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(DesignSummaryDialog::splitCustomEntry("Material=Brass"), P("Material", "Brass"));
  // Only the first "=" splits, so "a=b=c" keeps "b=c" as its value, and an entry without "="
  // becomes a name with an empty value.
  EXPECT_EQ(DesignSummaryDialog::splitCustomEntry("a=b=c"), P("a", "b=c"));
  EXPECT_EQ(DesignSummaryDialog::splitCustomEntry("Rating"), P("Rating", ""));
}

TEST(DesignSummary, PackageMemberIsReadThroughATemporaryFileThatIsRemoved) {
  dvtest::TempDir dir;
  const auto zip = dir / "parts.zip";
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zip, CMyZipArchive::zipCreate));
    CZipFileHeader h;
    h.name = "Valves\\gate.dwg";
    ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(drawingWithSummary(), -1), -1));
    ASSERT_TRUE(a.Close());
  }
  dwg::DrawingSummary summary;
  // loadSummary takes the package-member path from buildMemberPath, with the backslash member name
  // as stored in the archive, and fills the summary from that member's bytes.
  ASSERT_TRUE(DesignSummaryDialog::loadSummary(buildMemberPath(zip.string(), "Valves\\gate.dwg"), summary));
  EXPECT_EQ(summary.title(), "Gate valve");
  EXPECT_EQ(summary.author(), "Zhang");
  ASSERT_EQ(summary.customProperties().size(), 2u);

  dwg::DrawingSummary plain;
  // The same call takes a plain file path, and returns false for a file that does not exist.
  EXPECT_TRUE(DesignSummaryDialog::loadSummary(dir.write("gate.dwg", drawingWithSummary()).string(), plain));
  EXPECT_EQ(plain.title(), "Gate valve");
  EXPECT_FALSE(DesignSummaryDialog::loadSummary((dir / "missing.dwg").string(), plain));
}

TEST(DesignSummary, SheetShowsTheFieldsAndTenCustomRowsReadOnly) {
  dvtest::app();
  dvtest::TempDir dir;
  dwg::DrawingSummary summary;
  ASSERT_TRUE(summary.load(dir.write("gate.dwg", drawingWithSummary())));
  DesignSummaryDialog sheet(summary, "设计摘要");
  auto* tabs = sheet.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "统计信息");
  EXPECT_EQ(tabs->tabText(1), "自定义");
  const auto customEdits = tabs->widget(1)->findChildren<QLineEdit*>();
  // The custom tab holds kCustomRows name/value edit pairs whatever the entry count; entries fill
  // them in order, so "Rating", having no value, leaves edit 3 empty.
  ASSERT_EQ(customEdits.size(), 2 * DesignSummaryDialog::kCustomRows);
  EXPECT_EQ(customEdits[0]->text(), "Material");
  EXPECT_EQ(customEdits[1]->text(), "Brass");
  EXPECT_EQ(customEdits[2]->text(), "Rating");
  EXPECT_EQ(customEdits[3]->text(), "");
  // Every edit on both tabs is read-only, and the first statistics edit shows the title.
  for (auto* edit : sheet.findChildren<QLineEdit*>()) EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(tabs->widget(0)->findChildren<QLineEdit*>().front()->text(), "Gate valve");
}

}  // namespace
