// Package folders listed like plain folders, drawings probed straight from memory.
#include "packages/package_listing.h"

#include <gtest/gtest.h>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/package_password.h"

namespace {

// A minimal DXF: a HEADER section holding $ACADVER, then EOF.
constexpr const char* kDxfPart = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nEOF\n";

class PackageListingTest : public dvtest::ArchiveTest {
 protected:
  void SetUp() override { pkg::sharedPassword().clear(); }
  os::ScriptedPrompter prompter_;
};

TEST_F(PackageListingTest, EntriesOfTheFolderBecomeItemsWithDrawingDetails) {
  // Needs a real drawing from the test corpus; without it the test is skipped rather than failed.
  const std::filesystem::path drawing = std::filesystem::path(DV_CORPUS_DIR) / "dwg" / "example_r14.dwg";
  if (!std::filesystem::exists(drawing)) GTEST_SKIP() << "no corpus";
  const std::string bytes = dvtest::readBytes(drawing);
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    a.SetPassword("pw");
    for (const char* name : {"Pumps\\door.dwg", "Pumps\\notes.txt", "Pumps\\part.DXF", "Pumps\\Sub\\deep.dwg", "top.dwg"}) {
      CZipFileHeader h;
      h.name = name;
      const std::string n(name);
      // .txt entries get plain text, .DXF the minimal DXF, and every other entry the corpus
      // drawing.
      const std::string content = n.ends_with(".txt") ? "text" : n.ends_with(".DXF") ? kDxfPart : bytes;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(content, -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  // Two items already present: new items are appended after them and numbered from 3.
  std::vector<dwg::DrawingItem> items(2);  // numbering continues the list
  // One queued answer serves the single prompt the encrypted entries raise.
  prompter_.queue(os::ScriptedAnswer::type("pw"));
  // "pumps\" matches Pumps ignoring case and the trailing separator; the default filter leaves
  // only door.dwg, and Sub\deep.dwg lies below the folder.
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "pumps\\", items), 1u);
  ASSERT_EQ(items.size(), 3u);
  const dwg::DrawingItem& item = items[2];
  EXPECT_EQ(item.sequence, 3);
  EXPECT_EQ(item.fileName, "door.dwg");
  EXPECT_EQ(item.fileSize, bytes.size());
  EXPECT_EQ(item.version, 1014);
  // The accepted password is stored on the item.
  EXPECT_EQ(item.packagePassword, "pw");
  EXPECT_EQ(prompter_.records().size(), 1u) << "asked once";

  items.clear();
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "", items, "*"), 1u) << "the shared password is kept";
  EXPECT_EQ(items[0].fileName, "top.dwg");

  // The drawings filter's alternatives: drawings and DXF parts, the extension in any case.
  items.clear();
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "Pumps", items, "*.dwg;*.dxf"), 2u);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].fileName, "part.DXF");
}

TEST_F(PackageListingTest, CancelledPasswordEndsTheListing) {
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    a.SetPassword("pw");
    for (const char* name : {"a.dwg", "b.dwg"}) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes("not a drawing", -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  std::vector<dwg::DrawingItem> items;
  // Only one answer is queued: cancelling at the first entry ends the listing with no items.
  prompter_.queue(os::ScriptedAnswer::cancel());
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "", items), 0u);
}

}  // namespace
