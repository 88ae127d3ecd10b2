// The services other parts use to reach packages.
#include "packages/package_services.h"

#include <gtest/gtest.h>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/package_password.h"
#include "packages/zip_builder.h"

namespace {

using dvtest::RawEntry;

class PackageServicesTest : public dvtest::ArchiveTest {
 protected:
  void SetUp() override { pkg::sharedPassword().clear(); }

  // Entries of a package with one password for all files.
  void makePackage(const std::vector<std::pair<std::string, std::string>>& files, const std::string& password = {}) {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    // Called even when `password` is empty.
    a.SetPassword(password);
    for (const auto& [name, data] : files) {
      CZipFileHeader h;
      h.name = name;
      // "<dir>" marks a directory entry, written with attribute 0x10 and no data.
      if (data == "<dir>") {
        h.externalAttributes = 0x10;
        ASSERT_TRUE(a.OpenNewFile(h));
        ASSERT_TRUE(a.CloseNewFile());
      } else {
        ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(data, -1), -1));
      }
    }
    ASSERT_TRUE(a.Close());
  }

  os::ScriptedPrompter prompter_;
};

TEST_F(PackageServicesTest, IsPackageLooksAtTheLocalHeaderSignature) {
  makePackage({{"a.dwg", "x"}});
  EXPECT_TRUE(pkg::isPackage(zipPath()));
  // A file that starts with the end-record signature is refused: only a local header signature at
  // the start counts.
  EXPECT_FALSE(pkg::isPackage(dir_.write("text.zip", "PK\x05\x06")));
  EXPECT_FALSE(pkg::isPackage(dir_ / "missing.zip"));
  // A missing file and a folder are both refused.
  EXPECT_FALSE(pkg::isPackage(dir_.path()));
}

TEST_F(PackageServicesTest, TopLevelNamesByModeFolderAndExtension) {
  makePackage({{"Pumps\\a.dwg", "1"},
               {"Pumps\\Valves", "<dir>"},
               {"Pumps\\Valves\\b.dwg", "2"},
               {"pumps\\Gears\\c.DWG", "3"},
               {"top.dwg", "4"},
               {"top.sld", "5"},
               {"Empty", "<dir>"}});
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  // Folders come in first-seen order, not sorted (Pumps, then Empty); Valves appears once though
  // both a directory entry and a file path name it, and Gears is implied only by a file path under
  // "pumps".
  struct Case {
    const char* pattern;
    int mode;
    std::vector<std::string> expected;
  } cases[] = {
      {"*.*", pkg::kListFolders, {"Pumps", "Empty"}},            // "pumps" is a duplicate
      {"*.*", pkg::kListFiles, {"top.dwg", "top.sld"}},
      {"*.*", pkg::kListFolders | pkg::kListFiles, {"Pumps", "top.dwg", "top.sld", "Empty"}},
      {"*.dwg", pkg::kListFiles, {"top.dwg"}},
      {"Pumps\\*.*", pkg::kListFolders, {"Valves", "Gears"}},
      {"PUMPS\\*.dwg", pkg::kListFiles, {"a.dwg"}},
      {"Pumps\\Valves\\*.*", pkg::kListFiles, {"b.dwg"}},
      {"Nowhere\\*.*", pkg::kListFolders | pkg::kListFiles, {}},
  };
  for (const auto& c : cases) {
    // listTopLevelNames appends, so each case starts from an empty vector.
    std::vector<std::string> names;
    pkg::listTopLevelNames(a, names, c.pattern, c.mode);
    EXPECT_EQ(names, c.expected) << c.pattern << " mode " << c.mode;
  }
}

TEST_F(PackageServicesTest, ReadMemberIntoMemoryReadsAllAndChecksThePassword) {
  const std::string data = dvtest::sampleData(10000);
  makePackage({{"a.dwg", data}}, "pw");
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  std::string head(100, '\0');
  // Only 100 bytes fit in the buffer, yet the full member size (10000) is returned: it copies what
  // fits and reports the whole length, and a wrong password gives 0.
  EXPECT_EQ(pkg::readMemberIntoMemory(a, 0, head.data(), head.size(), "pw"), data.size());
  EXPECT_EQ(head, data.substr(0, 100));
  EXPECT_EQ(pkg::readMemberIntoMemory(a, 0, head.data(), head.size(), "bad"), 0u);
  EXPECT_EQ(pkg::readMember(a, 0, "pw", 1 << 20), data);
  // 9999 is one byte under the 10000-byte member, so readMember gives no value.
  EXPECT_FALSE(pkg::readMember(a, 0, "pw", 9999).has_value()) << "larger than allowed";
}

TEST_F(PackageServicesTest, ExtractMemberToTempAndReleaseDeletesIt) {
  makePackage({{"Pumps\\a.dwg", "drawing"}}, "pw");
  std::filesystem::path extracted;
  {
    // Members extracted through `folder` land in ~blocks under the given folder and are gone once
    // it leaves scope.
    TempBlockFolder folder(dir_.path());
    // The entry name is matched ignoring case, and the extracted file takes the last part of the
    // stored name, a.dwg.
    const auto path = pkg::extractMemberToTemp(buildMemberPath(zipPath().string(), "pumps\\A.dwg", "pw"), folder, prompter_);
    ASSERT_TRUE(path.has_value());
    extracted = *path;
    EXPECT_EQ(extracted, dir_ / "~blocks" / "a.dwg");
    EXPECT_EQ(dvtest::readBytes(extracted), "drawing");
    EXPECT_FALSE(pkg::extractMemberToTemp(zipPath().string() + ">Pumps\\missing.dwg|pw", folder, prompter_));
    EXPECT_FALSE(pkg::extractMemberToTemp(zipPath().string() + ">Pumps\\a.dwg|wrong", folder, prompter_));
  }
  EXPECT_FALSE(std::filesystem::exists(extracted));
  EXPECT_TRUE(prompter_.records().empty()) << "missing members and wrong passwords stay silent";
}

TEST_F(PackageServicesTest, TempFolderThatIsALinkIsRefused) {
  std::filesystem::create_directories(dir_ / "elsewhere");
  // ~blocks is a symbolic link to another folder; ensure() refuses it rather than following it.
  std::filesystem::create_directory_symlink(dir_ / "elsewhere", dir_ / "~blocks");
  TempBlockFolder folder(dir_.path());
  EXPECT_FALSE(folder.ensure().has_value());
}

TEST_F(PackageServicesTest, DeleteMemberRemovesOnlyThatEntry) {
  makePackage({{"a.dwg", "1"}, {"b.dwg", "2"}});
  // "A.DWG" finds a.dwg ignoring case; the second call fails because that entry is already gone.
  EXPECT_TRUE(pkg::deleteMember(zipPath().string() + ">A.DWG"));
  EXPECT_FALSE(pkg::deleteMember(zipPath().string() + ">a.dwg"));
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  ASSERT_EQ(a.GetCount(), 1);
  EXPECT_EQ(dvtest::readEntry(a, 0), "2");
}

TEST_F(PackageServicesTest, PasswordTestAsksUntilPassedOrCancelled) {
  makePackage({{"a.dwg", dvtest::sampleData(3000)}}, "pw");
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  std::string password = "first";
  // "first" is wrong, so two prompts follow: "second", also wrong, then "pw".
  prompter_.queue(os::ScriptedAnswer::type("second"));
  prompter_.queue(os::ScriptedAnswer::type("pw"));
  EXPECT_EQ(pkg::testEntryPassword(a, 0, password, prompter_), pkg::PasswordTest::Passed);
  // The passing password is written back into the caller's string and also into the shared
  // password.
  EXPECT_EQ(password, "pw");
  EXPECT_EQ(pkg::sharedPassword(), "pw");
  ASSERT_EQ(prompter_.records().size(), 2u);
  EXPECT_EQ(prompter_.records()[0].title, "需要密码");

  password = "nope";
  prompter_.queue(os::ScriptedAnswer::cancel());
  // Cancelling returns Cancelled even though the shared password still held "pw" from the first
  // half.
  EXPECT_EQ(pkg::testEntryPassword(a, 0, password, prompter_), pkg::PasswordTest::Cancelled);
  EXPECT_EQ(pkg::sharedPassword(), "") << "cancelling empties the shared password";
}

}  // namespace
