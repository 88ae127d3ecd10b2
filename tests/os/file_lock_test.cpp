// The advisory lock writers of a shared file take on the lock file beside it.

#include "os/file_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "temp_folder.h"

namespace {

using std::chrono::milliseconds;

// Whether a fresh process can take the lock at once.
bool anotherProcessCanLock(const std::filesystem::path& lockFile) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(os::FileLock(lockFile, milliseconds(0)).locked() ? 0 : 1);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) == 0;
}

TEST(FileLock, LockFileIsTheTargetsNameWithLockAppended) {
  EXPECT_EQ(os::FileLock::lockPathFor("/home/u/Vello.ini"), std::filesystem::path("/home/u/Vello.ini.lock"));
  EXPECT_EQ(os::FileLock::lockPathFor("Lib.dat"), std::filesystem::path("Lib.dat.lock"));
}

TEST(FileLock, HolderExcludesOtherObjectsAndProcessesUntilItReleases) {
  ostest::TempFolder folder;
  const auto lockFile = folder / "Vello.ini.lock";
  os::FileLock held(lockFile);
  ASSERT_TRUE(held.locked());
  EXPECT_TRUE(std::filesystem::is_regular_file(lockFile));

  EXPECT_FALSE(os::FileLock(lockFile, milliseconds(0)).locked());
  EXPECT_FALSE(anotherProcessCanLock(lockFile));

  // A moved lock stays held by its new owner.
  os::FileLock moved = std::move(held);
  EXPECT_FALSE(held.locked());
  EXPECT_TRUE(moved.locked());
  EXPECT_FALSE(os::FileLock(lockFile, milliseconds(0)).locked());

  moved.release();
  EXPECT_FALSE(moved.locked());
  EXPECT_TRUE(anotherProcessCanLock(lockFile));
  EXPECT_TRUE(os::FileLock(lockFile, milliseconds(0)).locked());
  // The lock file stays: removing it would let two writers lock different files.
  EXPECT_TRUE(std::filesystem::exists(lockFile));
}

TEST(FileLock, EndOfTheHolderReleasesTheLock) {
  ostest::TempFolder folder;
  const auto lockFile = folder / "Lib.dat.lock";
  { os::FileLock scoped(lockFile); ASSERT_TRUE(scoped.locked()); }
  EXPECT_TRUE(os::FileLock(lockFile, milliseconds(0)).locked());

  // So does the end of the holding process, however it ends.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    os::FileLock dying(lockFile);
    ::_exit(dying.locked() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(os::FileLock(lockFile, milliseconds(0)).locked());
}

TEST(FileLock, FailsWithoutAPlaceForTheLockFileOrThroughALink) {
  ostest::TempFolder folder;
  EXPECT_FALSE(os::FileLock(folder / "missing" / "Vello.ini.lock", milliseconds(0)).locked());
  EXPECT_FALSE(os::FileLock(std::filesystem::path(), milliseconds(0)).locked());
  std::filesystem::create_symlink(folder / "elsewhere", folder / "Vello.ini.lock");
  EXPECT_FALSE(os::FileLock(folder / "Vello.ini.lock", milliseconds(0)).locked());
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
  EXPECT_FALSE(os::FileLock().locked());
}

}  // namespace
