// Package folders listed like plain folders, drawings probed straight from memory.
#include "packages/package_listing.h"

#include <gtest/gtest.h>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/package_password.h"

namespace {

class PackageListingTest : public dvtest::ArchiveTest {
 protected:
  void SetUp() override { pkg::sharedPassword().clear(); }
  os::ScriptedPrompter prompter_;
};

TEST_F(PackageListingTest, EntriesOfTheFolderBecomeItemsWithDrawingDetails) {
  const std::filesystem::path drawing = std::filesystem::path(DV_CORPUS_DIR) / "dwg" / "example_r14.dwg";
  if (!std::filesystem::exists(drawing)) GTEST_SKIP() << "no corpus";
  const std::string bytes = dvtest::readBytes(drawing);
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    a.SetPassword("pw");
    for (const char* name : {"Pumps\\door.dwg", "Pumps\\notes.txt", "Pumps\\Sub\\deep.dwg", "top.dwg"}) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(std::string(name).ends_with(".txt") ? "text" : bytes, -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  std::vector<dwg::DrawingItem> items(2);  // numbering continues the list
  prompter_.queue(os::ScriptedAnswer::type("pw"));
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "pumps\\", items), 1u);
  ASSERT_EQ(items.size(), 3u);
  const dwg::DrawingItem& item = items[2];
  EXPECT_EQ(item.sequence, 3);
  EXPECT_EQ(item.fileName, "door.dwg");
  EXPECT_EQ(item.fileSize, bytes.size());
  EXPECT_EQ(item.version, 1014);
  EXPECT_EQ(item.packagePassword, "pw");
  EXPECT_EQ(prompter_.records().size(), 1u) << "asked once";

  items.clear();
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "", items, "*"), 1u) << "the shared password is kept";
  EXPECT_EQ(items[0].fileName, "top.dwg");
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
  prompter_.queue(os::ScriptedAnswer::cancel());
  EXPECT_EQ(pkg::listPackageFolder(prompter_, a, "", items), 0u);
}

}  // namespace
