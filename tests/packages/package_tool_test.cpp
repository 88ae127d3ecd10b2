// The package commands of the drawvault tool, run as a user or a script runs them: every
// failure names the entry or file and the cause, in the language the settings choose, and
// ends with a non-zero exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "packages/archive_fixture.h"
#include "packages/tool_run.h"
#include "packages/zip_builder.h"

namespace fs = std::filesystem;

namespace {

class PackageToolTest : public dvtest::ArchiveTest {
 protected:
  fs::path target() const { return dir_ / "target"; }
  // An archive of `entries` written by the container, every entry with `password`.
  void makePackage(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& password = {}) {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    a.SetPassword(password);
    for (const auto& [name, data] : entries) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(data, -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }
  dvtest::ToolRun import(const std::string& extra = {}) const {
    return home_.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()) + extra);
  }

  dvtest::ToolHome home_;
};

TEST_F(PackageToolTest, ImportFailuresNameTheEntryAndTheCause) {
  const std::string ok = dvtest::buildZip({dvtest::raw("a.dwg", "abc")});
  std::string crc = ok;
  crc[30 + 5] = 'X';  // the data no longer match the CRC
  dvtest::RawEntry aes = dvtest::raw("secret.dwg", "0123456789", 1);
  aes.method = 99;
  aes.plain = aes.data;
  dvtest::RawEntry bzip = dvtest::raw("b.dwg", "BZh9");
  bzip.method = 12;
  bzip.plain = bzip.data;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"CRC", crc, "Entry 'a.dwg': the data do not match their checksum (CRC)"},
      {"declared size", dvtest::buildZip({dvtest::raw("a.dwg", "abc", 0, 20, 0, "", 5)}),
       "Entry 'a.dwg': the data do not have the size the package declares"},
      {"AES", dvtest::buildZip({aes}), "Entry 'secret.dwg': AES encryption is not supported."},
      {"method", dvtest::buildZip({bzip}), "Entry 'b.dwg': compression method 12 is not supported."},
      {"damaged archive", "PK\x03\x04 this is not an archive", "it is not a ZIP package, or it is damaged."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dvtest::writeBytes(zipPath(), c.bytes);
    const auto run = import();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("imported"), std::string::npos) << run.output;
  }
}

TEST_F(PackageToolTest, PasswordFailuresOfImportAndListingNameTheEntry) {
  makePackage({{"a.dwg", "secret"}}, "pw");
  const auto none = import();
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find("Entry 'a.dwg' is encrypted and no password was given."), std::string::npos) << none.output;
  const auto wrong = import(" --password nope");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.output.find("Wrong password for entry 'a.dwg'."), std::string::npos) << wrong.output;
  EXPECT_FALSE(fs::exists(target() / "a.dwg"));
  EXPECT_EQ(import(" --password pw").exitCode, 0);
  EXPECT_EQ(dvtest::readBytes(target() / "a.dwg"), "secret");

  const auto list = home_.run("zls " + dvtest::quote(zipPath()));
  EXPECT_EQ(list.exitCode, 1);
  EXPECT_NE(list.output.find("Entry 'a.dwg' is encrypted and no password was given."), std::string::npos) << list.output;
  const auto listed = home_.run("zls " + dvtest::quote(zipPath()) + " --password pw");
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_NE(listed.output.find("a.dwg"), std::string::npos);
}

TEST_F(PackageToolTest, ImportIntoAReadOnlyTargetOrOverAFolderSaysWhy) {
  // Root may write into a read-only folder: it runs the tool as an ordinary user instead.
  const bool root = ::geteuid() == 0;
  if (!root || std::system("command -v setpriv >/dev/null 2>&1") == 0) {
    makePackage({{"a.dwg", "x"}});
    fs::create_directories(target());
    fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto run = home_.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()),
                               root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
    fs::permissions(target(), fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("No permission to write '" + (target() / "a.dwg").string() + "'"), std::string::npos)
        << run.output;
    fs::remove_all(target());
  }
  makePackage({{"Pumps\\a.dwg", "x"}});
  fs::create_directories(target());
  dvtest::writeBytes(target() / "Pumps", "a file where the folder goes");
  const auto clash = import();
  EXPECT_EQ(clash.exitCode, 1);
  EXPECT_NE(clash.output.find("Pumps': a folder, link or other item of that name is in the way."), std::string::npos)
      << clash.output;
}

TEST_F(PackageToolTest, MessagesFollowLangIdElseTheLocale) {
  makePackage({{"a.dwg", "secret"}}, "pw");
  struct Case {
    const char* langId;
    const char* env;
    const char* says;
  } cases[] = {
      {"", "LANG=zh_CN.UTF-8", "条目 'a.dwg' 已加密，但没有提供密码。"},
      {"", "LANG=en_US.UTF-8", "Entry 'a.dwg' is encrypted and no password was given."},
      {"0x0409", "LANG=zh_CN.UTF-8", "Entry 'a.dwg' is encrypted and no password was given."},
      {"0x0804", "LANG=en_US.UTF-8", "条目 'a.dwg' 已加密，但没有提供密码。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.langId) + " " + c.env);
    const dvtest::ToolHome home(c.langId);
    const auto run = home.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()), c.env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
