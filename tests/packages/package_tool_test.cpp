// The package commands of the drawvault tool, run as a user or a script runs them: every
// failure names the entry or file and the cause, in the language the settings choose, and
// ends with a non-zero exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "packages/archive_fixture.h"
#include "support/tool_run.h"
#include "packages/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// Each test writes its package at zipPath() and drives the real tool through home_. makePackage
// uses the container's own writer, and dvtest::buildZip hand-crafts the damaged cases. An ASSERT
// failing inside makePackage only leaves the helper, so the calling test goes on.
class PackageToolTest : public dvtest::ArchiveTest {
 protected:
  // Inside the fixture folder dir_. It is not created here, so tests that need it to exist create
  // it first.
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
  // `extra` is appended exactly as given, so callers start it with a space, as in " --password
  // pw".
  dvtest::ToolRun import(const std::string& extra = {}) const {
    return home_.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()) + extra);
  }

  dvtest::ToolHome home_;
};

TEST_F(PackageToolTest, ImportFailuresNameTheEntryAndTheCause) {
  const std::string ok = dvtest::buildZip({dvtest::raw("a.dwg", "abc")});
  std::string crc = ok;
  // A local header is 30 bytes, followed here by the 5-byte name and no extra field. Index 35 is
  // therefore the first stored byte of "abc", and changing it leaves the declared CRC stale.
  crc[30 + 5] = 'X';  // the data no longer match the CRC
  // Flag 1 marks the entry as encrypted. Method 99 is the AES marker, so the expected refusal
  // names AES rather than a password.
  dvtest::RawEntry aes = dvtest::raw("secret.dwg", "0123456789", 1);
  aes.method = 99;
  aes.plain = aes.data;
  dvtest::RawEntry bzip = dvtest::raw("b.dwg", "BZh9");
  bzip.method = 12;
  bzip.plain = bzip.data;
  // The declared-size case declares 5 bytes for 3 stored ones. The last case starts with a
  // local-header signature but has no end record.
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
  // Each case overwrites the same zipPath(). It must end with exit 1 and without the "imported"
  // summary.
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
  // A wrong password must leave no file behind, so the later import with the right password starts
  // from an empty target.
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
  // The read-only half runs when the test is not root, or when setpriv exists to run the tool as
  // uid and gid 65534 with no extra groups. Otherwise only the clash half runs.
  if (!root || std::system("command -v setpriv >/dev/null 2>&1") == 0) {
    makePackage({{"a.dwg", "x"}});
    fs::create_directories(target());
    fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto run = home_.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()),
                               root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
    // Write permission comes back before the checks, so the folder can still be removed even when
    // an expectation fails.
    fs::permissions(target(), fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("No permission to write '" + (target() / "a.dwg").string() + "'"), std::string::npos)
        << run.output;
    fs::remove_all(target());
  }
  // The entry uses a backslash separator, so the import must make a folder "Pumps". The plain file
  // written below blocks it.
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
  // The cases show that a non-empty LangId decides the language, even against a LANG naming the
  // other one. An empty LangId falls back to LANG.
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
    // A fresh home per case carries that case's LangId. The encrypted package built above is
    // reused, so every run stops at the missing password.
    const dvtest::ToolHome home(c.langId);
    const auto run = home.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()), c.env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(PackageToolTest, ImportAgainKeepsOrReplacesExistingFilesAsTheOptionSays) {
  makePackage({{"a.dwg", "new a"}, {"b.dwg", "new b"}});
  fs::create_directories(target());
  dvtest::writeBytes(target() / "a.dwg", "mine");

  // No one at the console to answer the question: the import stops and says how to go on.
  const auto asked = import();
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_NE(asked.output.find("--skip-existing"), std::string::npos) << asked.output;
  EXPECT_EQ(dvtest::readBytes(target() / "a.dwg"), "mine");

  const auto kept = import(" --skip-existing");
  EXPECT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_NE(kept.output.find("1 files imported, 1 existing files kept"), std::string::npos) << kept.output;
  EXPECT_EQ(dvtest::readBytes(target() / "a.dwg"), "mine");
  EXPECT_EQ(dvtest::readBytes(target() / "b.dwg"), "new b");

  const auto replaced = import(" --overwrite");
  EXPECT_EQ(replaced.exitCode, 0) << replaced.output;
  EXPECT_EQ(dvtest::readBytes(target() / "a.dwg"), "new a");

  // The two options contradict each other. The tool refuses the command line with exit 2, which is
  // distinct from the 1 of a failed import.
  EXPECT_EQ(import(" --overwrite --skip-existing").exitCode, 2);
}

TEST_F(PackageToolTest, ImportRemovesWhatAKilledImportLeftHalfWritten) {
  makePackage({{"Pumps\\a.dwg", "x"}});
  fs::create_directories(target() / "Pumps");
  const fs::path leftover = target() / "Pumps" / ".a.dwg.~4711";
  dvtest::writeBytes(leftover, "half an entry");
  // Access and modification times are set 2 × 24 × 3600 = 172800 seconds back. The import must
  // delete a leftover this old.
  const struct timespec old = {::time(nullptr) - 2 * 24 * 3600, 0}, times[2] = {old, old};
  ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);
  EXPECT_EQ(import(" --skip-existing").exitCode, 0);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(dvtest::readBytes(target() / "Pumps" / "a.dwg"), "x");
}

// Packing a file of 3 GiB (sparse: it takes no room) lasts seconds; a termination request in
// the middle ends the tool with nothing left beside the package it was writing.
TEST_F(PackageToolTest, InterruptedPackLeavesNoTemporaryBehind) {
  const fs::path source = dir_ / "src", out = dir_ / "out";
  fs::create_directories(source);
  fs::create_directories(out);
  { std::ofstream(source / "big.dwg"); }
  // 3LL << 30 is 3,221,225,472 bytes. truncate extends the empty file without allocating blocks.
  ASSERT_EQ(::truncate((source / "big.dwg").c_str(), 3LL << 30), 0);
  // exec turns the shell into env, and env starts drawvault in that same process, so pid belongs
  // to the tool and SIGTERM reaches it directly. QT_QPA_PLATFORM=offscreen lets it run without a
  // display.
  const std::string command = "exec env QT_QPA_PLATFORM=offscreen DRAWVAULT_HOME=" + dvtest::quote(home_.path()) + " '" +
                              std::string(DV_BIN_DIR) + "/drawvault' pack " + dvtest::quote(out / "lib.zip") + " " +
                              dvtest::quote(source) + " >/dev/null 2>&1";
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
  auto temporaries = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(out)) n += e.path().filename().string().starts_with(".lib.zip.~zip");
    return n;
  };
  // The loop polls every 50 ms for at most 400 rounds, about 20 seconds, until the pack's
  // temporary appears in out.
  for (int i = 0; i < 400 && temporaries() == 0; ++i) ::usleep(50 * 1000);
  EXPECT_EQ(temporaries(), 1) << "the package was not being written";
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A normal exit here would mean the pack finished before the signal arrived.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the pack ended before it was interrupted";
  // Both the temporary and lib.zip must be gone. The streamed message is only evaluated on
  // failure, when out holds at least one item to name.
  EXPECT_TRUE(fs::is_empty(out)) << "left behind: " << fs::directory_iterator(out)->path();
}

}  // namespace
