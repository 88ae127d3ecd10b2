// Several writers of one INI file: an Edit changes the file as one, under the file's lock,
// and writers in different objects or processes never undo each other's keys.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "os/file_lock.h"
#include "os/ini_file.h"
#include "temp_folder.h"

namespace {

class IniSharing : public ::testing::Test {
 protected:
  std::filesystem::path ini() const { return folder_ / "Vello.ini"; }
  void given(std::string_view bytes) { ostest::writeBytes(ini(), bytes); }
  std::string onDisk() const { return ostest::readBytes(ini()); }
  ostest::TempFolder folder_;
};

TEST_F(IniSharing, EditAppliesItsChangesTogetherAtCommit) {
  given("[General]\r\nOptions=1\r\nOld=1\r\n\r\n[ShortCut]\r\nAlias0=a\r\nPath0=b\r\n");
  os::IniFile file(ini());
  {
    // Opening an Edit takes the file's lock, as the lock test below shows.
    os::IniFile::Edit edit(file);
    ASSERT_TRUE(edit.ok());
    ASSERT_TRUE(edit.write("General", "Options", "2"));
    ASSERT_TRUE(edit.remove("General", "Old"));
    ASSERT_TRUE(edit.emptySection("ShortCut"));
    ASSERT_TRUE(edit.write("ShortCut", "Alias0", "c"));
    // A value with a line feed is refused; the changes made before it stay in the edit.
    EXPECT_FALSE(edit.write("General", "Bad", "two\nlines"));  // refused, the rest stays
    // The edit reads its own changes; the file is untouched until the commit.
    EXPECT_EQ(edit.value("General", "Options"), "2");
    EXPECT_EQ(edit.readInt("General", "Options", 0), 2);
    EXPECT_EQ(edit.lines().back(), "Alias0=c");
    // The IniFile itself still reads the old value until commit.
    EXPECT_EQ(file.value("General", "Options"), "1");
    // Commit writes all changes at once: Options changed, Old removed, ShortCut emptied to one
    // pair, and no temporary file left behind.
    ASSERT_TRUE(edit.commit());
  }
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=2\r\n\r\n[ShortCut]\r\nAlias0=c\r\n");
  EXPECT_EQ(ostest::countTempFiles(folder_.path()), 0);
}

TEST_F(IniSharing, EditDroppedUncommittedLeavesTheFileAndNothingIsWrittenWhenUnchanged) {
  given("[General]\nOptions=1\n");
  os::IniFile file(ini());
  {
    os::IniFile::Edit edit(file);
    // The edit goes out of scope without a commit, so this write is discarded.
    ASSERT_TRUE(edit.write("General", "Options", "7"));
  }
  EXPECT_EQ(onDisk(), "[General]\nOptions=1\n");

  os::IniFile missing(folder_ / "Missing.ini");
  os::IniFile::Edit edit(missing);
  ASSERT_TRUE(edit.remove("General", "Options"));
  // Removing a key from a file that does not exist changes nothing, so commit succeeds without
  // creating the file.
  ASSERT_TRUE(edit.commit());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Missing.ini"));
}

TEST_F(IniSharing, EditHoldsTheFilesLockUntilItCommits) {
  os::IniFile file(ini());
  const auto lockFile = os::FileLock::lockPathFor(ini());
  os::IniFile::Edit edit(file);
  ASSERT_TRUE(edit.ok());
  // While the edit is open, a second lock on the same lock file fails at once.
  EXPECT_FALSE(os::FileLock(lockFile, std::chrono::milliseconds(0)).locked());
  ASSERT_TRUE(edit.write("General", "Options", "1"));
  ASSERT_TRUE(edit.commit());
  // Commit releases the lock.
  EXPECT_TRUE(os::FileLock(lockFile, std::chrono::milliseconds(0)).locked());
  // After commit the edit refuses further changes.
  EXPECT_FALSE(edit.write("General", "Options", "2"));  // a committed edit is done
}

TEST_F(IniSharing, EditFailsWhereNoLockCanBeTaken) {
  os::IniFile nowhere(folder_ / "missing" / "Vello.ini");
  os::IniFile::Edit edit(nowhere);
  // With no folder to hold the lock file, the edit is not ok and refuses both writes and commit.
  EXPECT_FALSE(edit.ok());
  EXPECT_FALSE(edit.write("General", "Options", "1"));
  EXPECT_FALSE(edit.commit());
  os::IniFile unnamed{std::filesystem::path()};
  // An empty path leaves a plain write with no file and no lock, so it fails.
  EXPECT_FALSE(unnamed.write("General", "Options", "1"));
}

// Two processes writing keys of their own to one file at the same time: every key stays.
TEST_F(IniSharing, TwoProcessesWritingAtOnceLoseNoKey) {
  // Each key is a separate write() call, so the two processes' writes interleave; a write that
  // rewrote the file from a stale read would drop the other process's keys.
  constexpr int kKeys = 60;
  given("[General]\r\nOptions=0x00001116\r\n");
  const auto writeAll = [this](const std::string& section) {
    os::IniFile file(ini());
    for (int i = 0; i < kKeys; ++i) {
      if (!file.write(section, "Key" + std::to_string(i), std::to_string(i))) return false;
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child writes its own section and reports through its exit code; _exit keeps it from
  // running the parent's gtest exit handlers.
  if (child == 0) ::_exit(writeAll("Child") ? 0 : 1);
  EXPECT_TRUE(writeAll("Parent"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A fresh IniFile reads the merged result; `lost` counts keys that are missing or wrong in
  // either section, and Options must also survive.
  os::IniFile file(ini());
  EXPECT_EQ(file.value("General", "Options"), "0x00001116");
  int lost = 0;
  for (const char* section : {"Parent", "Child"}) {
    for (int i = 0; i < kKeys; ++i) {
      if (file.value(section, "Key" + std::to_string(i)) != std::to_string(i)) ++lost;
    }
  }
  EXPECT_EQ(lost, 0);
}

}  // namespace
