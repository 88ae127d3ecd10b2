// The item stores against real files: which store a display path opens, listing under the
// file filter and the hidden bit, renaming, deleting, clearing the summary and the file the
// host gets, for a plain folder and for a folder inside a package.
#include "library/item_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_folder.h"
#include "drawing/dwg_fixture.h"
#include "library/settings_keys.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/entry_compressor.h"
#include "packages/my_zip_archive.h"
#include "packages/package_listing.h"
#include "packages/package_password.h"
#include "packages/temp_block_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A drawing whose record holds `name` and four summary fields.
std::string drawingNamed(const std::string& name) {
  dvtest::DwgFixture f;
  // The name goes in as code page 936 bytes, the form later compared against headerData.
  f.entries.push_back({1, dvtest::record({os::toCp936(name), "1.5", "2", "3", "note"})});
  return f.build();
}

// Keeps only the file names, in listing order, so a whole listing can be compared at once.
std::vector<std::string> fileNames(const std::vector<dwg::DrawingItem>& items) {
  std::vector<std::string> out;
  for (const auto& it : items) out.push_back(it.fileName);
  return out;
}

// The package password defaults to empty, the one case in which a package store falls back to the
// shared password.
dwg::DrawingItem itemFor(const std::string& fileName, const std::string& packagePassword = {}) {
  dwg::DrawingItem item;
  item.fileName = fileName;
  item.packagePassword = packagePassword;
  return item;
}

class ItemStoreTest : public ::testing::Test {
 protected:
  // The shared package password is process-wide, so it is emptied before and after each test; a
  // password typed or set in one test cannot reach the next.
  void SetUp() override { pkg::sharedPassword().clear(); }
  void TearDown() override { pkg::sharedPassword().clear(); }

  fs::path folder() const { return dir_ / "Lib"; }
  fs::path zip() const { return dir_ / "parts.zip"; }
  // A package display path is the archive path, a '>' and then the folder inside it with a
  // trailing backslash.
  std::string packageFolder() const { return zip().string() + ">Doors\\"; }

  // parts.zip: two drawings and a text in "Doors", one drawing in "Windows"; every member
  // encrypted with `password` unless it is empty.
  void makePackage(const std::string& password = {}) {
    // Removing the file first makes zipCreate start from an empty archive each time, which matters
    // when a test rebuilds the package for every case.
    fs::remove(zip());
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zip(), CMyZipArchive::zipCreate));
    if (!password.empty()) a.SetPassword(password);
    const std::pair<const char*, std::string> members[] = {{"Doors\\door.dwg", drawingNamed("Door")},
                                                           {"Doors\\gate.dwg", drawingNamed("Gate")},
                                                           {"Doors\\readme.txt", "text"},
                                                           {"Windows\\win.dwg", drawingNamed("Win")}};
    for (const auto& [name, bytes] : members) {
      CZipFileHeader h;
      h.name = name;
      // An assertion failure here returns only from makePackage; gtest still marks the test as
      // failed.
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(bytes, -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }

  // The block names of "Doors" as the package listing reads them, with `password` shared.
  std::vector<std::string> packageBlockNames(const std::string& password = {}) {
    // The shared password stays set after this helper returns, for whatever the test does next.
    pkg::sharedPassword() = password;
    CMyZipArchive a;
    // A marker entry instead of an empty list, so a failed open shows up in the comparison rather
    // than reading as "no names".
    if (!a.Open(zip(), CMyZipArchive::zipOpenReadOnly)) return {"<cannot open>"};
    std::vector<dwg::DrawingItem> items;
    os::ScriptedPrompter refuses;  // a wrong password is not asked again
    pkg::listPackageFolder(refuses, a, "Doors", items);
    std::vector<std::string> out;
    for (const auto& it : items) out.push_back(it.blockName);
    return out;
  }

  // Each test gets its own temporary directory, and both the folder and the archive live under it.
  dvtest::TempDir dir_;
  // Handed to the stores explicitly; the process-wide prompter would cancel every question.
  os::ScriptedPrompter prompter_;
};

// None of these paths exist, and a store still opens for each. A '>' selects a package store.
// pathOf adds '/' only when the path lacks a final separator: "/lib/Doors" gains one, while
// "C:\\Lib\\" and "parts.zip>" are joined directly.
TEST_F(ItemStoreTest, DisplayPathOpensTheMatchingStoreAndJoinsNames) {
  struct Case {
    std::string path;
    bool package;
    std::string joined;
  };
  const Case cases[] = {
      {"/lib/Doors", false, "/lib/Doors/door.dwg"},
      {"/lib/Doors/", false, "/lib/Doors/door.dwg"},
      {"C:\\Lib\\", false, "C:\\Lib\\door.dwg"},
      {"/lib/parts.zip>Doors\\", true, "/lib/parts.zip>Doors\\door.dwg"},
      {"/lib/parts.zip>", true, "/lib/parts.zip>door.dwg"},
  };
  for (const Case& c : cases) {
    const auto store = library::openItemStore(c.path);
    ASSERT_NE(store, nullptr) << c.path;
    EXPECT_EQ(store->isPackage(), c.package) << c.path;
    EXPECT_EQ(store->pathOf("door.dwg"), c.joined) << c.path;
  }
}

// Filter 1 keeps only drawings and matches the extension whatever its case, as Gate.DWG shows;
// filter 0 keeps every file. A name starting with a dot is listed only when the kShowHidden bit is
// set, and ~showHidden shows that the other bits alone change nothing. The expected order puts
// door.dwg before Gate.DWG, ignoring letter case.
TEST_F(ItemStoreTest, FolderListingFollowsTheFileFilterAndTheHiddenBit) {
  dvtest::writeBytes(folder() / "door.dwg", drawingNamed("Door"));
  dvtest::writeBytes(folder() / "Gate.DWG", drawingNamed("Gate"));
  dvtest::writeBytes(folder() / "notes.txt", "text");
  dvtest::writeBytes(folder() / ".hidden.dwg", drawingNamed("Hidden"));
  struct Case {
    int fileFilter;
    std::uint32_t optionBits;
    std::vector<std::string> listed;
  };
  const std::uint32_t showHidden = library::settings::option::kShowHidden;
  const Case cases[] = {
      {1, 0, {"door.dwg", "Gate.DWG"}},
      {0, 0, {"door.dwg", "Gate.DWG", "notes.txt"}},
      {1, showHidden, {".hidden.dwg", "door.dwg", "Gate.DWG"}},
      {1, ~showHidden, {"door.dwg", "Gate.DWG"}},
  };
  const auto store = library::openItemStore(folder().string());
  for (const Case& c : cases) {
    const auto items = store->list({c.fileFilter, c.optionBits}, prompter_);
    EXPECT_EQ(fileNames(items), c.listed) << c.fileFilter << " " << c.optionBits;
  }
  // Default options list drawings only, without the hidden one, and each item carries the block
  // name read from its record.
  const auto items = store->list({}, prompter_);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].blockName, "Door");
  // A folder that does not exist lists nothing instead of failing, and no folder listing here asks
  // the user anything.
  EXPECT_TRUE(library::openItemStore((dir_ / "nowhere").string())->list({}, prompter_).empty());
  EXPECT_TRUE(prompter_.records().empty());
}

// A drawing with no record still counts as renamed and stays byte-identical. Unreadable bytes
// fail, and so does a missing file, which is not created.
TEST_F(ItemStoreTest, FolderRenameWritesTheRecordAndKeepsTheFileTime) {
  dvtest::DwgFixture noRecord;
  noRecord.entries.push_back({2, dvtest::tinyBitmap()});
  struct Case {
    const char* file;
    std::optional<std::string> bytes;  // nullopt: no such file
    bool renamed;
  };
  const Case cases[] = {
      {"door.dwg", drawingNamed("Door"), true},
      {"plain.dwg", noRecord.build(), true},  // nothing to write, the list shows the name
      {"garbage.dwg", std::string(300, '\xff'), false},
      {"gone.dwg", std::nullopt, false},
  };
  // Setting the files' times 48 hours back lets the test tell a kept modification time from one
  // that the write refreshed.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
  for (const Case& c : cases) {
    const fs::path path = folder() / c.file;
    if (c.bytes) {
      dvtest::writeBytes(path, *c.bytes);
      fs::last_write_time(path, stamp);
    }
  }
  const auto store = library::openItemStore(folder().string());
  // All four cases go through the same store, in order.
  for (const Case& c : cases) EXPECT_EQ(store->renameBlock(itemFor(c.file), "新门"), c.renamed) << c.file;

  dwg::DrawingItem door;
  ASSERT_TRUE(dwg::loadRecordDetails(folder() / "door.dwg", door));
  // Only the name changes: the four summary fields after it come back as written.
  EXPECT_EQ(door.headerData, dvtest::record({os::toCp936("新门"), "1.5", "2", "3", "note"}));
  EXPECT_EQ(fs::last_write_time(folder() / "door.dwg"), stamp);
  EXPECT_EQ(dvtest::readBytes(folder() / "plain.dwg"), noRecord.build());
  EXPECT_FALSE(fs::exists(folder() / "gone.dwg"));
}

// Clearing keeps the name and zeroes the rest of the block, here "Door" plus 76 NUL bytes, 80 in
// all, and the file time is kept.
TEST_F(ItemStoreTest, FolderClearSummaryKeepsOnlyTheBlockNameAndTheFileTime) {
  const fs::path path = folder() / "door.dwg";
  dvtest::writeBytes(path, drawingNamed("Door"));
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(path, stamp);
  library::openItemStore(folder().string())->clearSummary(itemFor("door.dwg"));
  dwg::DrawingItem door;
  ASSERT_TRUE(dwg::loadRecordDetails(path, door));
  EXPECT_EQ(door.headerData, "Door" + std::string(76, '\0'));
  EXPECT_EQ(fs::last_write_time(path), stamp);
}

// A folder store hands the host the file where it lies, flagged as not extracted, and never
// creates the extraction folder. Removing a file succeeds once, then fails because it is gone.
TEST_F(ItemStoreTest, FolderRemoveDeletesTheFileAndTheHostReadsFilesInPlace) {
  dvtest::writeBytes(folder() / "door.dwg", drawingNamed("Door"));
  dvtest::writeBytes(folder() / "gate.dwg", drawingNamed("Gate"));
  const auto store = library::openItemStore(folder().string());
  // The folder's path does not exist yet, so its absence afterwards shows that it was never used.
  TempBlockFolder extraction(dir_ / "tmp");
  const auto file = store->fileForHost(itemFor("gate.dwg"), extraction, prompter_);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, (folder() / "gate.dwg").string());
  EXPECT_FALSE(file->extracted);
  EXPECT_FALSE(fs::exists(dir_ / "tmp"));

  EXPECT_TRUE(store->remove(itemFor("door.dwg")));
  EXPECT_FALSE(store->remove(itemFor("door.dwg")));
  EXPECT_EQ(fileNames(store->list({}, prompter_)), std::vector<std::string>{"gate.dwg"});
}

TEST_F(ItemStoreTest, PackageListingTakesItsFolderAndFilterAndAsksThroughTheGivenPrompter) {
  makePackage("pw");
  const auto store = library::openItemStore(packageFolder());
  // The queued answer types the right password at the first question.
  prompter_.queue(os::ScriptedAnswer::type("pw"));
  const auto drawings = store->list({1, 0}, prompter_);
  EXPECT_EQ(fileNames(drawings), (std::vector<std::string>{"door.dwg", "gate.dwg"}));
  ASSERT_EQ(drawings.size(), 2u);
  EXPECT_EQ(drawings[0].blockName, "Door");
  EXPECT_EQ(drawings[0].packagePassword, "pw");
  ASSERT_EQ(prompter_.records().size(), 1u);
  EXPECT_EQ(prompter_.records()[0].kind, os::ScriptedPrompter::CallKind::AskText);

  // The typed password is shared from here on: no second question.
  EXPECT_EQ(fileNames(store->list({0, 0}, prompter_)), (std::vector<std::string>{"door.dwg", "gate.dwg", "readme.txt"}));
  EXPECT_EQ(prompter_.records().size(), 1u);
  // A folder path without a final backslash still opens that folder inside the package.
  EXPECT_EQ(fileNames(library::openItemStore(zip().string() + ">Windows")->list({}, prompter_)),
            std::vector<std::string>{"win.dwg"});
}

// An archive that starts like a zip but holds nothing readable, and a path to no file at all, both
// give an empty listing.
TEST_F(ItemStoreTest, UnreadablePackageListsNothing) {
  dvtest::writeBytes(dir_ / "damaged.zip", std::string("PK\x03\x04", 4) + std::string(100, '\0'));
  for (const fs::path& archive : {dir_ / "damaged.zip", dir_ / "missing.zip"}) {
    const auto store = library::openItemStore(archive.string() + ">");
    EXPECT_TRUE(store->list({0, 0}, prompter_).empty()) << archive;
  }
}

// The member's own password is tried, and the shared one is used only when the own one is empty. A
// wrong own password fails even with the right shared one. A wrong shared one does not matter when
// the own one is right. Two empty passwords fail.
TEST_F(ItemStoreTest, PackageRenameOpensTheMemberWithItsOwnPasswordElseTheSharedOne) {
  struct Case {
    const char* own;
    const char* shared;
    bool renamed;
  };
  const Case cases[] = {
      {"pw", "", true},
      {"", "pw", true},
      {"pw", "wrong", true},
      {"wrong", "pw", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // The package is rebuilt for every case, so a rename from an earlier case cannot carry into
    // the next.
    makePackage("pw");
    pkg::sharedPassword() = c.shared;
    const auto store = library::openItemStore(packageFolder());
    EXPECT_EQ(store->renameBlock(itemFor("door.dwg", c.own), "大门"), c.renamed) << c.own << "/" << c.shared;
    // The names are read back with the right password, so the check sees whether the archive
    // itself changed.
    EXPECT_EQ(packageBlockNames("pw"), (std::vector<std::string>{c.renamed ? "大门" : "Door", "Gate"}))
        << c.own << "/" << c.shared;
  }
}

// clearSummary on a package member leaves the archive byte-for-byte the same. remove deletes only
// door.dwg, fails on a second try, and leaves readme.txt and the Windows folder in place.
TEST_F(ItemStoreTest, PackageRemoveDeletesOnlyThatMemberAndClearSummaryLeavesTheArchiveAlone) {
  makePackage();
  const auto store = library::openItemStore(packageFolder());
  const std::string before = dvtest::readBytes(zip());
  store->clearSummary(itemFor("door.dwg"));
  EXPECT_EQ(dvtest::readBytes(zip()), before);

  EXPECT_TRUE(store->remove(itemFor("door.dwg")));
  EXPECT_FALSE(store->remove(itemFor("door.dwg")));
  EXPECT_EQ(fileNames(store->list({0, 0}, prompter_)), (std::vector<std::string>{"gate.dwg", "readme.txt"}));
  EXPECT_EQ(fileNames(library::openItemStore(zip().string() + ">Windows\\")->list({}, prompter_)),
            std::vector<std::string>{"win.dwg"});
}

// The password rule is the same as for renaming, and a missing member gives no file either. The
// extracted copy lies in "~blocks" under the folder given to TempBlockFolder.
TEST_F(ItemStoreTest, PackageMemberIsExtractedForTheHostWithTheRightPassword) {
  struct Case {
    const char* file;
    const char* own;
    const char* shared;
    bool extracted;
  };
  const Case cases[] = {
      {"door.dwg", "pw", "", true},
      {"door.dwg", "", "pw", true},
      {"door.dwg", "wrong", "pw", false},
      {"none.dwg", "pw", "pw", false},
  };
  makePackage("pw");
  const auto store = library::openItemStore(packageFolder());
  for (const Case& c : cases) {
    pkg::sharedPassword() = c.shared;
    fs::path extractedPath;
    {
      TempBlockFolder extraction(dir_.path());
      const auto file = store->fileForHost(itemFor(c.file, c.own), extraction, prompter_);
      ASSERT_EQ(file.has_value(), c.extracted) << c.file << " " << c.own << "/" << c.shared;
      // continue also skips the existence check below, since a failed case has no path to test.
      if (!file) continue;
      extractedPath = file->path;
      EXPECT_TRUE(file->extracted);
      EXPECT_EQ(extractedPath, dir_ / "~blocks" / "door.dwg");
      EXPECT_EQ(dvtest::readBytes(extractedPath), drawingNamed("Door"));
    }
    EXPECT_FALSE(fs::exists(extractedPath)) << "the extraction folder deletes what it was given";
  }
  // Both a wrong password and a missing member fail without asking a question or showing a message
  // through the prompter.
  EXPECT_TRUE(prompter_.records().empty()) << "a wrong password or a missing member is not reported";
}

}  // namespace
