// Atomic replacement of a file through a temporary file beside it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "os/atomic_file.h"
#include "temp_folder.h"

namespace {

// The temporary file sits in the target's folder, so the commit is a rename within one file
// system. Its name starts with "~kbx", which rfind at position 0 tests. The target keeps its old
// bytes until the commit, and no temporary remains afterwards.
TEST(AtomicFileWriter, TemporaryFileIsBesideTheTargetAndRenamedOverIt) {
  ostest::TempFolder folder;
  const auto target = folder / "Lib.dat";
  ostest::writeBytes(target, "old");
  os::AtomicFileWriter writer(target);
  ASSERT_TRUE(writer.open());
  EXPECT_EQ(writer.tempPath().parent_path(), target.parent_path());
  EXPECT_EQ(writer.tempPath().filename().string().rfind("~kbx", 0), 0u);
  ASSERT_TRUE(writer.write("new "));
  ASSERT_TRUE(writer.write("content"));
  EXPECT_EQ(ostest::readBytes(target), "old");  // untouched until the commit
  ASSERT_TRUE(writer.commit(std::nullopt));
  EXPECT_EQ(ostest::readBytes(target), "new content");
  EXPECT_EQ(ostest::countTempFiles(folder.path()), 0);
}

// A writer destroyed without a commit removes its temporary file and leaves the target alone.
TEST(AtomicFileWriter, AbandonedWriterRemovesItsTemporaryFile) {
  ostest::TempFolder folder;
  const auto target = folder / "Lib.dat";
  ostest::writeBytes(target, "old");
  {
    os::AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.write("half"));
    EXPECT_EQ(ostest::countTempFiles(folder.path()), 1);
  }
  EXPECT_EQ(ostest::readBytes(target), "old");
  EXPECT_EQ(ostest::countTempFiles(folder.path()), 0);
}

// A non-empty directory at the target makes the rename fail. The call returns false, the directory
// stays and no temporary file is left.
TEST(AtomicFileWriter, FailedRenameRemovesTheTemporaryFile) {
  ostest::TempFolder folder;
  const auto target = folder / "busy";
  std::filesystem::create_directories(target / "inside");
  EXPECT_FALSE(os::replaceFileContent(target, "x", std::nullopt));
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  EXPECT_EQ(ostest::countTempFiles(folder.path()), 0);
}

// A new file gets the permission bits of the given attributes; masking with 07777 drops the file
// type bits before comparing.
TEST(AtomicFileWriter, NewFileTakesTheGivenMode) {
  ostest::TempFolder folder;
  const auto target = folder / "report.txt";
  ASSERT_TRUE(os::replaceFileContent(target, "x", os::FileAttributes{S_IFREG | 0604, getuid(), getgid()}));
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

}  // namespace
